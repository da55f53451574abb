#include "ui/UIStomach.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "engine/Content.h"

bool UIStomach::IsEnabled() {
    Data* d = DataHolder::Get();
    return d && d->IsAcheved(Data::Key::GetMap);
}

void UIStomach::SetStomach(int current, int value) { shown = std::clamp(current + value, 0, 100); }

MOLE_COMPONENT(UIStomach);
