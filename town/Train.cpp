#include "town/Train.h"

#include "core/Manager.h"
#include "engine/Content.h"

void Train::Init() { Manager::AddUpdate(this); }

MOLE_COMPONENT(Train);
