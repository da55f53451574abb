#include "ui/UIDailyBonus.h"

#include "engine/Content.h"

void UIDailyBonus::OnClose() { Close(); }

MOLE_COMPONENT(UIDailyBonus);
