/*
 * Starts the mole's errands: walking to a node, digging to a spot or an item, crossing between
 * tunnel and surface, and entering or leaving an indoor area. A Target method checks CanMove, and
 * for digs and entrances also that the stomach is at least 1, then stops the current walk and asks
 * SetMove for a route. Digs go through StartDig, which fills explore with the destination and the
 * start node. Crossings also hold back data writes with Data::SetDeter and mark that hold as the
 * mole's own in deter_owned. The last part decides whether a node may be removed while the mole
 * still refers to it.
 */
#include "core/Utils.h"
#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "engine/Content.h"
#include "engine/Input.h"
#include "town/Finger.h"
#include "world/Acorn.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Hungry.h"
#include "world/Indoor.h"
#include "world/MoleHelpers.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

// ---- Errands -------------------------------------------------------------------------

bool Mole::TargetNode(int node_id) {
    // Refused here, the current walk, the point and called_pos stay exactly as they were.
    if (!CanMove() || (node && node_id == node->id)) return false;
    Topology* t = topology.get();
    Topology::NodeUnit* unit = t ? t->Get(node_id) : nullptr;
    // An id the topology does not know clears the point and called_pos but lets the current walk
    // go on, because ForceStop comes only after this check.
    if (!unit) {
        SetPoint(false, {});
        called_pos = {};
        return false;
    }
    ForceStop();
    explore.Clear();
    // A refused SetMove is taken to mean that the node is cut off, so it is handed to
    // RemoveHoleAll. The old walk has already been stopped by then.
    if (!SetMove(node_id, unit->pos())) {
        Utils::Warning("孤立ノード : " + Num(node_id));
        if (t) t->RemoveHoleAll(node_id, true);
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
    // Must be set before SetExploreItem, which takes the item type from here and not from an
    // argument.
    Item::current = type;
    int id = SetExploreItem(false);
    if (SetMove(id, pos)) {
        SetPoint(true, pos);
        SetSituation(TextAsset::Situation::SelectDigNode, id);
        called_pos = {};
        Utils::Warning(std::string("Find item : ") + Item::TypeName(type) + " " + Num(explore.start_node_id));
    } else {
        Utils::Warning("孤立ノード: " + Num(id));
        if (Topology* tp = topology.get()) tp->RemoveHoleAll(id, true);
        // Takes back the assignment made before SetExploreItem, as no search was started.
        Item::current = Item::Type::None;
    }
}

// Points explore at the place of Item::current and picks the nearest node as the start of the dig.
// With no topology or no node it returns -1 and leaves the start position and the situation alone.
int Mole::SetExploreItem(bool) {
    mode = Mode::Exploring;
    Topology* t = topology.get();
    engine::Vec2 p = t ? t->GetItemPos(Item::current) : engine::Vec2{};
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
    // A dig needs a start node and a mole that is not rotating. ForceStop has already run, so even
    // a refused dig ends the earlier walk.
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
    if (t) t->RemoveHoleAll(id, true);
    return false;
}

// Sends the mole to the start node and makes pos the destination of the dig that follows. The
// point, explore and called_pos change only after SetMove has accepted, so a refusal leaves them
// to the caller.
bool Mole::StartDig(engine::Vec2 pos, int start_node_id, Explore::Purpose purpose) {
    // SetMove runs with the mode already on Exploring, so the old mode is kept to be put back on
    // failure.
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

// Sends the mole down through a new molehill at the candidate. The walk goes to the node just
// before the end of the route, while the molehill itself waits in prepare_molehill. On failure the
// mode, the candidate and the hold on writes are all undone.
bool Mole::TargetEntranceUnderground(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate) {
    if (!CanMove() || !data || data->status.stomach < 1 || !entrance_candicate) return false;
    Topology* t = topology.get();
    Hole* here = node.get();
    if (!t || !here) return false;
    ForceStop();
    explore.Clear();
    // The new molehill is part of the way down: its records wait with the rest.
    const bool was_owned = deter_owned;
    // The hold may already be on for another reason. If IsDeter was true before, the failure path
    // leaves it on and only restores deter_owned.
    const bool was_deter = Data::IsDeter();
    Data::SetDeter(true);
    deter_owned = true;
    prepare_molehill = t ? t->SelectEntranceCandicate(entrance_candicate) : nullptr;
    mode = Mode::CreateEntranceUnderground;
    auto r = t->GetRoute(here->id, entrance_candicate->id());
    const int cand = entrance_candicate->id();
    if (Molehill* mh = prepare_molehill.get()) {
        // On the candidate itself the molehill opens at once and becomes the next node. One step
        // away it only opens early, and from farther off it is not opened here.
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
        if (!data->IsAcheved(Data::Key::HelpOper)) Finger::Dispose();
        return true;
    }
    Utils::Warning("孤立ノード: " + Num(id));
    // Only a node that was found but could not be reached is removed; -1 means the route gave
    // none.
    if (id != -1 && t) t->RemoveHoleAll(id, true);
    mode = Mode::Free;
    // Needs the molehill still held in prepare_molehill, so the handle is cleared only afterwards.
    if (t) t->UnsetEntranceCandicate(entrance_candicate, prepare_molehill.get());
    prepare_molehill = nullptr;
    // Back to how the writes were before this errand.
    deter_owned = was_owned;
    if (!was_deter) Data::SetDeter(false);
    return false;
}

bool Mole::TargetEntranceGround(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate) {
    if (!CanMove() || !data || data->status.stomach < 1 || !entrance_candicate) return false;
    Topology* t = topology.get();
    if (!t) return false;
    ForceStop();
    // GoGround holds just for the node search below and is None again before the result is
    // checked. StartDig sets the purpose that lasts.
    explore.SetPurpose(Explore::Purpose::GoGround);
    engine::Vec2 c = entrance_candicate->pos();
    // The search starts 2 units lower than the candidate: for one at (3, 10) it looks around (3,
    // 8).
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
        if (t) t->RemoveHoleAll(id, true);
        return false;
    }
    prepare_molehill = t ? t->SelectEntranceCandicate(entrance_candicate) : nullptr;
    if (!prepare_molehill) {
        // No way out up there: the dig toward the surface is not started.
        Utils::Warning("TargetEntranceGround : no molehill at " + Num(entrance_candicate->id()));
        ClearDig();
        return false;
    }
    SetPoint(true, pos);
    SetSituation(TextAsset::Situation::SelectDigNode, id);
    // The hold on writes begins after the last refusal, so no failure path in this method has to
    // lift it.
    Data::SetDeter(true);
    deter_owned = true;
    mode = Mode::CreateEntranceGround;
    if (t) t->ReadSampleMolehillHole(prepare_molehill.get());
    // Copied before explore may be set again: with a sample hole the dig heads for the sample's
    // place, while called_pos keeps the earlier destination.
    called_pos = explore.destination;
    if (Hole* sample = t ? t->GetSample() : nullptr) explore.Set(sample->MPos(), Explore::Purpose::GoGround);
    return true;
}

// There are two ways in. A passage near pos is joined to the area and walked through; otherwise
// the mole digs from the nearest node and connect_indoor keeps the area.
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
    // StartDig has left the mode on Exploring, so it is set again here.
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
    // The hold starts before TargetNode so that whatever the start of the walk writes is held back
    // too.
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
    // The body is paused only after the walk was accepted, so a refused ride leaves the animation
    // alone.
    PauseBody();
    escalator = true;
    return true;
}

// ---- Tunnel cap consent ------------------------------------------------------------------

bool Mole::IsAvailableRemoveNode(const Topology::NodeUnit* unit) const {
    // This check only answers and changes nothing. The node underfoot is refused even without
    // edges; another node without edges is given up before the mole's other references are looked
    // at.
    if (!unit || ChkNode(node.get(), unit->id())) return false;
    if (unit->data->edges.empty()) return true;
    const int id = unit->id();
    if (ChkNode(prev_node.get(), id) || ChkNode(next_node.get(), id) || ChkNode(after_next_node.get(), id) ||
        ChkNode(after_next_next_node.get(), id) || ChkNode(before_prev_node.get(), id) ||
        ChkNode(prepare_molehill.get(), id))
        return false;
    if (id == explore.start_node_id || ExistRouteNode(id)) return false;
    // While the mole stands on an entrance or a molehill, no MolehillConnect node may go,
    // whichever molehill it belongs to.
    if (unit->type() == Node::Type::MolehillConnect) {
        if (Hole* n = node.get(); n && (n->type == Node::Type::Entrance || n->type == Node::Type::Molehill))
            return false;
    }
    return true;
}

// A null node matches no id, so unset neighbours do not block a removal.
bool Mole::ChkNode(const Node* n, int node_id) { return n && n->id == node_id; }

// Refuses only a null unit and the node underfoot. The walk's neighbour references to the node are
// moved to a nearer one and copied to data. The order matters, since each falls back on one
// already repaired: standing on 5 with next and after-next both 7, removing 7 makes next 5 and
// then after-next 5.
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
    // A route through the removed node cannot be finished, so it is dropped whole.
    if (ExistRouteNode(id)) {
        ClearRoute();
        SetStay(0, 0);
    }
    return true;
}

// ---- Surface crossings ------------------------------------------------------------------------

// ---- Indoor areas -------------------------------------------------------------------------------

bool Mole::CanJoinIndoor(int node_id) const {
    Topology* t = topology.get();
    Topology::NodeUnit* unit = t ? t->Get(node_id) : nullptr;
    // The unit must also have its node, because TargetEnterIndoor passes that Hole on to
    // JoinIndoor.
    return unit && unit->type() == Node::Type::Passage && unit->node;
}

bool Mole::JoinIndoor(Hole* passage, Indoor* indoor, engine::Vec2 target_pos) {
    Topology* t = topology.get();
    if (!t || !passage || !indoor) return false;
    // The link has to exist before SetMove can route into the area. If the walk is refused, only a
    // link made by this call is taken back; an older one stays.
    const bool joined_before = passage->IsNeighbor(indoor->id);
    t->ConnectIndoor(passage, indoor);
    if (SetMove(indoor->id, target_pos)) return true;
    if (!joined_before) t->UnconnectIndoor(passage, indoor);
    return false;
}
