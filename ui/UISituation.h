#pragma once
// The situation caption.
#include <string>

class UISituation {
public:
    static std::string text;
    // Shows the caption; an empty text clears it.
    static void Set(const std::string& str);
};
