#include "ui/UISituation.h"

std::string UISituation::text;

void UISituation::Set(const std::string& str) { text = str; }
