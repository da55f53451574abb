/*
 * Sets up a tunnel node that starts disabled and has an item object beside it. Init creates the
 * item and looks up the drawing children only once, but disables the node on each call, so a
 * repeated Init resets the node without adding a second item.
 */
#include "world/ItemNode.h"

#include <string>

#include "engine/Content.h"

void ItemNode::Fields(engine::FieldVisitor& v) {
    Hole::Fields(v);
    v("item_type", item_type);
}

void ItemNode::Init(Data* d, Topology* t) {
    if (!initialized) {
        initialized = true;
        Node::Init(d, t);
        engine::Object* parent = transform()->parent();
        if (engine::Content::HasTemplate("Prefab/item")) {
            if (engine::Object* obj = engine::Content::Instantiate("Prefab/item", parent)) {
                // The item is a sibling of the node, not a child, so it needs the node's own local
                // position.
                obj->SetLocalPosition(transform()->localPosition());
                obj->name = "item_" + std::to_string(id);
                item = obj;
            }
        }
        auto find = [this](const char* name) { return transform()->Find(name); };
        if (engine::Object* o = find("line")) line = o->GetComponent<engine::SpriteRenderer>();
        if (engine::Object* o = find("bg")) bg = o->GetComponent<engine::SpriteRenderer>();
        if (engine::Object* o = find("mask")) mask = o->GetComponent<engine::SpriteMask>();
    }
    SetEnabled(false);
}

void ItemNode::SetEnabled(bool on) {
    enabled = on;
    for (const char* name : {"line", "bg", "mask"})
        if (engine::Object* child = transform()->Find(name)) child->SetActive(on);
}

MOLE_COMPONENT(ItemNode);
