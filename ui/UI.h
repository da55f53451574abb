#pragma once
// The UI root: heads-up display, bottom menu, screens, guides.
#include "engine/Object.h"

class Manager;

class UI : public engine::Component {
public:
    static UI* instance;
    Manager* manager = nullptr;

    static void SetInstance();
    static UI* Init(Manager* m);
    // The daily-bonus badge; the main loop calls it when the day changes.
    static void SetBonusAttention();
    static int bonus_attention_calls;
    void OnDestroy() override;
};
