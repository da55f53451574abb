#include "ui/Common.h"

#include "core/DataHolder.h"
#include "engine/World.h"
#include "services/UICloudSave.h"
#include "texts/TextAsset.h"
#include "ui/UI.h"
#include "ui/UIItemGet.h"
#include "ui/UIPurchaseAcorn.h"
#include "world/Topology.h"

namespace Common {

engine::Handle<engine::Object> Message::instance;
bool Message::reserved = false;
std::vector<std::string> Message::pages;
int Message::page = 0;
std::function<void()> Message::action;
engine::Handle<engine::Object> Review::instance;
engine::Handle<engine::Object> PromptAcorn::instance;
std::function<void()> PromptAcorn::close_action;
engine::Handle<engine::Object> IrisOut::instance;

void Message::Show(const std::vector<std::string>& str, engine::Vec2 pos, std::function<void()> a,
                   const std::vector<Picture>&) {
    if (instance) engine::World::Destroy(instance.get());
    reserved = false;
    engine::Object* parent = UI::instance ? UI::instance->transform() : nullptr;
    engine::Object* box = engine::World::CreateObject("ui_message", parent);
    box->SetLocalPosition({pos.x, pos.y, 0});
    instance = box;
    pages = str;
    page = 0;
    action = std::move(a);
}

void MessageCar::Show() {
    if (Message::instance) return;
    Message::Show(TextAsset::GetMsg(TextAsset::Msg::AttentionRoad), {0, 5},
                  [] { Method::SetAchieved(Data::Key::AttentionRoad); });
}

bool Message::ForceClose() {
    if (!instance) return false;
    if (page + 1 < static_cast<int>(pages.size())) {
        ++page;
        return true;
    }
    engine::World::Destroy(instance.get());
    instance = nullptr;
    pages.clear();
    page = 0;
    auto a = std::move(action);
    action = nullptr;
    if (a) a();
    return true;
}

bool Review::ForceClose() {
    if (!instance) return false;
    if (Data* d = DataHolder::Get()) d->AddReview();
    engine::World::Destroy(instance.get());
    instance = nullptr;
    return true;
}

bool PromptAcorn::ForceClose() {
    if (!instance) return false;
    auto a = close_action;
    if (a) a();
    engine::World::Destroy(instance.get());
    instance = nullptr;
    return true;
}

bool Method::ExistMsg() {
    return Message::IsOpen() || Message::reserved || UIItemGet::Exist() || UIPurchaseAcorn::IsActive();
}

void Method::SetAchieved(Data::Key key) {
    if (Data* d = DataHolder::Get()) d->SetAchieved(key);
    if (Topology* t = Topology::Instance()) t->TriggerKey(key);
}

}  // namespace Common
