#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "town/EffectBonus.h"
#include "town/Finger.h"
#include "town/Hindrance.h"
#include "town/Bonus.h"
#include "town/BonusView.h"
#include "ui/Common.h"
#include "ui/DisplayManager.h"
#include "ui/ErrorMsg.h"
#include "ui/UI.h"
#include "ui/UIItemGet.h"
#include "ui/UIMap.h"
#include "ui/UISleeping.h"
#include "ui/UIStomach.h"
#include "ui/Sound.h"
#include "ui/SoundManager.h"
#include "ui/UISituation.h"
#include "world/Acorn.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Hungry.h"
#include "world/Indoor.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"
#include "world/MoleTopology.h"

Mole* Mole::instance = nullptr;

using PT = MoleParts::Type;
using MT = MoleParts::Motion::Type;

namespace {

std::string Num(int v) { return std::to_string(v); }
std::string PosText(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// The signed shortest difference from `from` to `to`, in (-180, 180].
float SignedDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

engine::Vec3 V3(engine::Vec2 p) { return {p.x, p.y, 0.0f}; }

bool IsGroundOrIndoor(const Hole* h) { return h && (h->type == Node::Type::Ground || h->type == Node::Type::Indoor || h->type == Node::Type::Entrance); }
bool IsIndoor(const Hole* h) { return h && h->type == Node::Type::Indoor; }

engine::Object* FindNamed(engine::Object* root, const std::string& name) {
    if (!root) return nullptr;
    engine::Object* found = nullptr;
    root->Walk([&](engine::Object* o) {
        if (!found && o->name == name) found = o;
    });
    return found;
}

void Show(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

const char* Mole::ModeName(Mode m) {
    static constexpr const char* names[] = {"Free", "Exploring", "CreateEntranceUnderground", "GoToUnderground",
                                            "CreateEntranceGround", "GoToGround", "EnterIndoor", "ExitIndoor"};
    int i = static_cast<int>(m);
    return i >= 0 && i < 8 ? names[i] : "None";
}

const char* Mole::RotateName(Rotate r) {
    switch (r) {
        case Rotate::Vertical: return "Vertical";
        case Rotate::Horizontal: return "Horizontal";
        default: return "None";
    }
}

// ---- Set-up, restore, reset ---------------------------------------------------------

void Mole::SetupParts() {
    mole_parts.clear();
    motion_parts.clear();
    std::vector<MoleParts*> found;
    transform()->GetComponentsInChildren<MoleParts>(found, true);
    std::stable_sort(found.begin(), found.end(),
                     [](const MoleParts* a, const MoleParts* b) { return a->type < b->type; });
    mole_parts = found;
    for (MoleParts* p : mole_parts) {
        p->Init(this);
        if (p->HasAnimation()) motion_parts.push_back(p);
    }
}

void Mole::Init(Manager* m) {
    Mobile::Init(m);
    instance = this;

    anim = GetComponent<engine::Animation>();
    if (anim) {
        anim_data = AnimationManager::Add(anim.get(), anim->defaultClip);
        anim->SetEnabled(false);
    }
    sounds[0] = Utils::GetComponent<Sound>(transform(), "sound_voice");
    sounds[1] = Utils::GetComponent<Sound>(transform(), "sound_digging");
    for (auto& s : sounds)
        if (s) s->Init();

    topology = m ? m->topology.get() : nullptr;
    explore.Clear();

    SetupParts();

    FindClothesLayers();

    effect_target = transform()->Find("effect_target");
    effect_via = transform()->Find("effect_via");
    effect_speech_balloon = transform()->Find("effect_speech_balloon");
    effect_speech_balloon_parts = transform()->Find("effect_speech_balloon/parts");
    effect_dig[0] = Utils::GetComponent<engine::ParticleSystem>(transform(), "effect_dig_0");
    effect_dig[1] = Utils::GetComponent<engine::ParticleSystem>(transform(), "effect_dig_1");
    effect_note = Utils::GetComponent<EffectBonus>(transform(), "effect_note");
    effect_speedup = Utils::GetComponent<EffectBonus>(transform(), "effect_speedup");
    hungry = Utils::GetComponent<Hungry>(transform(), "hungry");
    Show(effect_target.get(), false);
    Show(effect_via.get(), false);
    Show(effect_speech_balloon.get(), false);

    if (data && data->current_id == -1) NodeSetup(-1);
    InitNode();

    if (data) {
        SetBodyAngle(static_cast<float>(data->status.angle));
        if (contents) contents->SetLocalScale({data->status.scale.x, data->status.scale.y, 1.0f});
        dir = data->status.scale.y == 1.0f ? Dir::Right : Dir::Left;
    }
    PlaceOnNode();

    SetStay(1, 3);
    SelectMode();
    Play(PT::Beak_Root, MT::Move, 1.0f, 0.0f);
    Manager::AddUpdate(this);
    called_pos = {};
    if (hungry) hungry->Init(this);
    if (effect_note) effect_note->Init(this);
    if (effect_speedup) effect_speedup->Init(this);
    circle = Utils::Circle(LocalPos(), 1.5f);
    DisplayManager::FollowCamera({LocalPos().x, LocalPos().y - 1.0f}, true);
    SetMap();
    if (data && data->IsAcheved(Data::Key::Opening) && !data->IsAcheved(Data::Key::HelpOper)) SetFinger();
}

void Mole::PlaceOnNode() {
    if (Hole* n = node.get()) {
        Utils::SetPosition(transform(), n->transform()->localPosition().xy());
    }
    prev_pos = LocalPos();
}

void Mole::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (anim_data) AnimationManager::Remove(anim_data);
    anim_data = nullptr;
}

bool Mole::OnClipEvent(const std::string& name, int arg) {
    if (name == "SetRotateClothes") {
        SetRotateClothes(arg);
        return true;
    }
    return false;
}

void Mole::NodeSetup(int node_id) {
    if (node_id == -1) node_id = Utils::Random(Data::NodeData::OpeningMin, Data::NodeData::OpeningMax + 1);
    if (!data) return;
    data->SetCurrentNode(node_id);
    data->SetPrevNode(node_id);
    data->SetNextNode(node_id);
    data->SetAfterNextNode(node_id);
    data->SetAfterNextNextNode(node_id);
    data->SetBeforePrevNode(node_id);
    data->SetMole(*this);
}

void Mole::InitNode() {
    Topology* t = topology.get();
    if (!t || !data) return;
    node = t->GetNode(data->current_id);
    if (!node) {
        data->SetCurrentNode(-1);
        NodeSetup(-1);
        node = t->GetNode(data->current_id);
    }
    const int id = node ? node->id : data->current_id;
    // A stored node that is gone falls back to a neighbour slot, and the store
    // gets the current node in its place.
    Data* d = data;
    auto restore = [t, d, id](engine::Handle<Hole>& slot, int stored, void (Data::*store)(int),
                              const engine::Handle<Hole>& fallback) {
        slot = t->GetNode(stored);
        if (slot) return;
        (d->*store)(id);
        slot = fallback;
    };
    restore(prev_node, data->prev_id, &Data::SetPrevNode, node);
    restore(next_node, data->next_id, &Data::SetNextNode, node);
    restore(after_next_node, data->after_next_id, &Data::SetAfterNextNode, next_node);
    restore(after_next_next_node, data->after_next_next_id, &Data::SetAfterNextNextNode, after_next_node);
    restore(before_prev_node, data->before_prev_id, &Data::SetBeforePrevNode, prev_node);
}

void Mole::Cleanup(int node_id) {
    CleanupParts();
    digging_node = nullptr;
    DropErrand();
    prepare_molehill = nullptr;
    if (data) data->SetCurrentNode(-1);
    ClearDig();
    SetBodyAngle(180.0f);
    if (contents) contents->SetLocalScale(ScaleL);
    NodeSetup(node_id);
    InitNode();
    PlaceOnNode();
    dir = data && data->status.scale.y == 1.0f ? Dir::Right : Dir::Left;
    SetStay(1, 3);
    SelectMode();
    Play(PT::Beak_Root, MT::Move, 1.0f, 0.0f);
    called_pos = {};
    DisplayManager::FollowCamera({LocalPos().x, LocalPos().y - 1.0f}, true);
}

// ---- Frame step ---------------------------------------------------------------------

void Mole::_Update() {
    if (running) {
        bool done = rotate != Rotate::None ? DoRotate(false) : true;
        if (!rotate_on_stable) {
            switch (state) {
                case State::Stay: OnStay(); break;
                case State::Move:
                    OnMove();
                    MoleTopology::SetPopupEnabled(topology.get());
                    break;
                case State::Digging:
                    if (done) done = OnDigging();
                    MoleTopology::SetPopupEnabled(topology.get());
                    break;
                default: break;
            }
        }
        if (done && reserved_touch_cb && !prepare_molehill) {
            auto cb = std::move(reserved_touch_cb);
            reserved_touch_cb = nullptr;
            ClearDig();
            cb();
        }
    }
    SetTargetPredict();
    // While a hindrance's condition panel is open the camera stays on it.
    if (!Hindrance::cond) DisplayManager::FollowCamera({LocalPos().x, LocalPos().y - 1.0f}, false);
    else if (Hindrance* h = Hindrance::cond->hindrance.get()) DisplayManager::FollowCamera(h->GetCameraPos(), false);
}

float Mole::GetBaseSpeed() {
    float speed = 0.0f;
    Hole* n = node.get();
    const float z = transform()->localEulerZ();
    if (rotate != Rotate::None) speed = 1.0f;
    else if (escalator) speed = 3.0f;
    else if (mode == Mode::EnterIndoor || mode == Mode::ExitIndoor) speed = 1.5f;
    else if (mode == Mode::GoToUnderground && n && n->type == Node::Type::Entrance && (z < 255.0f || z > 285.0f))
        speed = 0.5f;
    else if (state == State::Digging) {
        MoleParts* beak = Parts(PT::Beak);
        engine::Vec2 p = beak ? beak->Mpos() : LocalPos();
        speed = data ? data->ability.GetDigSpeed(Topology::GetDepth(p)) : 0.0f;
    } else if (state == State::Move) speed = data ? data->ability.GetSpeed() : 0.0f;
    const bool almond = data && data->status.bonus == Bonus::Type::Almond;
    return speed * (almond ? 1.5f : 1.0f);
}

void Mole::SetStay(int min, int max) {
    for (PT t : {PT::Arm_L, PT::Arm_R, PT::Leg_L, PT::Leg_R})
        if (MoleParts* p = Parts(t)) p->Pause();
    SetClothes();
    state = State::Stay;
    escalator = false;
    timer = static_cast<float>(Utils::Random(min, max));
}

void Mole::SelectMode() {
    if (mode != Mode::Free) DropErrand();
    mode = Mode::Free;
    explore.Clear();
}

void Mole::OnStay() {
    elapsed_time += Manager::DeltaTime();
    if (timer >= 0.0f && elapsed_time >= timer) {
        elapsed_time = 0.0f;
        SetBehaviourOnStay();
    } else if (elapsed_time == 0.0f) {
        SoundCry();
    }
}

void Mole::PlayWalk() {
    Play(PT::Arm_L, MT::Move, 1.0f, 0.0f);
    Play(PT::Arm_R, MT::Move, 1.0f, 0.5f);
    Play(PT::Leg_L, MT::Move, 1.0f, 0.0f);
    Play(PT::Leg_R, MT::Move, 1.0f, 0.5f);
    Play(PT::Face, MT::Move, 1.0f, 0.0f);
    Play(PT::Eye, MT::Move, 1.0f, 0.0f);
    Play(PT::Hip, MT::Move, 1.0f, 0.0f);
    if (MoleParts* r = Parts(PT::Root)) r->Pause();
}

void Mole::SetBehaviourOnStay() {
    Topology* t = topology.get();
    const int stomach = data ? data->status.stomach : 0;
    if (route->index > 0) {
        PlayWalk();
        state = State::Move;
        OnMove();
        return;
    }
    if (mode == Mode::Free && stomach >= 1 && Item::current != Item::Type::None) {
        int id = SetExploreItem(false);
        if (id != -1 && !SetMove(id, t ? t->GetNodePos(id) : engine::Vec2{})) {
            Utils::Warning("孤立ノード: " + Num(id));
            MoleTopology::RemoveHoleAll(t, id, true);
        }
        return;
    }
    if (mode == Mode::Exploring) {
        switch (explore.purpose) {
            case Explore::Purpose::Guide:
            case Explore::Purpose::GoUnderground:
            case Explore::Purpose::GoGround:
            case Explore::Purpose::EnterIndoor:
                if (!TargetDig(explore.destination)) ClearDig();
                return;
            case Explore::Purpose::Item: {
                engine::Vec2 destination = explore.destination;
                explore.Clear();
                if (Item::current == Item::Type::None) {
                    ClearDig();
                    SetStay(0, 1);
                } else {
                    TargetItem(Item::current, destination);
                }
                return;
            }
            default: return;
        }
    }
    const Mode before = mode;
    SelectMode();
    int id = t ? t->GetRandomNodeId() : -1;
    if (!SetMove(id, node ? node->transform()->localPosition().xy() : LocalPos())) {
        MoleTopology::RemoveHoleAll(t, id, true);
        // A dropped errand does not come back.
        mode = deter_owned || prepare_molehill ? Mode::Free : before;
        if (before != Mode::Free && before != Mode::Exploring) mode = Mode::Free;
    }
}

bool Mole::SetMove(int node_id, engine::Vec2 target_pos) {
    Topology* t = topology.get();
    Hole* here = node.get();
    std::shared_ptr<Route> r = (node_id != -1 && t && here) ? t->GetRoute(here->id, node_id) : nullptr;
    if (!r || r->nodes.empty()) {
        Utils::Warning(std::string("Error : ") + ModeName(mode) + " ... " + Num(node_id));
        if (r) route = r;
        return false;
    }
    route = r;
    SoundMove(99);
    if (node_id == here->id) {
        engine::Vec2 from = here->transform()->localPosition().xy();
        ForceRotateHorizontal(static_cast<int>(Utils::GetAngle(V3(from), V3(target_pos))), target_pos);
    } else {
        SetNode(here);
        SetNextNode(RouteNode(route->index));
        if (next_node) next_node->Enter(this);
        SetAfterNextNode(*route, route->index);
        SetBeforePrevNode(*route, route->index);
        const int a = next_node ? t->Angle(here->id, next_node->id) : -1;
        if (SetScale(a, next_node.get(), after_next_next_node.get())) {
            rotate = Rotate::Horizontal;
            after_angle = a;
        } else if (next_node) {
            ForceRotateHorizontal(a, next_node->MPos());
        }
        PlayWalk();
    }
    SetClothes();
    state = State::Move;
    return true;
}

void Mole::SetNode(Hole* n) {
    if (!n) return;
    Hole* cur = node.get();
    if (cur && n->id == cur->id) {
        if (prev_node) return;
        prev_node = cur;
    } else {
        prev_node = cur ? cur : n;
        node = n;
    }
    if (data) {
        data->SetPrevNode(prev_node ? prev_node->id : -1);
        data->SetCurrentNode(node->id);
    }
}

void Mole::SetNextNode(Hole* n) {
    next_node = n;
    if (data) data->SetNextNode(n ? n->id : -1);
}

void Mole::SetAfterNextNode(const Route& r, int i) {
    const int len = static_cast<int>(r.nodes.size());
    Topology* t = topology.get();
    if (i < 0 || i + 1 >= len || !t) {
        after_next_node = node;
        after_next_next_node = next_node;
    } else {
        after_next_node = t->GetNode(r.nodes[static_cast<size_t>(i)]);
        after_next_next_node = t->GetNode(r.nodes[static_cast<size_t>(i + 1)]);
        if (data) {
            data->SetAfterNextNode(after_next_node ? after_next_node->id : -1);
            data->SetAfterNextNextNode(after_next_next_node ? after_next_next_node->id : -1);
        }
        if (i + 2 < len) {
            after_next_node = t->GetNode(r.nodes[static_cast<size_t>(i + 1)]);
            after_next_next_node = t->GetNode(r.nodes[static_cast<size_t>(i + 2)]);
            if (data) data->SetAfterNextNextNode(after_next_next_node ? after_next_next_node->id : -1);
            if (!after_next_next_node) Utils::DebugWarning("after_next_node is null: " + Num(i) + " " + Num(len));
        }
        return;
    }
    if (data) {
        data->SetAfterNextNode(after_next_node ? after_next_node->id : -1);
        data->SetAfterNextNextNode(after_next_next_node ? after_next_next_node->id : -1);
    }
}

void Mole::SetBeforePrevNode(const Route& r, int i) {
    Topology* t = topology.get();
    const int len = static_cast<int>(r.nodes.size());
    if (i - 1 < 0 || !t) {
        before_prev_node = prev_node;
    } else {
        int k = i - 2 >= 0 ? i - 2 : i - 1;
        before_prev_node = k < len ? t->GetNode(r.nodes[static_cast<size_t>(k)]) : nullptr;
    }
    if (data) data->SetBeforePrevNode(before_prev_node ? before_prev_node->id : -1);
}

Hole* Mole::RouteNode(int i) const {
    Topology* t = topology.get();
    if (!t || i < 0 || i >= static_cast<int>(route->nodes.size())) return nullptr;
    return t->GetNode(route->nodes[static_cast<size_t>(i)]);
}

bool Mole::ExistRouteNode(int node_id) const {
    return std::find(route->nodes.begin(), route->nodes.end(), node_id) != route->nodes.end();
}

bool Mole::CanMove() const {
    const bool free_mode = mode == Mode::Free || (mode == Mode::Exploring && LocalPos().y <= -2.0f);
    if (!crash && free_mode && rotate == Rotate::None && !prepare_molehill && !escalator) return true;
    Hole* n = node.get();
    return n && n->type == Node::Type::Ground && !prepare_molehill;
}

void Mole::ForceStop() {
    if (state != State::Move) return;
    Hole* to = RouteNode(route->index);
    Hole* here = node.get();
    if (!route->nodes.empty() && to && here && to->id != here->id) {
        engine::Vec2 p = LocalPos();
        if (engine::Vec2::Distance(p, to->MPos()) < engine::Vec2::Distance(p, here->MPos())) {
            SetNode(to);
            OnArrived();
            SetAfterNextNode(*route, route->index);
            SetBeforePrevNode(*route, route->index);
        }
    }
    ClearDig();
    SetStay(0, 0);
}

void Mole::OnMove() {
    SetBodyRotate(node.get(), next_node.get(), prev_node.get());
    FindBonus();
    FindAcorn();
    if (route->nodes.empty()) {
        ClearRoute();
        SetStay(1, 2);
        return;
    }
    Hole* target = RouteNode(route->index);
    if (!target) {
        // The node went away under the mole's feet.
        ClearRoute();
        SetStay(1, 2);
        return;
    }
    if (!MoveTowards(target->MPos(), 0.01f)) {
        SetMap();
        return;
    }
    SetNode(target);
    if (data) data->SetMole(*this);
    if (prev_node) prev_node->Arrived(this);
    OnArrived();
    SetContentsRotate(node.get());
    SetAfterNextNode(*route, route->index);
    SetBeforePrevNode(*route, route->index);
    AttentionRoad();
    route->index += 1;
    if (route->index < static_cast<int>(route->nodes.size())) {
        FindItem();
        SoundMove(50);
        SoundCry();
        SetNextNode(RouteNode(route->index));
        SetContentsRotate(node.get());
        if (Hole* nx = next_node.get()) {
            nx->Enter(this);
            const int a = topology->Angle(node->id, nx->id);
            SetScale(a, nx, after_next_next_node.get());
            ForceRotateHorizontal(a, nx->MPos());
        }
        Hole* reached = node.get();
        if (mode == Mode::Free && reached && reached->can_free_stop && !reached->IsBranch() && Utils::ProbabilityOf(10))
            SetStay(1, 2);
        HelpNearestNode();
    } else {
        ClearRoute();
        SetBodyRotate(node.get(), next_node.get(), prev_node.get());
        SetNextNode(node.get());
        if (IsGroundOrIndoor(node.get())) CleanupParts();
        SetBehaviourOnMove();
        if (explore.purpose == Explore::Purpose::None && mode == Mode::Free) {
            SetPoint(false, {});
            UnsetSituation();
        }
    }
    SetInvasion();
    DataFlush();
    SetMap();
}

void Mole::OnArrived() {
    Hole* n = node.get();
    if (!n) return;
    n->Arrived(this);
    Hindrance::Type release = Hindrance::Type::None;
    if (auto* g = dynamic_cast<Ground*>(n)) release = g->release_map_hindrance;
    else if (auto* in = dynamic_cast<Indoor*>(n)) release = in->release_map_hindrance;
    const int ri = static_cast<int>(release);
    if (release != Hindrance::Type::None && data && ri >= 0 && ri < Data::HindranceCount &&
        !data->map_hindrances[static_cast<size_t>(ri)]) {
        data->SetMapHindrance(release);
    } else if (auto* mc = dynamic_cast<MolehillConnect*>(n); mc && mode == Mode::GoToUnderground) {
        Topology* t = topology.get();
        for (auto& e : mc->edges) {
            auto* mh = t ? dynamic_cast<Molehill*>(t->GetNode(e.id)) : nullptr;
            if (mh) mh->SetLidEnabled(true);
        }
    }
    MoleTopology::MonitorHindrance(topology.get());
}

void Mole::SetBehaviourOnMove() {
    Topology* t = topology.get();
    switch (mode) {
        case Mode::Exploring:
            UnsetSituation();
            DoDigAfterMoved(true);
            break;
        case Mode::CreateEntranceUnderground: {
            Molehill* mh = prepare_molehill.get();
            if (!mh || !t) {
                ClearDig();
                break;
            }
            t->OpenMolehill(mh->id, Molehill::OpenSpeed::Normal);
            MoleTopology::ReadSampleMolehillHole(t, mh);
            Hole* connect = mh->connect ? static_cast<Hole*>(mh->connect.get()) : nullptr;
            if (connect && SetMove(connect->id, mh->MPos())) mode = Mode::GoToUnderground;
            else ClearDig();
            break;
        }
        case Mode::GoToUnderground: {
            Hole* sample = MoleTopology::GetSample(t);
            Hole* here = node.get();
            if (!sample || !here) {
                ClearDig();
                break;
            }
            explore.Set(sample->MPos(), Explore::Purpose::None);
            if (!SetDigging(here->MPos(), sample->MPos(), GetAngle(here->transform()), GetAngle(sample->transform())))
                ClearDig();
            break;
        }
        case Mode::CreateEntranceGround: DoDigAfterMoved(false); break;
        case Mode::EnterIndoor:
            if (!IsIndoor(node.get())) {
                DoDigAfterMoved(true);
                break;
            }
            [[fallthrough]];
        case Mode::ExitIndoor:
            EndErrandDeter();
            mode = Mode::Free;
            SetStay(1, 2);
            break;
        default:
            SetStay(3, 5);
            HelpParameterOrBonus();
            break;
    }
    UnlockMap();
    FindItem();
    FindWarp();
}

void Mole::ClearDig() {
    DropErrand();
    SetPoint(false, {});
    UnsetSituation();
    called_pos = {};
    Item::current = Item::Type::None;
    ClearRoute();
    explore.Clear();
    mode = Mode::Free;
    SetStay(1, 3);
}

void Mole::DropErrand() {
    EndErrandDeter();
    if (Molehill* mh = prepare_molehill.get()) {
        Topology* t = topology.get();
        Topology::NodeUnit* unit = t && mh->entrance ? t->Get(mh->entrance->id) : nullptr;
        MoleTopology::UnsetEntranceCandicate(t, unit, mh);
    }
    prepare_molehill = nullptr;
}

void Mole::EndErrandDeter() {
    if (!deter_owned) return;
    deter_owned = false;
    Data::SetDeter(false);
}

void Mole::DataFlush() {
    if (mode == Mode::Free) Data::Flush();
}

int Mole::GetAngle(engine::Object* t) const {
    if (!t) return 0;
    return static_cast<int>(std::fmod(t->localEulerZ() + 360.0f, 360.0f));
}

// ---- Errands -------------------------------------------------------------------------

bool Mole::TargetNode(int node_id) {
    if (!CanMove() || (node && node_id == node->id)) return false;
    Topology* t = topology.get();
    Topology::NodeUnit* unit = t ? t->Get(node_id) : nullptr;
    if (!unit) {
        SetPoint(false, {});
        called_pos = {};
        return false;
    }
    ForceStop();
    explore.Clear();
    if (!SetMove(node_id, unit->pos())) {
        Utils::Warning("孤立ノード : " + Num(node_id));
        MoleTopology::RemoveHoleAll(t, node_id, true);
        return false;
    }
    SetPoint(true, GetPointPos(unit->pos(), node_id));
    called_pos = {};
    return true;
}

void Mole::TargetItem(Item::Type type, engine::Vec2 pos) {
    if (!CanMove() || !data || data->status.stomach < 1) return;
    ForceStop();
    explore.Clear();
    Item::current = type;
    int id = SetExploreItem(false);
    if (SetMove(id, pos)) {
        SetPoint(true, pos);
        SetSituation(TextAsset::Situation::SelectDigNode, id);
        called_pos = {};
        Utils::Warning(std::string("Find item : ") + Item::TypeName(type) + " " + Num(explore.start_node_id));
    } else {
        Utils::Warning("孤立ノード: " + Num(id));
        MoleTopology::RemoveHoleAll(topology.get(), id, true);
        Item::current = Item::Type::None;
    }
}

int Mole::SetExploreItem(bool) {
    mode = Mode::Exploring;
    Topology* t = topology.get();
    engine::Vec2 p = MoleTopology::GetItemPos(t, Item::current);
    explore.Set(p, Explore::Purpose::Item);
    int id = t ? t->SelectNearestNode(p, false) : -1;
    if (id != -1) {
        explore.SetStartPos(id, t->GetNodePos(id));
        SetSituation(TextAsset::Situation::SelectDigNode, id);
    }
    return id;
}

bool Mole::TargetDig(engine::Vec2 pos) {
    if (!CanMove() || !data || data->status.stomach < 1) return false;
    ForceStop();
    Topology* t = topology.get();
    int id = t ? t->SelectNearestNode(pos, false) : -1;
    if (id == -1 || rotate != Rotate::None) {
        Utils::Warning("Not find digging node.");
        return false;
    }
    explore.Clear();
    if (StartDig(pos, id, Explore::Purpose::Guide)) {
        SetSituation(TextAsset::Situation::SelectDigNode, id);
        return true;
    }
    Utils::Warning("孤立ノード: " + Num(id));
    MoleTopology::RemoveHoleAll(t, id, true);
    return false;
}

bool Mole::StartDig(engine::Vec2 pos, int start_node_id, Explore::Purpose purpose) {
    const Mode before = mode;
    mode = Mode::Exploring;
    SetStay(0, 0);
    if (!SetMove(start_node_id, node ? node->MPos() : LocalPos())) {
        mode = before;
        return false;
    }
    SetPoint(true, pos);
    explore.Set(pos, purpose);
    explore.SetStartPos(start_node_id, topology ? topology->GetNodePos(start_node_id) : engine::Vec2{});
    called_pos = {};
    return true;
}

bool Mole::TargetEntranceUnderground(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate) {
    if (!CanMove() || !data || data->status.stomach < 1 || !entrance_candicate) return false;
    Topology* t = topology.get();
    Hole* here = node.get();
    if (!t || !here) return false;
    ForceStop();
    explore.Clear();
    prepare_molehill = MoleTopology::SelectEntranceCandicate(t, entrance_candicate);
    mode = Mode::CreateEntranceUnderground;
    auto r = t->GetRoute(here->id, entrance_candicate->id());
    const int cand = entrance_candicate->id();
    if (Molehill* mh = prepare_molehill.get()) {
        if (here->id == cand) {
            Utils::Warning("same : " + Num(here->id) + " -> " + Num(cand) + " " + PosText(here->MPos()));
            t->OpenMolehill(mh->id, Molehill::OpenSpeed::Early);
            Utils::SetPosition(transform(), here->MPos());
            SetNextNode(mh);
        } else if (here->IsNeighbor(cand)) {
            Utils::Warning("next: " + Num(here->id) + " -> " + Num(cand));
            t->OpenMolehill(mh->id, Molehill::OpenSpeed::Early);
        }
    }
    // An unreachable spot gives an empty route and no node before it.
    Hole* before = prepare_molehill ? t->GetOneBeforeNode(*r) : nullptr;
    const int id = before ? before->id : -1;
    if (before && SetMove(id, pos)) {
        engine::Vec2 q = GetPointPos(pos, id);
        SetPoint(true, q);
        called_pos = q;
        Data::SetDeter(true);
        deter_owned = true;
        if (!data->IsAcheved(Data::Key::HelpOper)) Finger::Dispose();
        return true;
    }
    Utils::Warning("孤立ノード: " + Num(id));
    if (id != -1) MoleTopology::RemoveHoleAll(t, id, true);
    mode = Mode::Free;
    MoleTopology::UnsetEntranceCandicate(t, entrance_candicate, prepare_molehill.get());
    prepare_molehill = nullptr;
    return false;
}

bool Mole::TargetEntranceGround(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate) {
    if (!CanMove() || !data || data->status.stomach < 1 || !entrance_candicate) return false;
    Topology* t = topology.get();
    if (!t) return false;
    ForceStop();
    explore.SetPurpose(Explore::Purpose::GoGround);
    engine::Vec2 c = entrance_candicate->pos();
    int id = t->SelectNearestNode({c.x, c.y - 2.0f}, false);
    explore.SetPurpose(Explore::Purpose::None);
    if (id == -1) {
        Utils::Warning("Not find digging node. " + Num(id) + " " + RotateName(rotate));
        return false;
    }
    Utils::Warning("TargetEntranceGround : " + Num(id));
    explore.Clear();
    if (!StartDig(pos, id, Explore::Purpose::GoGround)) {
        Utils::Warning("孤立ノード: " + Num(id));
        MoleTopology::RemoveHoleAll(t, id, true);
        return false;
    }
    prepare_molehill = MoleTopology::SelectEntranceCandicate(t, entrance_candicate);
    if (!prepare_molehill) {
        // No way out up there: the dig toward the surface is not started.
        Utils::Warning("TargetEntranceGround : no molehill at " + Num(entrance_candicate->id()));
        ClearDig();
        return false;
    }
    SetPoint(true, pos);
    SetSituation(TextAsset::Situation::SelectDigNode, id);
    Data::SetDeter(true);
    deter_owned = true;
    mode = Mode::CreateEntranceGround;
    MoleTopology::ReadSampleMolehillHole(t, prepare_molehill.get());
    called_pos = explore.destination;
    if (Hole* sample = MoleTopology::GetSample(t)) explore.Set(sample->MPos(), Explore::Purpose::GoGround);
    return true;
}

bool Mole::TargetEnterIndoor(engine::Vec2 pos, Indoor* indoor) {
    if (!CanMove() || !data || data->status.stomach < 1) return false;
    Topology* t = topology.get();
    if (!t) return false;
    ForceStop();
    explore.Clear();
    int id = t->SelectNearestNodeIndoor(pos, 2.0f);
    // Only a passage is joined; from anything else the mole digs.
    if (id != -1 && !CanJoinIndoor(id)) id = -1;
    if (id != -1) {
        Utils::Warning("EnterIndoor : target=" + PosText(pos) + ", find nearest node=" + Num(id));
        mode = Mode::EnterIndoor;
        if (!JoinIndoor(t->GetNode(id), indoor, pos)) {
            mode = Mode::Free;
            return false;
        }
        return true;
    }
    mode = Mode::EnterIndoor;
    id = t->SelectNearestNode(pos, true);
    Utils::Warning("EnterIndoor : target=" + PosText(pos) + " " + Num(id));
    if (id == -1) {
        Utils::Warning("Not find digging node.");
        return false;
    }
    explore.Clear();
    if (!StartDig(pos, id, Explore::Purpose::EnterIndoor)) return false;
    SetSituation(TextAsset::Situation::SelectDigNode, id);
    mode = Mode::EnterIndoor;
    Data::SetDeter(true);
    deter_owned = true;
    connect_indoor = indoor;
    return true;
}

bool Mole::TargetExitIndoor(int node_id) {
    if (!CanMove()) return false;
    ForceStop();
    const bool was_owned = deter_owned;
    const bool was_deter = Data::IsDeter();
    Data::SetDeter(true);
    deter_owned = true;
    if (!TargetNode(node_id)) {
        // Back to how the writes were before this errand.
        deter_owned = was_owned;
        if (!was_deter) Data::SetDeter(false);
        return false;
    }
    mode = Mode::ExitIndoor;
    return true;
}

bool Mole::TargetEscalator(int node_id) {
    if (!TargetNode(node_id)) return false;
    PauseBody();
    escalator = true;
    return true;
}

// ---- Digging ------------------------------------------------------------------------

bool Mole::StartSegment(engine::Vec2 test_pos, const std::function<void(Hole*)>& start) {
    Topology* t = topology.get();
    if (!t) return false;
    int level = 0;
    float top = 0.0f;
    if (!t->CanDig(test_pos, level, top)) {
        if (!Common::Method::ExistMsg() && !Common::IrisOut::Exist() && !UISleeping::IsActive()) {
            MoleParts* beak = Parts(PT::Beak);
            const float x = beak ? beak->Mpos().x : LocalPos().x;
            ErrorMsg::ShowDigging({x, top - 0.8f}, level);
        }
        return false;
    }
    // No free id: no new node.
    if (!t->area_data || t->area_data->unused.empty()) {
        Utils::Warning("Not enough node ids to dig.");
        return false;
    }
    Hole* h = t->CreateNode(Node::Type::Passage, -1);
    if (!h) return false;
    digging_node = h;
    start(h);
    SetDiggingPose();
    state = State::Digging;
    return true;
}

bool Mole::SetDigging(Hole* current, Hole* prev) {
    SetClothes();
    Topology* t = topology.get();
    if (!current || !t) return false;
    if (!prev) prev = current;
    const bool joined = current->edges.size() >= 2;
    int a;
    if (current->branch == Data::Branch::Original && joined) {
        a = Node::Angle(prev, current);
    } else if (current->branch == Data::Branch::Deived && joined) {
        Topology::NodeUnit* u = t->Get(current->id);
        a = u ? u->data->angle : GetAngle(current->transform());
    } else if (prev == current) {
        const engine::Vec2 here = current->MPos();
        const float to_dst = Utils::GetAngle(V3(here), V3(explore.destination));
        const engine::Vec2 p = Utils::GetTargetPos(V3(here), 0.5f, to_dst);
        a = static_cast<int>(Utils::GetAngle(V3(here), V3(p)));
        // Out of a molehill's bottom the tunnel points downward.
        if (t->GetEdgeNode(current, Node::Type::MolehillConnect))
            a = static_cast<int>(static_cast<float>(a) * 0.3f + 189.0f);
    } else {
        a = Node::Angle(prev, current);
    }
    Hole::Meta meta;
    if (!Hole::GetDiggingMeta(current, a, explore, t, meta)) {
        Utils::Warning("Error : ");
        return false;
    }
    const engine::Vec2 test = Utils::GetTargetPos(V3(meta.target_pos), 1.0f, static_cast<float>(meta.target_angle));
    engine::Handle<Hole> from(current);
    return StartSegment(test, [&](Hole* h) { h->SetDigging(meta, from.get(), t); });
}

bool Mole::SetDigging(engine::Vec2 from, engine::Vec2 to, int from_angle, int to_angle) {
    Topology* t = topology.get();
    if (!t) return false;
    const engine::Vec2 test = Utils::GetTargetPos(V3(to), 1.0f, static_cast<float>(to_angle));
    const bool ok = StartSegment(test, [&](Hole* h) { h->SetDigging(from, to, from_angle, to_angle, t); });
    if (ok) SetClothes();
    else Utils::Warning("Not enough Lv : " + Num(data ? data->ability.nail : 0));
    return ok;
}

bool Mole::OnDigging() {
    FindAcorn();
    if (data && UIStomach::IsEnabled() && !prepare_molehill) {
        const float time = data->status.stomach_time + Manager::DeltaTime();
        if (time >= data->ability.GetPowerTime()) {
            data->SetStomachTime(0.0f);
            SoundCry();
            if (data->status.bonus != Bonus::Type::Larva) {
                if (UIStomach* gauge = UI::GetStomach()) gauge->SetStomach(data->status.stomach, -1);
                data->DelStomach(1);
            }
        } else {
            data->SetStomachTime(time);
        }
    }
    SetBodyRotate(node.get(), digging_node.get(), prev_node.get());
    Hole* dn = digging_node.get();
    if (!dn || !explore.IsEnabled()) {
        ClearDig();
        return true;
    }
    bool result = false;
    if (!MoveTowards(dn->MPos(), 0.01f)) {
        dn->Digging(topology ? topology->LocalPos(this) : LocalPos());
    } else {
        MoleTopology::MonitorHindrance(topology.get());
        Hindrance::ReleaseMapHindrance(dn->MPos());
        SetScale(Node::Angle(node.get(), dn), dn, nullptr);
        OnCompletedDigging();
        SetNode(dn);
        digging_node = nullptr;
        SetContentsRotate(dn);
        next_node = dn;
        after_next_node = dn;
        after_next_next_node = dn;
        before_prev_node = prev_node;
        if (data) {
            data->SetNextNode(dn->id);
            data->SetAfterNextNode(dn->id);
            data->SetAfterNextNextNode(dn->id);
            data->SetBeforePrevNode(prev_node ? prev_node->id : dn->id);
        }
        DataFlush();
        SetBehaviourOnDigging();
        DataFlush();
        result = true;
    }
    if (explore.purpose != Explore::Purpose::Item) {
        FindItem();
        FindWarp();
    }
    SetMap();
    return result;
}

void Mole::OnCompletedDigging() {
    Hole* dn = digging_node.get();
    Hole* here = node.get();
    Topology* t = topology.get();
    if (!dn || !t) return;
    dn->RemoveShortNode();
    if (mode != Mode::GoToUnderground) {
        dn->OnCompleted(here, true);
    } else if (MoleTopology::GetSample(t)) {
        MoleTopology::RemoveSampleTop(t);
        dn->OnCompleted(here, true);
    }
    if (here && data)
        if (Topology::NodeUnit* u = t->Get(here->id)) {
            here->CopyTo(*u->data);
            data->SetNode(t->area, *u->data);
        }
}

void Mole::FinishDig(int min, int max) {
    mode = Mode::Free;
    explore.Clear();
    SetStay(min, max);
    SetPoint(false, {});
    UnsetSituation();
}

void Mole::SetBehaviourOnDigging() {
    Topology* t = topology.get();
    Hole* n = node.get();
    if (!t || !n) return;
    MoleTopology::Flush(t);
    if (n->branch != Data::Branch::None) t->ClearRoute();
    const engine::Vec2 dst = explore.destination;
    switch (mode) {
        case Mode::EnterIndoor:
            if (engine::Vec2::Distance(LocalPos(), dst) <= 2.0f) {
                Indoor* indoor = connect_indoor.get();
                // The deferred writes last until the walk inside ends.
                const bool owned = deter_owned;
                deter_owned = false;
                ClearDig();
                deter_owned = owned;
                const bool walking = indoor && JoinIndoor(n, indoor, indoor->MPos());
                connect_indoor = nullptr;
                if (!walking) {
                    EndErrandDeter();
                    break;  // stays Free where it stands
                }
            } else {
                SetDigging(n, prev_node.get());
            }
            mode = Mode::EnterIndoor;
            break;
        case Mode::GoToGround: {
            mode = Mode::Free;
            explore.Clear();
            Molehill* mh = prepare_molehill.get();
            Hole* connect = mh && mh->connect ? static_cast<Hole*>(mh->connect.get()) : nullptr;
            if (connect) {
                n->AddEdge(connect);
                connect->AddEdge(n);
                for (Hole* h : {n, connect})
                    if (Topology::NodeUnit* u = t->Get(h->id)) {
                        h->CopyTo(*u->data);
                        Data::SetNodeData(t->area, *u->data);
                    }
                t->ClearRoute();
            }
            prepare_molehill = nullptr;
            if (Topology::NodeUnit* g = t->GetNearesGround(called_pos)) SetMove(g->id(), g->pos());
            explore.Clear();
            SetPoint(false, {});
            UnsetSituation();
            called_pos = {};
            deter_owned = false;
            Data::SetDeter(false);
            DataFlush();
            break;
        }
        case Mode::GoToUnderground:
            if (Hole* sample = MoleTopology::GetSample(t)) {
                SetDigging(n->MPos(), sample->MPos(), GetAngle(n->transform()), GetAngle(sample->transform()));
            } else {
                mode = Mode::Free;
                explore.Clear();
                const engine::Vec2 goal = called_pos;
                StartDig(goal, n->id, Explore::Purpose::GoUnderground);
                called_pos = {};
                prepare_molehill = nullptr;
                deter_owned = false;
                Data::SetDeter(false);
                DataFlush();
            }
            break;
        default: {
            const Explore::Purpose p = explore.purpose;
            const bool arrived = explore.IsArrived(n->MPos());
            const bool near = engine::Vec2::Distance(LocalPos(), dst) <= 1.5f;
            if (arrived) {
                if (p == Explore::Purpose::Guide || p == Explore::Purpose::GoUnderground ||
                    p == Explore::Purpose::GoGround) {
                    FinishDig(2, 4);
                    HelpParameterOrBonus();
                } else if (p == Explore::Purpose::Item && Item::current != Item::Type::None) {
                    MoleTopology::FoundItem(t, Item::current);
                    FinishDig(2, 4);
                }
            } else if (p == Explore::Purpose::Guide && near) {
                ClearRoute();
                FinishDig(2, 4);
            } else if (p == Explore::Purpose::GoUnderground && near) {
                ConnectDig();
                called_pos = {};
                ClearRoute();
                FinishDig(2, 4);
            } else if (p == Explore::Purpose::GoGround && near) {
                Hole* sample = MoleTopology::GetSample(t);
                if (Molehill* mh = prepare_molehill.get(); sample && mh) {
                    t->OpenMolehill(mh->id, Molehill::OpenSpeed::Normal);
                    mh->SetLidEnabled(false);
                    SetDigging(n->MPos(), sample->MPos(), GetAngle(n->transform()), GetAngle(sample->transform()));
                    MoleTopology::RemoveSampleTop(t);
                    t->ReleaseSample();
                    mode = Mode::GoToGround;
                }
            } else if (data && data->status.stomach != 0) {
                Hole* from = prev_node.get();
                const float dst_angle = from ? Utils::GetAngle(V3(from->MPos()), V3(dst)) : 0.0f;
                const int prev_angle = from ? t->Angle(from->id, n->id) : 0;
                const float d = Utils::DeltaAngle(dst_angle, static_cast<float>(prev_angle));
                if (d >= 80.0f) {
                    Utils::Warning("digged delta Error : delta=" + Num(static_cast<int>(d)) + ", mode=" +
                                   ModeName(mode) + ", purpose=" + Num(static_cast<int>(p)) + " : " +
                                   (prepare_molehill ? Num(prepare_molehill->id) : std::string("null")) +
                                   " .... dst_angle=" + Num(static_cast<int>(dst_angle)) +
                                   ", prev_angle=" + Num(prev_angle));
                    DropErrand();
                    FinishDig(1, 3);
                    Item::current = Item::Type::None;
                } else if (!SetDigging(n, from)) {
                    ClearDig();
                }
            } else {
                FinishDig(2, 5);
            }
            break;
        }
    }
    SetInvasion();
    UnlockMap();
    if (data && !data->IsAcheved(Data::Key::HelpOper) && !Common::Message::IsOpen()) {
        Finger::Dispose();
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Operation), {0.0f, -2.5f}, [] {
            Common::Method::SetAchieved(Data::Key::HelpOper);
            Mole::Resume();
        });
        Mole::Pause();
    }
}

void Mole::DoDigAfterMoved(bool chk_approach) {
    Topology* t = topology.get();
    Hole* n = node.get();
    Topology::NodeUnit* u = t && n ? t->Get(n->id) : nullptr;
    if (!u) {
        ClearDig();
        return;
    }
    const Data::NodeData* r = u->data;
    const engine::Vec2 dst = explore.GetDestination(t);
    const float to = Utils::GetAngle(V3(r->pos), V3(dst));
    const float stored = static_cast<float>(r->angle);
    const float d1 = Utils::DeltaAngle(to, stored);
    const float d2 = Utils::DeltaAngle(to, Utils::GetTurnAngle(stored));
    const bool off = d1 > static_cast<float>(BranchDelta) && d2 > static_cast<float>(BranchDelta);
    if (r->branch != Data::Branch::Original && r->cardinal_node != r->id && (r->edges.size() > 1 || off) &&
        r->pos.y <= -2.0f) {
        if (n->id == explore.start_node_id) {
            SetBranch(chk_approach);
            return;
        }
        Hole* from = r->cardinal_node != -1 ? t->GetNode(r->cardinal_node) : nullptr;
        if (!SetDigging(n, from ? from : prev_node.get())) ClearDig();
        return;
    }
    if (!SetDigging(n, prev_node.get())) {
        ClearDig();
        Utils::Warning("failure continued node.");
        ClearDig();
    }
}

bool Mole::SetBranch(bool chk_approach) {
    Topology* t = topology.get();
    Hole* n = node.get();
    if (!t || !n) return false;
    engine::Vec2 A, B;
    float travel;
    if (!prev_node || prev_node->id == n->id) {
        A = prev_pos;
        B = LocalPos();
        travel = Utils::GetAngle(V3(A * 1000.0f), V3(B * 1000.0f));
        Utils::Warning("SetBranch : no previous node " + PosText(A) + " -> " + PosText(B) + " angle=" +
                       Num(static_cast<int>(travel)));
    } else {
        A = prev_node->MPos();
        B = n->MPos();
        travel = Utils::GetAngle(V3(A), V3(B));
    }
    const bool left = Utils::WhichSegmentExists(A, B, explore.destination) == Utils::Segment::L;
    const int branch_angle = static_cast<int>(travel) + (left ? 90 : -90);
    const engine::Vec2 target = Utils::GetTargetPos(V3(n->MPos()), 1.0f, static_cast<float>(branch_angle));
    engine::Vec2 obstacle_pos;
    if (ChkObstacles(n->MPos(), target, obstacle_pos)) {
        ErrorMsg::ShowObstacle(obstacle_pos);
        ClearDig();
        return false;
    }
    if (mode == Mode::EnterIndoor || !chk_approach || !t->ChkApproach(target, n)) {
        // A branch that cannot start ends the errand, or the mole would retry it forever.
        if (SetBranchDigging(n, branch_angle, target)) return true;
    }
    ClearDig();
    return false;
}

namespace {
void LinkBoth(Hole* a, Hole* b) {
    a->AddEdge(b);
    b->AddEdge(a);
}
}  // namespace

bool Mole::SetBranchDigging(Hole* branch, int branch_angle, engine::Vec2 branch_pos) {
    Topology* t = topology.get();
    if (!t || !branch) return false;
    if (!SetDigging(branch->MPos(), branch_pos, branch_angle, branch_angle)) return false;
    Hole* d = digging_node.get();
    if (!d) return false;
    d->branch = branch->cardinal_node != branch->id ? Data::Branch::Deived : Data::Branch::Original;
    d->SetShortNode();
    SetPartsRotate(PT::Head, 40.0f);
    branch->can_free_stop = false;
    t->RemoveFreeStopNode(branch->id);
    d->cardinal_node = branch->id;
    branch->cardinal_node = branch->id;
    const std::vector<Node::Edge> neighbours = branch->edges;
    for (const Node::Edge& e : neighbours) {
        Hole* m = e.node ? e.node.get() : t->GetNode(e.id);
        if (!m) continue;
        if (m->branch == Data::Branch::Deived) {
            LinkBoth(d, m);
        } else if (m->branch == Data::Branch::None) {
            LinkBoth(d, m);
            m->branch = Data::Branch::Original;
            m->cardinal_node = branch->id;
        }
        t->SaveNode(m);
    }
    LinkBoth(d, branch);
    const engine::Vec3 cur = contents ? contents->localScale() : ScaleR;
    const engine::Vec3 s = DecideScaleForCurve(cur, GetAngle(), static_cast<int>(Utils::GetAngle(V3(branch->MPos()), V3(branch_pos))));
    after_scale = s;
    if (s.y != cur.y && !IsIndoor(branch)) rotate = Rotate::Vertical;
    return true;
}

void Mole::ConnectDig() {
    Topology* t = topology.get();
    Hole* x = node.get();
    if (!t || !x) return;
    const engine::Vec2 xp = x->MPos();
    Topology::NodeUnit* best = nullptr;
    float best_dis = 0.0f;
    for (auto& [id, unit] : t->nodes) {
        if (id == x->id || x->ExistEdge(id)) continue;
        const float d = engine::Vec2::Distance(unit->pos(), xp);
        if (d >= 1.5f) continue;
        if (!best || d < best_dis) {
            best = unit.get();
            best_dis = d;
        }
    }
    if (!best) return;
    Utils::Warning("connectDig");
    const int c = best->id();
    const std::vector<int> neighbours = best->data->edges;
    for (int e : neighbours) {
        Hole* m = t->GetNode(e);
        if (!m) continue;
        m->can_free_stop = false;
        LinkBoth(m, x);
        m->branch = Data::Branch::Original;
        m->cardinal_node = c;
        t->SaveNode(m);
        x->branch = Data::Branch::Deived;
        x->cardinal_node = c;
    }
    if (Hole* cn = best->node.get()) {
        cn->cardinal_node = c;
        t->SaveNode(cn);
    } else {
        best->data->cardinal_node = c;
        Data::SetNodeData(t->area, *best->data);
    }
    t->SaveNode(x);
    t->ClearRoute();
}

bool Mole::ChkObstacles(engine::Vec2 start_pos, engine::Vec2 target_pos, engine::Vec2& nearest_pos) {
    nearest_pos = {};
    if (mode == Mode::EnterIndoor) return false;
    Topology* t = topology.get();
    if (!t) return false;
    const float a = Utils::GetAngle(V3(start_pos), V3(target_pos));
    circle = Utils::Circle(Utils::GetTargetPos(V3(LocalPos()), 1.0f, a), 1.5f);
    return t->IsOverlapObstacles(circle, nearest_pos);
}

// ---- Body rig ---------------------------------------------------------------------------

MoleParts* Mole::Parts(MoleParts::Type t) const {
    const int i = static_cast<int>(t);
    if (i < 0 || i >= static_cast<int>(mole_parts.size())) return nullptr;
    MoleParts* p = mole_parts[static_cast<size_t>(i)];
    return p && p->type == t ? p : nullptr;
}

void Mole::Play(MoleParts::Type t, MoleParts::Motion::Type m, float speed, float normalized_time) {
    if (MoleParts* p = Parts(t)) p->Play(m, speed, normalized_time);
}

void Mole::SetBodyAngle(float z) { transform()->SetLocalEulerZ(z); }

void Mole::CleanupParts() {
    for (MoleParts* p : mole_parts) p->Cleanup();
}

void Mole::SetPartsRotate(MoleParts::Type t, float angle) {
    MoleParts* p = Parts(t);
    if (!p) return;
    if (t == PT::Head && angle < -25.0f) angle = -25.0f;
    if (t == PT::Waist && angle > 30.0f) angle = 30.0f;
    p->transform()->SetLocalEulerZ(angle);
}

void Mole::SetContentsRotate(Hole* h) {
    if (!h || !contents) return;
    const int a = GetAngle();
    contents->SetLocalEulerZ(a >= 90 && a <= 270 ? h->contents_rotate_z : -h->contents_rotate_z);
}

bool Mole::IsVerticalAngle(float angle) {
    return std::fabs(SignedDelta(angle, 90.0f)) < 5.0f || std::fabs(SignedDelta(angle, 270.0f)) < 5.0f;
}

float Mole::GetNodePer(Node* next) const {
    Hole* cur = node.get();
    if (!cur || !next) return 1.0f;
    const float d = engine::Vec2::Distance(cur->MPos(), next->MPos());
    if (d == 0.0f) return 1.0f;
    return std::min(1.0f, engine::Vec2::Distance(LocalPos(), next->MPos()) / d);
}

void Mole::SetBodyRotate(Node* current, Node* next, Node* prev) {
    if (!next || !current || next->id == current->id) return;
    const float per = GetNodePer(next);
    const float a = static_cast<float>(Node::Angle(current, next));
    const float b = static_cast<float>(GetAngle());
    const float d = std::trunc(SignedDelta(b, a));
    SetBodyAngle(per * b + (1.0f - per) * (b + d));
    if (!after_next_next_node) Utils::Warning("after_next_node is null");
    const bool surface = IsGroundOrIndoor(node.get());
    const float head_min = surface ? -15.0f : -28.0f, head_max = surface ? 10.0f : 40.0f;
    const float waist_min = surface ? -15.0f : -60.0f, waist_max = -10.0f;
    SetRotate(Parts(PT::Head), current, after_next_node.get(), after_next_next_node.get(), per, head_min, head_max);
    SetRotate(Parts(PT::Waist), before_prev_node.get(), prev, current, per, waist_min, waist_max);
}

void Mole::SetRotate(MoleParts* parts, Node* prev, Node* current, Node* next, float per, float min, float max) {
    if (!parts || !current || !next) return;
    if (current->id != next->id && (!prev || current->id != prev->id)) {
        const float a = static_cast<float>(Node::Angle(current, next));
        const float b = prev ? std::trunc(Utils::GetAngle(V3(prev->MPos()), V3(current->MPos()))) : a;
        const float d = std::trunc(SignedDelta(b, a));
        parts->transform()->SetEulerZ(b * per + (1.0f - per) * (b + d));
    }
    MoleParts* body = Parts(PT::Body);
    const float body_angle = body ? static_cast<float>(GetAngle(body->transform())) : 0.0f;
    const float r = SignedDelta(static_cast<float>(GetAngle(parts->transform())), body_angle);
    if (parts->type == PT::Head && !IsIndoor(node.get())) {
        const float off = r > max * 0.5f ? r * 0.01f : 0.0f;
        if (MoleParts* l = Parts(PT::Arm_L)) l->SetOffsetY(off);
        if (MoleParts* rr = Parts(PT::Arm_R)) rr->SetOffsetY(off);
    }
    if (r < min) SetPartsRotate(parts->type, -min);
    else if (r > max) SetPartsRotate(parts->type, -max);
}

bool Mole::SetScale(int angle, Node* next, Node* after_next) {
    Topology* t = topology.get();
    const engine::Vec3 cur = contents ? contents->localScale() : ScaleR;
    const int a = next && after_next && t ? t->Angle(next->id, after_next->id) : -1;
    if (next && after_next && after_next->id != next->id && !IsVerticalAngle(static_cast<float>(a)) &&
        next->MPos().y < after_next->MPos().y)
        angle = a;
    engine::Vec3 s;
    if (!IsVerticalAngle(static_cast<float>(angle))) {
        s = angle >= 90 && angle <= 270 ? ScaleL : ScaleR;
    } else if (a == -1 || IsVerticalAngle(static_cast<float>(a))) {
        s = {-1.0f, cur.y, 1.0f};
    } else {
        s = a > 90 && a < 270 ? ScaleL : ScaleR;
    }
    Hole* here = node.get();
    if (s.y == cur.y && here && next && here->branch != Data::Branch::None && next->branch != Data::Branch::None &&
        after_next && after_next->id != here->id && t) {
        const int e = prev_node ? t->Angle(prev_node->id, here->id) : -1;
        int f = -1;
        if (here->cardinal_node == -1) here->branch = Data::Branch::None;
        else f = t->Angle(here->cardinal_node, after_next->id);
        if (e != -1) {
            engine::Vec3 c = DecideScaleForCurve(cur, e, f);
            if (c.y != s.y) {
                SetPartsRotate(PT::Head, 0.0f);
                SetPartsRotate(PT::Waist, 0.0f);
            }
            s = c;
        }
    }
    if (s.y != cur.y && here && !IsIndoor(here)) {
        prev_node = here;
        SetPartsRotate(PT::Head, 0.0f);
        SetPartsRotate(PT::Waist, 0.0f);
        rotate = Rotate::Vertical;
    }
    after_scale = s;
    const Dir before = dir;
    dir = s.y == 1.0f ? Dir::Right : Dir::Left;
    return dir != before;
}

engine::Vec3 Mole::DecideScaleForCurve(engine::Vec3 current, int angle, int next_angle) {
    auto norm = [](int v) { return ((v % 360) + 360) % 360; };
    const float delta = SignedDelta(static_cast<float>(norm(angle)), static_cast<float>(norm(next_angle)));
    if (current.y != ScaleL.y) return delta > 0.0f ? ScaleL : current;
    return delta < 0.0f ? ScaleR : current;
}

void Mole::ForceRotateHorizontal(int angle, engine::Vec2 next_pos) {
    Hole* here = node.get();
    if (rotate != Rotate::None || !here) return;
    if (engine::Vec2::Distance(next_pos, here->MPos()) < 0.1f) return;
    MoleParts* beak = Parts(PT::Beak);
    const engine::Vec2 beak_pos = beak ? beak->Mpos() : LocalPos();
    const float h = Utils::GetAngle(V3(LocalPos()), V3(beak_pos));
    const float t = Utils::GetAngle(V3(here->MPos()), V3(next_pos));
    if (Utils::DeltaAngle(h, t) > 90.0f) {
        rotate = Rotate::Horizontal;
        after_angle = angle;
        const engine::Vec3 s = contents ? contents->localScale() : ScaleR;
        after_scale = {s.x, -s.y, s.z};
    }
}

bool Mole::DoRotate(bool immediatly) {
    if (rotate == Rotate::None) return true;
    const size_t ri = static_cast<size_t>(rotate);
    float speed = Utils::Random(0.7f, RotateSpeedMax[ri]);
    if (immediatly) speed *= 30.0f;
    if (data && data->status.bonus == Bonus::Type::Almond) speed *= 2.0f;
    engine::Animation* a = anim.get();
    const std::string clip = AnimRotate[ri];
    if (!a) {
        // No turn clip: the turn is applied at once.
        if (after_angle != -1) SetBodyAngle(static_cast<float>(after_angle));
        after_angle = -1;
        if (contents) contents->SetLocalScale(after_scale);
        dir = after_scale.y == 1.0f ? Dir::Right : Dir::Left;
        rotate_on_stable = false;
        rotate_wrapped = false;
        rotate = Rotate::None;
        SetContentsRotate(node.get());
        SetClothes();
        CleanupParts();
        return true;
    }
    if (!a->enabled()) {
        a->SetEnabled(true);
        AnimationManager::Play(anim_data, clip, speed, 0.0f);
        rotate_on_stable = rotate == Rotate::Horizontal || Utils::Random(0, 2) == 0;
        SetClothes();
        SoundMove(99);
        return false;
    }
    if (a->IsPlaying(clip)) {
        const int body_item = data ? data->clothes.body : -1;
        const bool keep_width = !ClothesSprite("body", body_item, 0).empty() ||
                                Item::SkipRotateBodyScale.count(static_cast<Item::Type>(body_item)) > 0;
        MoleParts* body = Parts(PT::Body);
        if (rotate == Rotate::Horizontal && keep_width && body) {
            const float bx = body->transform()->localScale().x;
            const float inv = bx != 0.0f ? 1.0f / bx : 1.0f;
            for (auto* sr : {body_clothes.get(), body_clothes_rear.get()}) {
                if (!sr) continue;
                engine::Vec3 s = sr->transform()->localScale();
                sr->transform()->SetLocalScale({inv, s.y, s.z});
            }
        }
        return false;
    }
    if (rotate_wrapped) {
        Utils::Play(a, clip, 0.0f, 0.0f);
        a->Sample();
        AnimationManager::Stop(anim_data, 0.0f);
        a->SetEnabled(false);
        rotate_wrapped = false;
        rotate_on_stable = false;
        SetContentsRotate(node.get());
        rotate = Rotate::None;
        SetClothes();
        CleanupParts();
        return true;
    }
    if (after_angle != -1) {
        SetBodyAngle(static_cast<float>(after_angle));
        after_angle = -1;
    }
    if (contents) contents->SetLocalScale(after_scale);
    dir = after_scale.y == 1.0f ? Dir::Right : Dir::Left;
    SetContentsRotate(node.get());
    SetBodyRotate(node.get(), next_node.get(), prev_node.get());
    rotate_wrapped = true;
    AnimationManager::Play(anim_data, clip, -speed, rotate == Rotate::Vertical ? 0.9f : 0.95f);
    return false;
}

std::string Mole::ClothesSprite(const char* layer, int item, int rotate_index) {
    if (item < 0) return {};
    const std::map<int, int>* table = &Item::BodyClothes;
    const std::string l = layer;
    if (l == "head") table = &Item::HeadClothes;
    else if (l == "arm") table = &Item::ArmClothes;
    auto it = table->find(item);
    if (it == table->end()) return {};
    static std::shared_ptr<const engine::Json> sprites = engine::Content::LoadJson("sprites.json");
    auto has = [](const std::string& n) { return sprites && sprites->is_object() && sprites->contains(n); };
    const std::string plain = "clothes_" + l + "_" + std::to_string(it->second);
    if (rotate_index < 0) return has(plain) ? plain : std::string();
    const std::string frame = plain + "_r" + std::to_string(rotate_index);
    if (has(frame)) return frame;
    if (rotate_index == 1 && has(plain + "_r0")) return plain + "_r0";
    return has(plain) ? plain : std::string();
}

namespace {
void SetSprite(engine::SpriteRenderer* sr, const std::string& name) {
    if (!sr) return;
    sr->sprite = name;
    sr->visible = !name.empty();
}
}  // namespace

void Mole::SetClothes() {
    const int head = data ? data->clothes.head : -1;
    const int body = data ? data->clothes.body : -1;
    const int arm = data ? data->clothes.arm : -1;
    SetSprite(head_clothes.get(), ClothesSprite("head", head, -1));
    const std::string b = ClothesSprite("body", body, -1);
    SetSprite(body_clothes.get(), b);
    SetSprite(body_clothes_rear.get(), Item::HasRear(static_cast<Item::Type>(body)) ? b : std::string());
    SetSprite(hip_clothes.get(), ClothesSprite("hip", body, -1));
    SetSprite(stomach_clothes.get(), ClothesSprite("stomach", body, -1));
    SetSprite(foot_clothes.get(), ClothesSprite("foot", body, -1));
    SetSprite(arm_upper_clothes.get(), ClothesSprite("arm_upper", body, -1));
    const std::string a = ClothesSprite("arm", arm, -1);
    SetSprite(arm_clothes_L.get(), a);
    SetSprite(arm_clothes_R.get(), Item::HasArmR(static_cast<Item::Type>(arm)) ? a : std::string());
    if (auto* bc = body_clothes.get()) {
        bc->transform()->SetLocalScale({1, 1, 1});
        Utils::SetLocalPositionX(bc->transform(), 0.0f);
    }
    if (auto* br = body_clothes_rear.get()) br->transform()->SetLocalScale({1, 1, 1});
}

void Mole::SetRotateClothes(int index) {
    const int head = data ? data->clothes.head : -1;
    const int body = data ? data->clothes.body : -1;
    const int arm = data ? data->clothes.arm : -1;
    SetSprite(head_clothes.get(), ClothesSprite("head", head, 0));
    const std::string b = ClothesSprite("body", body, index);
    SetSprite(body_clothes.get(), b);
    SetSprite(body_clothes_rear.get(), Item::HasRear(static_cast<Item::Type>(body)) ? b : std::string());
    SetSprite(hip_clothes.get(), ClothesSprite("hip", body, index));
    SetSprite(stomach_clothes.get(), ClothesSprite("stomach", body, index));
    SetSprite(foot_clothes.get(), ClothesSprite("foot", body, index));
    SetSprite(arm_upper_clothes.get(), ClothesSprite("arm_upper", body, index));
    SetSprite(arm_clothes_L.get(), ClothesSprite("arm", arm, index));
    SetSprite(arm_clothes_R.get(),
              Item::HasArmR(static_cast<Item::Type>(arm)) ? ClothesSprite("arm", arm, -1) : std::string());
}

void Mole::SetDiggingPose() {
    Play(PT::Arm_L, MT::Digging, 1.0f, 0.0f);
    Play(PT::Arm_R, MT::Digging, 1.0f, 0.5f);
    Play(PT::Leg_L, MT::Move, 1.0f, 0.0f);
    Play(PT::Leg_R, MT::Move, 1.0f, 0.5f);
    Play(PT::Face, MT::Move, 1.0f, 0.0f);
    Play(PT::Eye, MT::Move, 1.0f, 0.0f);
    Play(PT::Hip, MT::Move, 1.0f, 0.0f);
    if (MoleParts* r = Parts(PT::Root)) r->Pause();
    SetPartsRotate(PT::Waist, 0.0f);
}

void Mole::SetSleeping() {
    for (PT t : {PT::Arm_L, PT::Arm_R, PT::Leg_L, PT::Leg_R})
        if (MoleParts* p = Parts(t)) p->Pause();
    Play(PT::Face, MT::Move, 1.0f, 0.0f);
    Play(PT::Eye, MT::Eating, 1.0f, 0.0f);
    Play(PT::Hip, MT::Move, 1.0f, 0.0f);
    Play(PT::Root, MT::Sleeping, 1.0f, 0.0f);
    SetClothes();
    state = State::Sleeping;
}

void Mole::PauseBody() {
    if (state == State::Stay) return;
    for (int t = 0; t < MoleParts::TypeCount; ++t) {
        MoleParts* p = Parts(static_cast<PT>(t));
        PauseParts[static_cast<size_t>(t)] = p && p->IsPlaying();
        if (PauseParts[static_cast<size_t>(t)]) p->Pause();
    }
    pause = true;
}

void Mole::ResumeBody() {
    if (state != State::Stay && !escalator) {
        for (int t = 0; t < MoleParts::TypeCount; ++t) {
            if (!PauseParts[static_cast<size_t>(t)]) continue;
            if (MoleParts* p = Parts(static_cast<PT>(t))) p->Resume();
            PauseParts[static_cast<size_t>(t)] = false;
        }
    }
    pause = false;
}

void Mole::Pause() {
    if (instance) instance->PauseBody();
}

void Mole::Resume() {
    if (instance) instance->ResumeBody();
}

// ---- Markers, hints and sounds -------------------------------------------------------------

void Mole::SetPoint(bool active, engine::Vec2 pos) {
    engine::Object* m = effect_target.get();
    if (!m) return;
    Show(m, active);
    engine::Vec3 here = transform()->localPosition();
    // The marker hangs under the mole; place it at pos in the mole's parent space.
    engine::Object* parent = transform()->parent();
    engine::Vec3 world = parent ? parent->TransformPoint({pos.x, pos.y, here.z}) : engine::Vec3{pos.x, pos.y, here.z};
    m->SetPosition(world);
}

bool Mole::HasPoint() const { return effect_target && effect_target->activeSelf(); }

engine::Vec2 Mole::GetPointPos(engine::Vec2 pos, int node_id) const {
    if (node_id == -1) return pos;
    Topology* t = topology.get();
    Topology::NodeUnit* u = t ? t->Get(node_id) : nullptr;
    if (u && u->type() == Node::Type::Ground) return {pos.x, pos.y - 0.7f};
    return pos;
}

engine::Vec2 Mole::GetTouchPos() {
    engine::Camera* cam = engine::Camera::main();
    engine::Vec2 s = engine::Input::pointerPosition();
    engine::Vec3 w = cam ? cam->ScreenToWorldPoint(s) : engine::Vec3{s.x, s.y, 0.0f};
    return Manager::ConvLocalPos(w.xy());
}

void Mole::SetTargetPredict() {
    engine::Object* target = effect_target.get();
    engine::Object* balloon = effect_speech_balloon.get();
    if (!target || !target->activeSelf() || !balloon) return;
    if (DisplayManager::IsFit(target, 10.0f, 15.0f)) {
        Show(balloon, false);
        return;
    }
    Show(balloon, true);
    engine::Vec3 mole_w = transform()->position();
    engine::Vec3 target_w = target->position();
    const float a = Utils::GetAngle(mole_w, target_w);
    balloon->SetLocalEulerZ(a);
    if (auto* inner = effect_speech_balloon_parts.get()) inner->SetLocalEulerZ(-a);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    const int w15 = w / 15, h17 = h / 17;
    const engine::Vec2 C = Manager::ConvLocalPos(
        cam->ScreenToWorldPoint({static_cast<float>(w15), static_cast<float>(h - h17)}).xy());
    const engine::Vec2 D = Manager::ConvLocalPos(
        cam->ScreenToWorldPoint({static_cast<float>(w - w15), static_cast<float>(h17) * 1.5f}).xy());
    const engine::Vec2 mole = Manager::ConvLocalPos(mole_w.xy());
    const engine::Vec2 B = Utils::GetTargetPos(V3(mole), 20.0f, a);
    engine::Vec2 p = B, hit;
    const engine::Vec2 edges[4][2] = {{{C.x, C.y}, {D.x, C.y}}, {{D.x, D.y}, {D.x, C.y}},
                                      {{D.x, D.y}, {C.x, D.y}}, {{C.x, C.y}, {C.x, D.y}}};
    for (auto& e : edges) {
        if (Utils::GetIntersect(mole, B, e[0], e[1], hit)) {
            p = hit;
            break;
        }
    }
    const engine::Vec2 world = Manager::ConvWorldPos(p);
    balloon->SetPosition({world.x, world.y, balloon->position().z});
}

void Mole::SetSituation(TextAsset::Situation situation, int node_id) {
    UISituation::Set(TextAsset::GetSituation(situation));
    engine::Object* via = effect_via.get();
    if (!via) return;
    if (!via->activeSelf()) {
        Show(via, true);
        Utils::StopCoroutine(this, via_pulse);
        via_pulse = StartCoroutine(Utils::ScallingRound(via, 1.0f, 1.2f, 0.01f, 0.05f, 1000, 0.0f, nullptr));
    }
    Topology* t = topology.get();
    Hole* n = t ? t->GetNode(node_id) : nullptr;
    engine::Vec2 pos = n ? n->MPos() : (t ? t->GetNodePos(node_id) : engine::Vec2{});
    engine::Object* parent = transform()->parent();
    engine::Vec3 world = parent ? parent->TransformPoint({pos.x, pos.y, 0.0f}) : engine::Vec3{pos.x, pos.y, 0.0f};
    via->SetPosition({world.x, world.y, via->position().z});
}

void Mole::UnsetSituation() {
    UISituation::Set("");
    Utils::StopCoroutine(this, via_pulse);
    Show(effect_via.get(), false);
}

void Mole::SetFinger() { Finger::Set({LocalPos().x, -1.0f}, transform()); }

void Mole::SoundMove(int per) {
    if (Utils::ProbabilityOf(per)) SoundManager::PlaySe(SoundManager::SeType::Move_0);
}

void Mole::SoundCry() {
    if (!data || data->settings.mole_sounds == Data::MoleSounds::Off) return;
    const int per = data->settings.mole_sounds == Data::MoleSounds::Many ? 30 : 5;
    Sound* voice = sounds[0].get();
    if (!Utils::ProbabilityOf(per) || !voice || voice->IsPlaying()) return;
    voice->Play(Utils::Random(0, 2) == 1 ? SoundManager::SeType::Mole_1 : SoundManager::SeType::Mole_0, false);
}

void Mole::SoundDigging() {
    if (pause) return;
    if (Sound* dig = sounds[1].get())
        dig->Play(Utils::Random(0, 2) == 1 ? SoundManager::SeType::Digging_1 : SoundManager::SeType::Digging_0, false);
    if (effect_dig[0] && !effect_dig[0]->isPlaying()) effect_dig[0]->Play();
    else if (effect_dig[1] && !effect_dig[1]->isPlaying()) effect_dig[1]->Play();
}

void Mole::FindClothesLayers() {
    engine::Object* c = contents.get();
    auto clothes = [c](const char* name) -> engine::SpriteRenderer* {
        engine::Object* o = c ? FindNamed(c, name) : nullptr;
        return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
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
}

// ---- Tunnel cap consent ------------------------------------------------------------------

bool Mole::IsAvailableRemoveNode(const Topology::NodeUnit* unit) const {
    if (!unit || ChkNode(node.get(), unit->id())) return false;
    if (unit->data->edges.empty()) return true;
    const int id = unit->id();
    if (ChkNode(prev_node.get(), id) || ChkNode(next_node.get(), id) || ChkNode(after_next_node.get(), id) ||
        ChkNode(after_next_next_node.get(), id) || ChkNode(before_prev_node.get(), id) ||
        ChkNode(prepare_molehill.get(), id))
        return false;
    if (id == explore.start_node_id || ExistRouteNode(id)) return false;
    if (unit->type() == Node::Type::MolehillConnect) {
        if (Hole* n = node.get(); n && (n->type == Node::Type::Entrance || n->type == Node::Type::Molehill))
            return false;
    }
    return true;
}

bool Mole::ChkNode(const Node* n, int node_id) { return n && n->id == node_id; }

bool Mole::IsAvailableRemoveNodeForce(const Topology::NodeUnit* unit) {
    if (!unit) return false;
    const int id = unit->id();
    if (ChkNode(node.get(), id)) {
        Utils::Warning("IsAvailableRemoveNodeForce Error: " + Num(id));
        return false;
    }
    if (ChkNode(prev_node.get(), id)) {
        prev_node = node;
        if (data) data->SetPrevNode(prev_node ? prev_node->id : -1);
    }
    if (ChkNode(next_node.get(), id)) SetNextNode(node.get());
    if (ChkNode(after_next_node.get(), id)) {
        after_next_node = next_node;
        if (data) data->SetAfterNextNode(after_next_node ? after_next_node->id : -1);
    }
    if (ChkNode(after_next_next_node.get(), id)) {
        after_next_next_node = after_next_node;
        if (data) data->SetAfterNextNextNode(after_next_next_node ? after_next_next_node->id : -1);
    }
    if (ChkNode(before_prev_node.get(), id)) {
        before_prev_node = prev_node;
        if (data) data->SetBeforePrevNode(before_prev_node ? before_prev_node->id : -1);
    }
    if (ExistRouteNode(id)) {
        ClearRoute();
        SetStay(0, 0);
    }
    return true;
}

// ---- Acorns --------------------------------------------------------------------------------

namespace {
// A message, the iris or the sleeping screen is up: no lesson opens now.
bool Blocked() { return Common::Method::ExistMsg() || Common::IrisOut::Exist() || UISleeping::IsActive(); }
}  // namespace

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
    Common::Message::reserved = true;
    Data* d = data;
    StartCoroutine(Utils::Delay(0.5f, [d]() {
        Common::Message::reserved = false;
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::Acorn), {0.0f, -2.5f}, [d]() {
            d->SetAchieved(Data::Key::HelpAcorn);
            Mole::Resume();
        });
        Mole::Pause();
    }));
}

// ---- Surface crossings ------------------------------------------------------------------------

// ---- Indoor areas -------------------------------------------------------------------------------

bool Mole::CanJoinIndoor(int node_id) const {
    Topology* t = topology.get();
    Topology::NodeUnit* unit = t ? t->Get(node_id) : nullptr;
    return unit && unit->type() == Node::Type::Passage && unit->node;
}

bool Mole::JoinIndoor(Hole* passage, Indoor* indoor, engine::Vec2 target_pos) {
    Topology* t = topology.get();
    if (!t || !passage || !indoor) return false;
    const bool joined_before = passage->IsNeighbor(indoor->id);
    t->ConnectIndoor(passage, indoor);
    if (SetMove(indoor->id, target_pos)) return true;
    if (!joined_before) t->UnconnectIndoor(passage, indoor);
    return false;
}

// ---- Findings: items and bonuses ----------------------------------------------------------------

namespace {
const char* BonusName(Bonus::Type t) {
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
    bool reached = node && node->id == on->id;
    for (PT part : {PT::Beak, PT::Head}) {
        if (MoleParts* p = Parts(part); p && engine::Vec2::Distance(p->Mpos(), at) < 0.7f) reached = true;
    }
    if (!reached) return;
    const Bonus::Type kind = bonus->type;
    Utils::Warning(std::string("Contact : ") + BonusName(kind));
    BonusView::Show(kind, at, -1, -1, -1);
    if (data && (kind == Bonus::Type::Almond || kind == Bonus::Type::Larva)) {
        data->SetBonus(kind, 30.0f);
        if (kind == Bonus::Type::Larva)
            if (UIStomach* gauge = UI::GetStomach()) gauge->SetLockIcon();
    }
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
        default: return static_cast<bool>(prepare_molehill) || deter_owned;
    }
}

void Mole::FindItem() {
    if (ChkOverlay()) return;
    Topology* t = topology.get();
    if (!t) return;
    if (InCrossing()) {
        if (!waiting_item) waiting_item = t->ContactItem();
        return;
    }
    Item* item = waiting_item.get();
    waiting_item = nullptr;
    if (item && item->IsDisabled()) item = nullptr;
    if (!item) item = t->ContactItem();
    if (!item) return;
    const Item::Type type = item->type;
    t->RemoveItem(item);
    Item::current = type;
    Item::OnCompleted();
    t->SetHindrance();
}

void Mole::HelpParameterOrBonus() {
    if (!data || !data->IsAcheved(Data::Key::GetMap) || Blocked()) return;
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
        if (a.GetLevel(Data::Ability::Type::Acorn) <= 1 && data->status.total_acorn.val() > 200 &&
            a.GetLevel(Data::Ability::Type::Speed) >= 4 && a.GetLevel(Data::Ability::Type::Nail) >= 4)
            show(TextAsset::Msg::MoreAcorn, [] { Common::Method::SetAchieved(Data::Key::MoreAcorn); });
    }
}

// ---- Findings: warps, map cells, districts, the road ----------------------------------------------

namespace {
Data::Area::Type CurrentArea(const Data* d) {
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
    engine::Handle<Mole> self(this);
    Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::FindWarp), MessagePos, [self, kind] {
        if (!self) return;
        if (self->data) self->data->SetWarp(CurrentArea(self->data), kind);
        Resume();
    });
}

void Mole::SetMap() {
    SetMap(LocalPos());
    if (MoleParts* beak = Parts(PT::Beak)) SetMap(beak->Mpos());
    if (MoleParts* hip = Parts(PT::Hip)) SetMap(hip->Mpos());
}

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
    if (!n || n->id != Data::NodeData::AttentionRoadId) return;
    if (Common::Method::ExistMsg() || UISleeping::IsActive()) return;
    Common::MessageCar::Show();
    ForceStop();
    SetStay(1, 2);
}

void Mole::HelpNearestNode() {
    if (!data || !data->IsAcheved(Data::Key::GetOpeningAcorn) || data->IsAcheved(Data::Key::NearestNode)) return;
    if (ChkOverlay() || data->status.stomach <= 0) return;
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
    if (ChkOverlay() || UIMap::CompletedPer() < 0.005f) return;
    Pause();
    Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::GetMap), MessagePos, [] {
        UI::SetGuideMap();
        Resume();
    });
}

void Mole::CrashCar() {
    if (crash) return;
    ForceStop();
    SetStay(2, 2);
    for (PT t : {PT::Root, PT::Leg_L, PT::Leg_R})
        if (MoleParts* p = Parts(t)) p->Pause();
    Play(PT::Arm_L, MT::Eating, 1.0f, 0.0f);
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
        const int loss = data->status.stomach > 10 ? 10 : 1;
        if (UIStomach* gauge = UI::GetStomach()) gauge->SetStomach(data->status.stomach, -loss);
        data->DelStomach(loss);
    }
    if (Sound* voice = sounds[0].get()) voice->Play(SoundManager::SeType::Mole_0, false);
}

MOLE_COMPONENT(Mole);
