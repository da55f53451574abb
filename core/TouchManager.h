#pragma once
// An input channel: hit-tests the pointer against the receivers of its layers.
#include <vector>

#include "engine/Object.h"

class TouchManager : public engine::Component {
public:
    enum class eMode { IGNORE = 0, MAIN = 1, UI = 2, SCROLL = 3, MAX = 4 };

    int layer_mask = 0;
    std::vector<eMode> modes;

    void Init();
    void SetMode(const std::vector<eMode>& m);
    // One frame of press, move, drag and release recognition; true while the
    // pointer is over a receiver of this channel.
    bool Update();
};
