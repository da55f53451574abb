#include "ui/UIStatus.h"

#include "engine/Content.h"

void UIStatus::OnClose() { Close(); }

MOLE_COMPONENT(UIStatus);
