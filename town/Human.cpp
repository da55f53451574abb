#include "town/Human.h"

#include "engine/Content.h"

#include "core/Manager.h"

engine::Handle<engine::Object> Human::holder;
std::vector<std::string> Human::clip_names;

void Human::Init() {
    Manager* m = Manager::Instance();
    holder = m ? m->transform()->Find("Human") : nullptr;
    clip_names.clear();
    for (const char* who : {"adult", "kids"})
        for (const char* what : {"stay", "walk", "wait"})
            clip_names.push_back(std::string("human_") + who + "_" + what);
}

void Human::Init(Data* d) {
    data = d;
    Manager::AddUpdate(this);
}

MOLE_COMPONENT(Human);
