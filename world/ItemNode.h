#pragma once
// A tunnel node placed in the scene that shows an item until its segment is
// enabled.
#include "engine/Components.h"
#include "town/Item.h"
#include "world/Hole.h"

class ItemNode : public Hole {
public:
    Item::Type item_type = Item::Type::None;
    engine::Handle<engine::Object> item;
    engine::Handle<engine::SpriteRenderer> line, bg;
    engine::Handle<engine::SpriteMask> mask;

    // Scene fields of a node plus "item_type".
    void Fields(engine::FieldVisitor& v) override;
    void Init(Data* d, Topology* t) override;
    void SetEnabled(bool on) override;
};
