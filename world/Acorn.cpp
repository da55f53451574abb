#include "world/Acorn.h"

void Acorn::Init() {}
void Acorn::Reset() {}
