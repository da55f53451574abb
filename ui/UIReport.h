#pragma once
// The "ui" block of the run summary: what the interface shows.
#include <nlohmann/json.hpp>

class UIReport {
public:
    // {"open": [scene names of the open screens and dialogs, in opening order],
    //  "buttons": {name: "shown" | "hidden" | "dimmed"}, "badges": {name: shown},
    //  "caption": the situation caption}.
    static nlohmann::json Summary();
};
