#include "ui/UIMap.h"

bool UIMap::OnCloseSelect() { return false; }

void UIMap::OnClose() {}

float UIMap::CompletedPer() { return 0.0f; }
