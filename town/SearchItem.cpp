#include "town/SearchItem.h"

#include "engine/Content.h"

SearchItem* SearchItem::instance = nullptr;

void SearchItem::Init() { instance = this; }
bool SearchItem::Monitor() { return false; }
void SearchItem::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(SearchItem);
