#include "ui/ErrorMsg.h"

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "ui/SoundManager.h"

engine::Handle<engine::Object> ErrorMsg::instance;
int ErrorMsg::removed_count = 0;

namespace {
void Replace(const char* name, engine::Vec2 pos) {
    if (ErrorMsg::instance) {
        engine::World::Destroy(ErrorMsg::instance.get());
        ++ErrorMsg::removed_count;
    }
    engine::Object* parent = Manager::instance ? Manager::instance->transform() : nullptr;
    engine::Object* o = engine::World::CreateObject(name, parent);
    Utils::SetPosition(o, pos);
    ErrorMsg::instance = o;
    SoundManager::PlaySe(SoundManager::SeType::Beep_0);
}
}  // namespace

void ErrorMsg::ShowDigging(engine::Vec2 pos, int) { Replace("msg_digging", pos); }
void ErrorMsg::ShowObstacle(engine::Vec2 pos) { Replace("msg_obstacles", pos); }

MOLE_COMPONENT(ErrorMsg);
