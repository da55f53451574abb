/*
 * Handles what the mole touches or reaches: acorns, bonuses, items, warps, map cells, districts
 * and cars, with the lessons that belong to them. A lesson waits while another message or the
 * sleeping screen is up, and one tied to a key in data is skipped once that key is achieved. The
 * message lessons pause the mole while they show and resume it on closing. An item met during a
 * crossing is kept in waiting_item, and FindItem collects it once InCrossing is false again.
 */
#include "core/Utils.h"
#include "ui/UIMap.h"
#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "engine/Content.h"
#include "engine/Input.h"
#include "media/Sound.h"
#include "ui/BonusView.h"
#include "ui/IrisOut.h"
#include "ui/MessageCar.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UIItemGet.h"
#include "ui/UISleeping.h"
#include "ui/UIStomach.h"
#include "world/Acorn.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Hungry.h"
#include "world/Indoor.h"
#include "world/MoleHelpers.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

// ---- Acorns --------------------------------------------------------------------------------

namespace {
// A message, the iris or the sleeping screen is up: no lesson opens now.
bool Blocked() { return Common::Method::ExistMsg() || Common::IrisOut::Exist() || UISleeping::IsActive(); }
}  // namespace

// Tests contact at the beak and the head, using the mole's own position for a missing part. The
// bonus view appears for each acorn found; the lesson follows only until HelpAcorn is achieved.
void Mole::FindAcorn() {
    MoleParts* beak = Parts(MoleParts::Type::Beak);
    MoleParts* head = Parts(MoleParts::Type::Head);
    const engine::Vec2 beak_pos = beak ? beak->Mpos() : LocalPos();
    const engine::Vec2 head_pos = head ? head->Mpos() : LocalPos();
    engine::Vec2 acorn_pos;
    const Bonus::Type kind = Acorn::Contact(beak_pos, head_pos, acorn_pos);
    if (kind == Bonus::Type::None) return;
    BonusView::Show(kind, acorn_pos, -1, -1, -1);
    if (!data || data->IsAcheved(Data::Key::HelpAcorn)) return;
    if (Blocked()) return;
    // Covers the half second before the message opens; the delayed step clears it just before
    // Show.
    Common::Message::reserved = true;
    Data* d = data;
    StartCoroutine(Utils::Delay(0.5f, [d]() {
        Common::Message::reserved = false;
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Acorn), {0.0f, -2.5f}, [d]() {
            // Achieved on closing, not on opening, so a lesson cut off before then can come again.
            d->SetAchieved(Data::Key::HelpAcorn);
            Mole::Resume();
        });
        Mole::Pause();
    }));
}

// ---- Findings: items and bonuses ----------------------------------------------------------------

namespace {
const char* BonusName(Bonus::Type t) {
    // Indexed by the enum's value, so the order must follow Bonus::Type. Values outside 0 to 6
    // give "None".
    static constexpr const char* names[] = {"Almond", "Larva", "Acorn", "SilverAcorn", "GoldAcorn", "EffectAcorn",
                                            "RainbowAcorn"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "None";
}

}  // namespace

void Mole::FindBonus() {
    Bonus* bonus = Bonus::current;
    if (!bonus) return;
    // A bonus lies on its node as the node's child.
    engine::Object* holder = bonus->gameObject()->parent();
    Hole* on = holder ? holder->GetComponent<Hole>() : nullptr;
    Topology* t = topology.get();
    if (!on || !t) return;
    Topology::NodeUnit* unit = t->Get(on->id);
    const engine::Vec2 at = unit ? unit->pos() : on->MPos();
    // Standing on the node is enough; otherwise the beak or the head must come within 0.7 of it.
    bool reached = node && node->id == on->id;
    for (PT part : {PT::Beak, PT::Head}) {
        if (MoleParts* p = Parts(part); p && engine::Vec2::Distance(p->Mpos(), at) < 0.7f) reached = true;
    }
    if (!reached) return;
    const Bonus::Type kind = bonus->type;
    Utils::Warning(std::string("Contact : ") + BonusName(kind));
    BonusView::Show(kind, at, -1, -1, -1);
    // Only almond and larva are recorded in data, and larva also changes the icon on the stomach
    // gauge.
    if (data && (kind == Bonus::Type::Almond || kind == Bonus::Type::Larva)) {
        data->SetBonus(kind, 30.0f);
        if (kind == Bonus::Type::Larva)
            if (UIStomach* gauge = UI::GetStomach()) gauge->SetLockIcon();
    }
    // The shared pointer is cleared before the bonus is destroyed, so it does not outlive it. kind
    // was copied earlier for the same reason.
    Bonus::current = nullptr;
    on->DestoryBonus();
}

bool Mole::InCrossing() const {
    switch (mode) {
        case Mode::CreateEntranceUnderground:
        case Mode::GoToUnderground:
        case Mode::CreateEntranceGround:
        case Mode::GoToGround:
        case Mode::EnterIndoor:
        case Mode::ExitIndoor: return true;
        // Outside the six modes, a prepared molehill or a hold on writes owned by the mole still
        // counts as a crossing, even when the mode is already Free.
        default: return static_cast<bool>(prepare_molehill) || deter_owned;
    }
}

void Mole::FindItem() {
    if (ChkOverlay()) return;
    Topology* t = topology.get();
    if (!t) return;
    if (InCrossing()) {
        // Only the first item met is remembered, and it stays in the topology until the crossing
        // is over.
        if (!waiting_item) waiting_item = t->ContactItem();
        return;
    }
    Item* item = waiting_item.get();
    waiting_item = nullptr;
    // A waiting item may have gone or been disabled in the meantime; then whatever the mole
    // touches now is used instead.
    if (item && item->IsDisabled()) item = nullptr;
    if (!item) item = t->ContactItem();
    if (!item) return;
    // Read before RemoveItem, after which the item must not be used.
    const Item::Type type = item->type;
    t->RemoveItem(item);
    Item::current = type;
    Item::OnCompleted();
    t->SetHindrance();
}

// Opens at most one lesson per call, in the order parameter, daily bonus, more acorns, and none
// before GetMap is achieved.
void Mole::HelpParameterOrBonus() {
    if (!data || !data->IsAcheved(Data::Key::GetMap) || Blocked()) return;
    // Pauses before the message opens and resumes before on_close runs.
    auto show = [](TextAsset::Msg msg, std::function<void()> on_close) {
        Mole::Pause();
        Common::Message::Show(TextAsset::GetMsg(msg), {0.0f, -2.5f}, [on_close] {
            Mole::Resume();
            on_close();
        });
    };
    if (!data->IsAcheved(Data::Key::HelpParameter)) {
        show(TextAsset::Msg::HelpParameter, [] { Common::Method::SetAchieved(Data::Key::HelpParameter); });
    } else if (data->IsAcheved(Data::Key::GetClothes) && !data->IsAcheved(Data::Key::HelpDailyBonus)) {
        // Switched off again by a tap on the daily-bonus button.
        Data::SetDeter(true);
        show(TextAsset::Msg::LoginBonus, [] { UI::SetGuideBonus(); });
    } else if (!data->IsAcheved(Data::Key::MoreAcorn)) {
        const Data::Ability& a = data->ability;
        // Meant for a player who raised the other abilities first: Acorn 1, Speed 4, Nail 4 and a
        // total of 201 acorns opens it, a total of 200 does not.
        if (a.GetLevel(Data::Ability::Type::Acorn) <= 1 && data->status.total_acorn.val() > 200 &&
            a.GetLevel(Data::Ability::Type::Speed) >= 4 && a.GetLevel(Data::Ability::Type::Nail) >= 4)
            show(TextAsset::Msg::MoreAcorn, [] { Common::Method::SetAchieved(Data::Key::MoreAcorn); });
    }
}

// ---- Findings: warps, map cells, districts, the road ----------------------------------------------

namespace {
Data::Area::Type CurrentArea(const Data* d) {
    // Missing data or a negative area counts as SeasideTown, so callers get a usable area.
    return d && d->current_area >= 0 ? static_cast<Data::Area::Type>(d->current_area) : Data::Area::Type::SeasideTown;
}
constexpr engine::Vec2 MessagePos{0.0f, -2.5f};
}  // namespace

bool Mole::ChkOverlay() { return UIItemGet::Exist() || Blocked(); }

void Mole::FindWarp() {
    if (ChkOverlay() || !topology || !data) return;
    const Data::WarpData::Type kind = topology->ContactWarp();
    if (kind == Data::WarpData::Type::None) return;
    Pause();
    // The message can outlive the mole, so the callback holds a handle and checks it. kind is
    // captured because the contact may be over by then.
    engine::Handle<Mole> self(this);
    Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::FindWarp), MessagePos, [self, kind] {
        if (!self) return;
        if (self->data) self->data->SetWarp(CurrentArea(self->data), kind);
        Resume();
    });
}

// Marks the cells under the mole's position, beak and hip, since the body can lie across more than
// one cell.
void Mole::SetMap() {
    SetMap(LocalPos());
    if (MoleParts* beak = Parts(PT::Beak)) SetMap(beak->Mpos());
    if (MoleParts* hip = Parts(PT::Hip)) SetMap(hip->Mpos());
}

// Turns the position into a cell, with y choosing the row and x the entry in it. Places outside
// the area's map are ignored.
void Mole::SetMap(engine::Vec2 pos) {
    if (!data) return;
    const Data::Area::Type a = CurrentArea(data);
    const int ai = static_cast<int>(a);
    if (ai < 0 || ai >= static_cast<int>(data->areas.size())) return;
    int x = 0, y = 0;
    Topology::GetHash(pos, x, y);
    const auto& rows = data->areas[static_cast<size_t>(ai)].map_data;
    if (y < 0 || y >= static_cast<int>(rows.size())) return;
    const auto& row = rows[static_cast<size_t>(y)].completed;
    if (x < 0 || x >= static_cast<int>(row.size())) return;
    // Writes only a cell that is not yet completed, so staying in a known cell causes no further
    // writes.
    if (row[static_cast<size_t>(x)] != 1) data->SetMap(a, x, y, false);
}

void Mole::SetInvasion() {
    if (!data) return;
    const Territory::Group g = Territory::IsInvasion(LocalPos());
    if (g != Territory::Group::None) data->SetInvation(CurrentArea(data), g);
}

void Mole::AttentionRoad() {
    if (!data || data->IsAcheved(Data::Key::AttentionRoad)) return;
    Hole* n = node.get();
    // Only this one node gives the warning, and ForceStop then holds the mole there.
    if (!n || n->id != Data::NodeData::AttentionRoadId) return;
    if (Common::Method::ExistMsg() || UISleeping::IsActive()) return;
    Common::MessageCar::Show();
    ForceStop();
    SetStay(1, 2);
}

void Mole::HelpNearestNode() {
    if (!data || !data->IsAcheved(Data::Key::GetOpeningAcorn) || data->IsAcheved(Data::Key::NearestNode)) return;
    if (ChkOverlay() || data->status.stomach <= 0) return;
    // The lesson fits only while the mole is exploring and still has a route to walk.
    if (mode != Mode::Exploring || !route || route->nodes.empty()) return;
    Pause();
    Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::NearestNode), MessagePos, [] {
        Common::Method::SetAchieved(Data::Key::NearestNode);
        Resume();
    });
}

void Mole::UnlockMap() {
    if (!data || state == State::Digging || data->IsAcheved(Data::Key::GetMap) ||
        !data->IsAcheved(Data::Key::GetFirstItem))
        return;
    // Needs CompletedPer to be at least 0.005. Closing the message only starts the map guide;
    // GetMap is not achieved here.
    if (ChkOverlay() || UIMap::CompletedPer() < 0.005f) return;
    Pause();
    Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::GetMap), MessagePos, [] {
        UI::SetGuideMap();
        Resume();
    });
}

void Mole::CrashCar() {
    // crash stays set for one second after a hit, so one car touching the mole over many frames
    // costs stomach only once.
    if (crash) return;
    ForceStop();
    SetStay(2, 2);
    for (PT t : {PT::Root, PT::Leg_L, PT::Leg_R})
        if (MoleParts* p = Parts(t)) p->Pause();
    Play(PT::Arm_L, MT::Eating, 1.0f, 0.0f);
    // Starts half a clip later than the left arm, so the two arms do not move in step.
    Play(PT::Arm_R, MT::Eating, 1.0f, 0.5f);
    Play(PT::Face, MT::Eating, 1.0f, 0.0f);
    Play(PT::Eye, MT::Eating, 1.0f, 0.0f);
    Play(PT::Hip, MT::Move, 1.0f, 0.0f);
    if (engine::Object* c = contents.get()) {
        if (engine::Object* sweat = Utils::Load("Prefab/effect_sweat", c)) {
            engine::Vec3 s = sweat->localScale();
            sweat->SetLocalScale({-c->localScale().y, s.y, s.z});
        }
    }
    crash = true;
    engine::Handle<Mole> self(this);
    StartCoroutine(Utils::Delay(1.0f, [self] {
        if (self) self->crash = false;
    }));
    if (data) {
        // A stomach of 11 drops by 10 to 1, while one of 10 drops by 1 to 9, so the large loss
        // cannot take it below zero.
        const int loss = data->status.stomach > 10 ? 10 : 1;
        // The gauge takes the value before the loss, so it is told before DelStomach changes it.
        if (UIStomach* gauge = UI::GetStomach()) gauge->SetStomach(data->status.stomach, -loss);
        data->DelStomach(loss);
    }
    if (Sound* voice = sounds[0].get()) voice->Play(SoundManager::SeType::Mole_0, false);
}

MOLE_COMPONENT(Mole);
