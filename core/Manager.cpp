/*
 * Starts the map scene's systems in a fixed order, then drives the game each frame. OnUpdate deals
 * with the back key first, then touches and the registered updaters, then play time and date;
 * OnLateUpdate runs the second updater list. Updaters are not added or removed directly but
 * through queues that RunPass applies after its walk. The flags running, ui_mode, disable_touch
 * and sealed decide which of these parts run, and the static methods act on the current instance.
 */
#include "core/Manager.h"

#include <algorithm>

#include "core/AES.h"
#include "core/AnimationManager.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Layer.h"
#include "core/Pool.h"
#include "core/TouchManager.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "media/FontAsset.h"
#include "media/MaterialAsset.h"
#include "media/SpriteAsset.h"
#include "services/AdManager.h"
#include "services/GPGS.h"
#include "services/GameCenterManager.h"
#include "services/WebMediator.h"
#include "town/Bg.h"
#include "town/Human.h"
#include "town/SearchItem.h"
#include "ui/FixUI.h"
#include "ui/Message.h"
#include "ui/PromptAcorn.h"
#include "ui/Review.h"
#include "ui/UI.h"
#include "ui/UIClothes.h"
#include "ui/UICloudSave.h"
#include "ui/UIDailyBonus.h"
#include "ui/UIItem.h"
#include "ui/UIItemGet.h"
#include "ui/UIMap.h"
#include "ui/UIPurchaseAcorn.h"
#include "ui/UISettings.h"
#include "ui/UISleeping.h"
#include "ui/UIStatus.h"
#include "world/Acorn.h"
#include "world/Mole.h"

Manager* Manager::instance = nullptr;
std::vector<std::string> Manager::startup_log;

void Manager::Fields(engine::FieldVisitor& v) {
    v("topology", topology);
    v("touch_ui", touch_ui);
    v("touch_m", touch_m);
    v("search_item", search_item);
    v("timeScale", timeScale);
}

// Called after the work it names, so the last entry in startup_log shows the last step that
// finished.
void Manager::Step(const char* name) {
    startup_log.emplace_back(name);
    Utils::Log(std::string("start-up: ") + name);
}

void Manager::OnAwake() {
    // The log is static and would otherwise still hold the steps of an earlier map scene.
    startup_log.clear();
    time = engine::Clock::NowTicks();
    Step("time");
    // Set before the other systems start, because static calls such as AddUpdate and Resume do
    // nothing while it is null.
    instance = this;
    Step("instance");
    GPGS::SceneStarting();
    AES::Init();
    Step("AES::Init");
    Layer::Init();
    Step("Layer::Init");
    // Must come before the steps that take or read data, such as FontAsset::Init,
    // SoundManager::Init and Item::Init.
    data = DataHolder::Init();
    Step("DataHolder::Init");
    bool no_ads = DataHolder::Instance() ? DataHolder::Instance()->no_ads : true;
    WebMediator::Install(no_ads);
    Step("WebMediator::Install");
    GameCenterManager::Init();
    Step("GameCenterManager::Init");
    GPGS::Init();
    Step("GPGS::Init");
    SpriteAsset::Init();
    Step("SpriteAsset::Init");
    FontAsset::Init(data);
    Step("FontAsset::Init");
    TextAsset::data = data;
    Step("TextAsset::data");
    MaterialAsset::Init();
    Step("MaterialAsset::Init");
    SoundManager::Init(data);
    Step("SoundManager::Init");
    Pool::Init();
    Step("Pool::Init");
    if (auto* fix = GetComponent<FixUI>()) fix->Init();
    Step("FixUI::Init");
    DisplayManager::Init();
    Step("DisplayManager::Init");
    Human::Init();
    Step("Human::Init");
    Topology::Init();
    Step("Topology::Init");
    Item::Init(data);
    Step("Item::Init");
    Bonus::Init();
    Step("Bonus::Init");
    Acorn::Init();
    Step("Acorn::Init");
    Leaf::Init(this);
    Step("Leaf::Init");
    UI::SetInstance();
    Step("UI::SetInstance");
    // Found under this object's transform; it is null if absent, which is why its start further
    // down is guarded.
    mole = Utils::GetComponent<Mole>(transform(), "mole");
    Step("mole");
    if (topology) topology->Init(this);
    Step("Topology::Init(Manager)");
    if (auto* bg = Utils::GetComponent<Bg>(transform(), "bg")) bg->Init();
    Step("Bg::Init");
    AnimationManager::Init();
    Step("AnimationManager::Init");
    if (touch_ui) {
        touch_ui->Init();
        touch_ui->SetMode({TouchManager::eMode::UI});
    }
    Step("touch_ui");
    if (touch_m) {
        touch_m->Init();
        touch_m->SetMode({TouchManager::eMode::MAIN});
    }
    Step("touch_m");
    if (mole) {
        mole->Init(this);
        mole->running = true;
    }
    Step("Mole::Init");
    UI::Init(this);
    Step("UI::Init");
    if (search_item) search_item->Init();
    Step("SearchItem::Init");
    Step("Hindrance::Init");
    // Sets running, and with it the updater passes, unless the UI holds a pause at this point.
    Resume();
    Step("Resume");
    if (data->IsSleeping()) {
        SoundManager::PlaySleepBgm();
    } else {
        SoundManager::PlayBgm(static_cast<SoundManager::BgmType>(data->settings.bgm_type), true, false);
    }
    Step("Music");
    AdManager::Init(data);
    Step("AdManager::Init");
    UIItemGet::FirstCompleted();
    Step("UIItemGet::FirstCompleted");
    WebMediator::CheckGoogleLogin();
    Step("WebMediator::CheckGoogleLogin");
}

void Manager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Manager::OnUpdate() {
    // Once sealed, the frame does nothing at all, not even for the back key.
    if (sealed) return;
    engine::Time::setTimeScale(timeScale);
    // A handled key ends the frame here, so the updaters do not run in the same frame as a window
    // closes or the game quits.
    if (BackKey()) return;
    if (running) DoUpdate();
    // Stands outside the running test, so play time and the date check go on during a pause.
    SetPlayTime();
    if (data && data->SetDate()) UI::SetBonusAttention();
}

void Manager::OnLateUpdate() {
    if (running && !sealed) DoLateUpdate();
}

// Touches go to the UI first; the map gets them only if the UI took none and ui_mode is off. The
// updaters run in either case, even with touch disabled.
void Manager::DoUpdate() {
    if (!disable_touch) {
        bool hit_ui = touch_ui && touch_ui->Update();
        if (!hit_ui && !ui_mode) {
            MonitorBGM();
            // While the item search claims the frame, the map touch is skipped and the untouched
            // time stands still.
            bool radar = search_item && search_item->Monitor();
            if (!radar) {
                bool touched = touch_m && touch_m->Update();
                UntouchedAd(touched);
            }
            if (topology) topology->DoUpdate();
        }
    }
    RunPass(updates, add_updates, remove_updates, false);
}

void Manager::DoLateUpdate() { RunPass(late_updates, add_late_updates, remove_late_updates, true); }

void Manager::RunPass(std::vector<engine::Handle<Updater>>& list, std::vector<engine::Handle<Updater>>& adds,
                      std::vector<engine::Handle<Updater>>& removes, bool late) {
    // Walked in place: additions and removals wait in their queues.
    for (size_t i = 0; i < list.size(); ++i) {
        Updater* u = list[i].get();
        if (!u) continue;
        if (late) u->_LateUpdate();
        else u->_Update();
    }
    for (auto& h : adds) {
        Updater* b = h.get();
        if (!b) continue;
        // An updater already listed is not added again, as it would then run twice per pass.
        bool dup = std::any_of(list.begin(), list.end(), [b](auto& x) { return x.get() == b; });
        if (dup) engine::Log::Warning("Add updates duplicate. " + b->name());
        else list.push_back(h);
    }
    // Removals come after additions, so an updater added and then removed before the same pass
    // ends up outside the list.
    for (auto& h : removes) {
        Updater* b = h.get();
        auto it = std::find_if(list.begin(), list.end(), [b](auto& x) { return x.get() == b; });
        if (it != list.end()) list.erase(it);
    }
    // Entries whose objects were destroyed leave the list too.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& x) { return !x; }), list.end());
    adds.clear();
    removes.clear();
}

// Adding cancels a pending removal instead of queuing. Without this, remove followed by add in one
// frame would be taken as a duplicate and then removed, and the updater would be lost.
void Manager::Queue(std::vector<engine::Handle<Updater>>& adds, std::vector<engine::Handle<Updater>>& removes,
                    Updater* b) {
    auto it = std::find_if(removes.begin(), removes.end(), [b](auto& x) { return x.get() == b; });
    if (it != removes.end()) {
        removes.erase(it);
        return;
    }
    adds.emplace_back(b);
}

void Manager::AddUpdate(Updater* b) {
    if (!instance || !b) return;
    Queue(instance->add_updates, instance->remove_updates, b);
}
void Manager::RemoveUpdate(Updater* b) {
    if (!instance || !b) return;
    // Queued without a look at the list; a removal that matches nothing has no effect in RunPass.
    instance->remove_updates.emplace_back(b);
}
void Manager::AddLateUpdate(Updater* b) {
    if (!instance || !b) return;
    Queue(instance->add_late_updates, instance->remove_late_updates, b);
}
void Manager::RemoveLateUpdate(Updater* b) {
    if (!instance || !b) return;
    instance->remove_late_updates.emplace_back(b);
}

void Manager::Pause() {
    if (!instance) return;
    // Stops both updater passes and touch handling, while OnUpdate still serves the back key, play
    // time and date.
    instance->running = false;
    AnimationManager::Pause();
}

void Manager::Resume() {
    // A resume is refused while the UI holds the pause or after Seal, so callers cannot count on
    // the game running afterwards.
    if (!instance || instance->sealed || UI::HoldsPause()) return;
    AnimationManager::Resume();
    instance->running = true;
}

// Keeps map touches, music rotation and topology updates off and stops the mole; the updater lists
// keep running, unlike in Pause.
void Manager::SetUI() {
    if (!instance) return;
    instance->ui_mode = true;
    if (instance->mole) instance->mole->running = false;
}

void Manager::UnsetUI() {
    if (!instance) return;
    instance->ui_mode = false;
    if (instance->mole) instance->mole->running = true;
}

// Passing true switches touch handling off, and with it the music rotation and topology updates
// inside that branch.
void Manager::DisabledTouch(bool enabled) {
    if (instance) instance->disable_touch = enabled;
}

// Final for this instance: no method here clears sealed, and Resume refuses once it is set.
void Manager::Seal() {
    if (!instance) return;
    instance->sealed = true;
    instance->running = false;
    instance->disable_touch = true;
}

float Manager::DeltaTime() { return engine::Time::deltaTime(); }

float Manager::GetUntouchedTime() { return instance ? instance->untouched_time : 0.0f; }

static Manager* FindManager() {
    // The lookup by name covers calls made before OnAwake has set instance; the result is kept for
    // the next call.
    if (Manager::instance) return Manager::instance;
    engine::Object* obj = engine::World::FindRoot("Manager");
    if (obj) Manager::instance = obj->GetComponent<Manager>();
    return Manager::instance;
}

engine::Vec2 Manager::ConvLocalPos(engine::Vec2 world) {
    Manager* m = FindManager();
    // With no manager in the scene, the point comes back unconverted.
    if (!m) return world;
    engine::Vec3 p = m->transform()->InverseTransformPoint({world.x, world.y, 0.0f});
    return {p.x, p.y};
}

engine::Vec2 Manager::ConvWorldPos(engine::Vec2 local) {
    Manager* m = FindManager();
    if (!m) return local;
    engine::Vec3 p = m->transform()->TransformPoint({local.x, local.y, 0.0f});
    return {p.x, p.y};
}

// Writes out what deferral has held back. With ending false the game goes on and deferral is
// switched on again afterwards; with ending true it stays off. Writes owned by the mole are the
// exception: they are left waiting during play and dropped at the end.
void Manager::ReleaseHeldWrites(bool ending) {
    if (!Data::IsDeter()) return;
    Mole* m = instance ? instance->mole.get() : nullptr;
    if (m && m->OwnsHeldWrites()) {
        // A way through an entrance or into an area is stored whole or not at
        // all: half of one leaves tunnels the mole cannot dig on from.
        if (!ending) return;
        // The queue is emptied first because SetDeter(false) would store whatever it still holds.
        Data::CleanDeterQueue();
        Data::SetDeter(false);
        return;
    }
    // A lesson's writes (what the player bought meanwhile) are kept; the
    // lesson itself comes again, its flag being set only at its end.
    Data::SetDeter(false);
    // The call above has just stored the queue; this opens a new, empty one for the writes still
    // to come.
    if (!ending) Data::SetDeter(true);
}

Topology* Manager::GetTopology() { return instance ? instance->topology.get() : nullptr; }
Data* Manager::GetData() { return instance ? instance->data : nullptr; }

void Manager::SetPlayTime() {
    float elapsed = Utils::PassedTime(time);
    // Below 1 the start mark stays, so short frames add up until the threshold is reached.
    if (elapsed >= 1.0f) {
        if (data) data->SetPlayTime(static_cast<int>(elapsed));
        time = engine::Clock::NowTicks();
    }
}

void Manager::MonitorBGM() {
    audio_time += engine::Time::deltaTime();
    if (audio_time < 1.0f) return;
    audio_time = 0.0f;
    if (!data) return;
    // One tick per second of accumulated frame time: starting from 0, 300 ticks raise the counter
    // to 300 and the next one changes the tune. The counter is kept in the settings through data,
    // not in this object.
    if (data->settings.bgm_time < 300) {
        data->SetBgmTime(data->settings.bgm_time + 1);
        return;
    }
    using B = SoundManager::BgmType;
    B cur = static_cast<B>(data->settings.bgm_type);
    // Runs through Field_0 to Field_3 and back to Field_0; any other stored type also leads to
    // Field_0.
    B next = cur == B::Field_0 ? B::Field_1 : cur == B::Field_1 ? B::Field_2 : cur == B::Field_2 ? B::Field_3 : B::Field_0;
    SoundManager::CrossFadeBgm(next);
    data->SetBgmType(static_cast<int>(next));
    data->SetBgmTime(0);
}

void Manager::UntouchedAd(bool touched) {
    // Until HelpParameter is achieved, the time is neither counted nor reset.
    if (!data || !data->IsAcheved(Data::Key::HelpParameter)) return;
    if (touched) untouched_time = 0.0f;
    else untouched_time += engine::Time::deltaTime();
}

// Closes at most one thing per call, the first in the chain that applies, so the order of the
// branches is the order in which windows give way. Quitting is reached only when nothing was left
// to close. Returns false when the platform is not Android or no key is active.
bool Manager::BackKey() {
    if (engine::Application::platform() != engine::Platform::Android) return false;
    if (!engine::Input::backKeyUp() && !engine::Input::menuKeyHeld()) return false;
    UI* ui = UI::instance;
    auto open = [](auto& h) { return h && h->IsOpen(); };
    // Branches with an empty body have done their closing in the condition itself, which is true
    // only if there was something to close.
    if (WebMediator::CancelOverlay()) {
    } else if (Hindrance::cond) {
        Hindrance::cond->RemoveCond();
    } else if (Common::Review::ForceClose()) {
    } else if (ui && ui->ui_settings && ui->ui_settings->OnCloseSelect()) {
    } else if (UICloudSave::ForceClose()) {
    } else if (Common::Message::ForceClose()) {
    } else if (UIItemGet::ForceClose()) {
    } else if (Common::PromptAcorn::ForceClose()) {
    } else if (ui && open(ui->ui_status)) {
        ui->ui_status->OnClose();
    } else if (ui && open(ui->ui_item)) {
        // An open selection inside the window closes first; the window itself needs another press.
        if (!ui->ui_item->OnCloseSelect()) ui->ui_item->OnClose();
    } else if (ui && open(ui->ui_clothes)) {
        if (!ui->ui_clothes->OnCloseSelect()) ui->ui_clothes->OnClose();
    } else if (ui && open(ui->ui_map)) {
        if (!ui->ui_map->OnCloseSelect()) ui->ui_map->OnClose();
    } else if (ui && open(ui->ui_daily_bonus)) {
        ui->ui_daily_bonus->OnClose();
    } else if (ui && open(ui->ui_settings)) {
        ui->ui_settings->OnClose();
    } else if (ui && open(ui->ui_sleeping) && ui->ui_sleeping->ForceClose()) {
    } else if (UIPurchaseAcorn::IsActive()) {
        UIPurchaseAcorn::ForceClose();
    } else {
        // Quitting writes the save file first, so nothing since the last flush is lost.
        ReleaseHeldWrites(true);
        Data::Flush();
        engine::Application::Quit();
    }
    return true;
}

MOLE_COMPONENT(Manager);
