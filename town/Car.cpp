#include "town/Car.h"

#include "core/Manager.h"
#include "engine/Content.h"

void Car::Init() { Manager::AddUpdate(this); }

MOLE_COMPONENT(Car);
