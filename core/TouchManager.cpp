#include "core/TouchManager.h"

#include "engine/Content.h"

#include "core/Layer.h"

void TouchManager::Init() { layer_mask = 0; }

void TouchManager::SetMode(const std::vector<eMode>& m) {
    modes = m;
    layer_mask = 0;
    for (eMode e : m) {
        if (e == eMode::MAIN) layer_mask |= Layer::MainMask;
        if (e == eMode::UI) layer_mask |= Layer::UIMask;
        if (e == eMode::SCROLL) layer_mask |= Layer::ScrollMask;
    }
}

bool TouchManager::Update() { return false; }

MOLE_COMPONENT(TouchManager);
