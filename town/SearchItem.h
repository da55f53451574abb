#pragma once
// The smell radar.
#include "engine/Object.h"

class SearchItem : public engine::Component {
public:
    static SearchItem* instance;
    void Init();
    // The radar's per-frame step; true while it shows.
    bool Monitor();
    void OnDestroy() override;
};
