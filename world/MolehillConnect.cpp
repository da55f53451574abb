/*
 * Adds no behaviour to Hole; only the component macro stands here.
 */
#include "world/MolehillConnect.h"

#include "engine/Content.h"

MOLE_COMPONENT(MolehillConnect);
