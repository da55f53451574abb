#include "world/MoleSleeping.h"

#include "core/Manager.h"

void MoleSleeping::Init(Manager* m) {
    manager = m;
    data = m ? m->data : nullptr;
    contents = transform()->Find("contents");
    anim = GetComponent<engine::Animation>();
    if (anim) anim->SetEnabled(false);
    engine::Object* c = contents.get();
    auto clothes = [c](const char* name) -> engine::SpriteRenderer* {
        if (!c) return nullptr;
        engine::SpriteRenderer* found = nullptr;
        c->Walk([&](engine::Object* o) {
            if (!found && o->name == name) found = o->GetComponent<engine::SpriteRenderer>();
        });
        return found;
    };
    head_clothes = clothes("head_clothes");
    body_clothes = clothes("body_clothes");
    body_clothes_rear = clothes("body_clothes_rear");
    hip_clothes = clothes("hip_clothes");
    stomach_clothes = clothes("stomach_clothes");
    foot_clothes = clothes("foot_clothes");
    arm_upper_clothes = clothes("arm_upper_clothes");
    arm_clothes_L = clothes("arm_clothes_L");
    arm_clothes_R = clothes("arm_clothes_R");
    SetupParts();
}

MOLE_COMPONENT(MoleSleeping);
