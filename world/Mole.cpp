/*
 * Runs the mole as a state machine: the state says whether it stays, moves or digs, and the mode
 * says which errand it is on. When the wait in OnStay runs out, SetBehaviourOnStay picks the next
 * step; SetMove plans a route, OnMove walks it node by node, and SetBehaviourOnMove decides what
 * follows at its end. The nodes around the mole are held in handles, with their ids stored in Data
 * so that InitNode can restore them. ClearDig is the common way out of an errand, back to Free
 * mode and a short wait.
 */
#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "media/DisplayManager.h"
#include "media/Sound.h"
#include "town/EffectBonus.h"
#include "world/Acorn.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Hungry.h"
#include "world/Indoor.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

Mole* Mole::instance = nullptr;

#include "world/MoleHelpers.h"

const char* Mole::ModeName(Mode m) {
    // Indexed by the enum's value, so the order must match Mode, and a new mode needs both a name
    // here and a higher bound below.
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
    // A stable sort keeps parts of the same type in the order in which the child search found
    // them.
    std::stable_sort(found.begin(), found.end(),
                     [](const MoleParts* a, const MoleParts* b) { return a->type < b->type; });
    mole_parts = found;
    for (MoleParts* p : mole_parts) {
        p->Init(this);
        if (p->HasAnimation()) motion_parts.push_back(p);
    }
}

void Mole::Init(Manager* m) {
    // Must come first: it sets `data`, on which the restore below depends. The parts are likewise
    // set up before SetStay, which pauses the limbs.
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

    if (!effect_target) effect_target = transform()->Find("effect_target");
    // The target marker marks a place in the world: it must not walk or turn with the mole.
    if (engine::Object* m = effect_target.get(); m && m->parent() == transform())
        m->SetParent(transform()->parent(), true);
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

    // An id of -1 means no node is stored yet. A start node has to be chosen before InitNode looks
    // the stored ids up.
    if (data && data->current_id == -1) NodeSetup(-1);
    InitNode();

    if (data) {
        // Takes up the stored pose again; a y scale of exactly 1 stands for facing right.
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
    // Clears the pointer only if it still names this mole, so a newer mole that has already run
    // Init keeps its place.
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
    // -1 asks for a random opening node.
    if (node_id == -1) node_id = Utils::Random(Data::NodeData::OpeningMin, Data::NodeData::OpeningMax + 1);
    if (!data) return;
    // All six slots get the same id, which describes a mole standing still, with no walk behind or
    // ahead of it.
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
        // The stored node is gone, so the mole starts again from a random opening node, and
        // NodeSetup overwrites the other stored ids as well.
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
    // The order matters, because each fallback must already be resolved. If the next node and both
    // after it are gone, next takes the current node, after-next takes next, and the last takes
    // after-next, so all end at the current node.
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
    // The pose is reset before NodeSetup because that hands the mole to Data::SetMole, and `dir`
    // is read back from the stored scale below.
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
        // With no turn under way this counts as done, so a reserved touch need not wait for one.
        bool done = rotate != Rotate::None ? DoRotate(false) : true;
        if (!rotate_on_stable) {
            switch (state) {
                case State::Stay: OnStay(); break;
                case State::Move:
                    OnMove();
                    if (Topology* tp = topology.get()) tp->SetPopupEnabled();
                    break;
                case State::Digging:
                    // Digging waits until the turn has finished, whereas Move keeps walking while
                    // the mole turns.
                    if (done) done = OnDigging();
                    if (Topology* tp = topology.get()) tp->SetPopupEnabled();
                    break;
                default: break;
            }
        }
        // A reserved touch runs only between steps, and not while a molehill is being prepared.
        if (done && reserved_touch_cb && !prepare_molehill) {
            auto cb = std::move(reserved_touch_cb);
            // Emptied before the call, so that a touch the callback itself reserves is kept for a
            // later frame instead of being wiped.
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
    // The first match wins, so a turn sets the speed even on an escalator or while digging. On an
    // entrance, going underground drops to 0.5 while the body is more than 15 degrees away from
    // 270.
    if (rotate != Rotate::None) speed = 1.0f;
    else if (escalator) speed = 3.0f;
    else if (mode == Mode::EnterIndoor || mode == Mode::ExitIndoor) speed = 1.5f;
    else if (mode == Mode::GoToUnderground && n && n->type == Node::Type::Entrance && (z < 255.0f || z > 285.0f))
        speed = 0.5f;
    else if (state == State::Digging) {
        // The depth is taken at the beak, the end that digs; the body's position serves when there
        // is no beak part.
        MoleParts* beak = Parts(PT::Beak);
        engine::Vec2 p = beak ? beak->Mpos() : LocalPos();
        speed = data ? data->ability.GetDigSpeed(Topology::GetDepth(p)) : 0.0f;
    } else if (state == State::Move) speed = data ? data->ability.GetSpeed() : 0.0f;
    const bool almond = data && data->status.bonus == Bonus::Type::Almond;
    // The bonus applies to every case above: an escalator ride goes from 3 to 4.5.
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
    // Leaves the route, the marker and the called item alone; ClearDig is the one that resets
    // those too.
    if (mode != Mode::Free) DropErrand();
    mode = Mode::Free;
    explore.Clear();
}

void Mole::OnStay() {
    elapsed_time += Manager::DeltaTime();
    // A negative timer never runs out, so the mole would stay until something else changes its
    // state.
    if (timer >= 0.0f && elapsed_time >= timer) {
        elapsed_time = 0.0f;
        SetBehaviourOnStay();
    } else if (elapsed_time == 0.0f) {
        SoundCry();
    }
}

void Mole::PlayWalk() {
    // The right limbs get 0.5 where the left get 0, which puts the two sides out of step.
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
    // An index above 0 means the route is partly walked, as after a random pause in OnMove. The
    // walk resumes before anything new is considered.
    if (route->index > 0) {
        PlayWalk();
        state = State::Move;
        OnMove();
        return;
    }
    if (mode == Mode::Free && stomach >= 1 && Item::current != Item::Type::None) {
        int id = SetExploreItem(false);
        // A node that no route reaches is cut off from the graph. It is removed so that it will
        // not be chosen again.
        if (id != -1 && !SetMove(id, t ? t->GetNodePos(id) : engine::Vec2{})) {
            Utils::Warning("孤立ノード: " + Num(id));
            if (t) t->RemoveHoleAll(id, true);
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
                // Copied first, because Clear resets the plan before TargetItem needs the place.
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
    // Nothing else is pending, so the mole strolls to a random node.
    int id = t ? t->GetRandomNodeId() : -1;
    if (!SetMove(id, node ? node->transform()->localPosition().xy() : LocalPos())) {
        if (t) t->RemoveHoleAll(id, true);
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
        // Other methods use `route` without a null check, so only a real, though empty, route may
        // replace the old one.
        if (r) route = r;
        return false;
    }
    route = r;
    SoundMove(99);
    // Already there: the mole only turns toward `target_pos`. The state still becomes Move, so
    // OnMove handles the arrival and whatever follows it.
    if (node_id == here->id) {
        engine::Vec2 from = here->transform()->localPosition().xy();
        ForceRotateHorizontal(static_cast<int>(Utils::GetAngle(V3(from), V3(target_pos))), target_pos);
    } else {
        SetNode(here);
        // Set before SetAfterNextNode, which falls back to next_node near the end of a route.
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
    // Setting the same node again keeps prev_node: after walking from 5 to 7, a second SetNode(7)
    // still leaves 5 as the previous node. Only an empty prev_node is filled in.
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
    // Past the last pair of route nodes there is nothing to look ahead to, so both slots fall back
    // to nodes the mole already knows.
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
        // Looks one node further when the route is long enough. With nodes 4, 7, 9, 12, index 1
        // gives 9 and 12; index 2 has no node two ahead and keeps 9 and 12 from above.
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
        // Goes two nodes back where it can: index 3 takes entry 1, while index 1 has only entry 0
        // to take. Index 0 uses prev_node.
        int k = i - 2 >= 0 ? i - 2 : i - 1;
        before_prev_node = k < len ? t->GetNode(r.nodes[static_cast<size_t>(k)]) : nullptr;
    }
    if (data) data->SetBeforePrevNode(before_prev_node ? before_prev_node->id : -1);
}

Hole* Mole::RouteNode(int i) const {
    Topology* t = topology.get();
    // Null stands for an index outside the route as well as for a node the topology does not find,
    // so callers must test the result.
    if (!t || i < 0 || i >= static_cast<int>(route->nodes.size())) return nullptr;
    return t->GetNode(route->nodes[static_cast<size_t>(i)]);
}

bool Mole::ExistRouteNode(int node_id) const {
    return std::find(route->nodes.begin(), route->nodes.end(), node_id) != route->nodes.end();
}

bool Mole::CanMove() const {
    // Exploring counts as free only at a y of -2 or lower.
    const bool free_mode = mode == Mode::Free || (mode == Mode::Exploring && LocalPos().y <= -2.0f);
    if (!crash && free_mode && rotate == Rotate::None && !prepare_molehill && !escalator) return true;
    Hole* n = node.get();
    // On a ground node the mole may leave in any mode, even after a crash or during a turn; only a
    // molehill in preparation holds it.
    return n && n->type == Node::Type::Ground && !prepare_molehill;
}

void Mole::ForceStop() {
    if (state != State::Move) return;
    Hole* to = RouteNode(route->index);
    Hole* here = node.get();
    if (!route->nodes.empty() && to && here && to->id != here->id) {
        engine::Vec2 p = LocalPos();
        // When stopped between two nodes, the mole belongs to the nearer one. If that is the node
        // ahead, the arrival is carried out now, and the neighbour slots are taken from the route
        // before ClearDig drops it.
        if (engine::Vec2::Distance(p, to->MPos()) < engine::Vec2::Distance(p, here->MPos())) {
            SetNode(to);
            OnArrived();
            SetAfterNextNode(*route, route->index);
            SetBeforePrevNode(*route, route->index);
        }
    }
    ClearDig();
    // Replaces the longer wait that ClearDig has just set.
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
    // Most frames end here; what follows runs once for each node reached.
    if (!MoveTowards(target->MPos(), 0.01f)) {
        SetMap();
        return;
    }
    SetNode(target);
    if (data) data->SetMole(*this);
    // SetNode has already shifted the slots, so after a step to a different node this is the one
    // just left.
    if (prev_node) prev_node->Arrived(this);
    OnArrived();
    SetContentsRotate(node.get());
    // Both calls need the index of the node just reached, so they come before the increment.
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
            MirrorIndoors(a);
            ForceRotateHorizontal(a, nx->MPos());
        }
        Hole* reached = node.get();
        // One time in ten a free mole rests at a node that allows it. The route and its index are
        // kept, so SetBehaviourOnStay picks the walk up again.
        if (mode == Mode::Free && reached && reached->can_free_stop && !reached->IsBranch() && Utils::ProbabilityOf(10))
            SetStay(1, 2);
        HelpNearestNode();
    } else {
        ClearRoute();
        SetBodyRotate(node.get(), next_node.get(), prev_node.get());
        // At the end of the route the mole has nowhere further to go, so the next node is the one
        // it stands on.
        SetNextNode(node.get());
        if (IsGroundOrIndoor(node.get())) CleanupParts();
        SetBehaviourOnMove();
        // SetBehaviourOnMove may have begun a new errand, whose marker must stay. The marker is
        // cleared only if the mole is still free and without a purpose.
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
    // The range check guards the array index, and the stored flag keeps a hindrance from being
    // released again on later visits.
    if (release != Hindrance::Type::None && data && ri >= 0 && ri < Data::HindranceCount &&
        !data->map_hindrances[static_cast<size_t>(ri)]) {
        data->SetMapHindrance(release);
    } else if (auto* mc = dynamic_cast<MolehillConnect*>(n); mc && mode == Mode::GoToUnderground) {
        Topology* t = topology.get();
        // On the way underground, reaching the connector turns on the lid of each molehill joined
        // to it.
        for (auto& e : mc->edges) {
            auto* mh = t ? dynamic_cast<Molehill*>(t->GetNode(e.id)) : nullptr;
            if (mh) mh->SetLidEnabled(true);
        }
    }
    if (Topology* tp = topology.get()) tp->MonitorHindrance();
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
            // The way down has two legs: the molehill is opened here and the mole walks to its
            // connector, then the arrival there, now in GoToUnderground, starts the dig toward the
            // sample node. SetMove leaves the mode alone, so it is switched only once the walk has
            // begun.
            t->OpenMolehill(mh->id, Molehill::OpenSpeed::Normal);
            if (t) t->ReadSampleMolehillHole(mh);
            Hole* connect = mh->connect ? static_cast<Hole*>(mh->connect.get()) : nullptr;
            if (connect && SetMove(connect->id, mh->MPos())) mode = Mode::GoToUnderground;
            else ClearDig();
            break;
        }
        case Mode::GoToUnderground: {
            Hole* sample = (t ? t->GetSample() : nullptr);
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
            // Outside, the mole still has to dig its way in. Once on an indoor node, the errand
            // ends just as ExitIndoor does.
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
    // Comes first, while prepare_molehill still names the molehill whose entrance has to be
    // undone.
    DropErrand();
    SetPoint(false, {});
    UnsetSituation();
    called_pos = {};
    // A called item left set would send the mole off again from SetBehaviourOnStay.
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
        // The unit stays null when the molehill has no entrance, and the call below is still made
        // with it.
        Topology::NodeUnit* unit = t && mh->entrance ? t->Get(mh->entrance->id) : nullptr;
        if (t) t->UnsetEntranceCandicate(unit, mh);
    }
    // With this and the ownership flag cleared, a second call finds nothing left to undo, so
    // callers may drop an errand more than once.
    prepare_molehill = nullptr;
}

void Mole::EndErrandDeter() {
    // The deter switch is shared through Data, so the mole lifts it only if it holds it itself.
    if (!deter_owned) return;
    deter_owned = false;
    Data::SetDeter(false);
}

void Mole::DataFlush() {
    // During an errand nothing is flushed here, which keeps a half-finished one from being written
    // out by this step.
    if (mode == Mode::Free) Data::Flush();
}

int Mole::GetAngle(engine::Object* t) const {
    if (!t) return 0;
    // Adding 360 first brings small negative angles into range: -90 gives 270, and 360 gives 0.
    // The fraction is cut off, so 89.9 gives 89.
    return static_cast<int>(std::fmod(t->localEulerZ() + 360.0f, 360.0f));
}

