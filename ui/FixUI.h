#pragma once
// Screen fitting.
#include "engine/Object.h"

class FixUI : public engine::Component {
public:
    static FixUI* instance;
    void Init();
    void OnDestroy() override;
};
