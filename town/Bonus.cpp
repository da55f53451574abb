#include "town/Bonus.h"

#include "core/Utils.h"
#include "engine/Content.h"

Bonus* Bonus::current = nullptr;
float Bonus::first_wait = 0.0f;

Bonus* Bonus::Create(engine::Object* obj) {
    engine::Object* o = Utils::Load("Prefab/bonus", obj);
    return o ? o->GetComponent<Bonus>() : nullptr;
}

void Bonus::Init() {
    current = nullptr;
    first_wait = static_cast<float>(Utils::Random(10, 20));
}

void Bonus::Update(Topology*) {}

void Bonus::Init(Type t) {
    type = t;
    gameObject()->SetActive(true);
}

MOLE_COMPONENT(Bonus);
