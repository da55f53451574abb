/*
 * Runs the mole's tunnelling one segment at a time. The SetDigging overloads work out a segment's
 * end and pass it through StartSegment, which creates the new passage node and keeps it in
 * digging_node; OnDigging then moves the mole toward that node on each call. On arrival OnDigging
 * completes and saves the segment, makes the new node current, and lets SetBehaviourOnDigging
 * choose by mode and explore.purpose whether to dig on, switch to walking, or stop.
 * DoDigAfterMoved is the entry after a walk and picks between continuing a tunnel and opening a
 * side branch. Branches and junctions are recorded through each node's edges, branch and
 * cardinal_node, so those must be saved together.
 */
#include "core/Utils.h"
#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "core/Manager.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "town/Finger.h"
#include "ui/ErrorMsg.h"
#include "ui/IrisOut.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"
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
#include "world/NearestNode.h"

namespace {
// A dig toward an item has reached it.
void FoundItem(Topology* t, Item::Type type) {
    // Without a topology only the map side is skipped; the item is still recorded as current and
    // completed.
    if (t) t->RemoveItem(type);
    Item::current = type;
    Item::OnCompleted();
    if (t) t->SetHindrance();
}
}  // namespace

// ---- Digging ------------------------------------------------------------------------

bool Mole::StartSegment(engine::Vec2 test_pos, const std::function<void(Hole*)>& start) {
    // digging_node, the pose and the state change only after every check has passed, so on false
    // this method leaves them alone. test_pos is a probe point beyond the segment's end, not the
    // end itself.
    Topology* t = topology.get();
    if (!t) return false;
    int level = 0;
    float top = 0.0f;
    if (!t->CanDig(test_pos, level, top)) {
        // A refused dig shows its error only when no other message, iris or sleep screen is up;
        // the refusal itself stands either way. CanDig fills in level and top for the message.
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
    // Set before start runs, so the node is already registered as the segment in progress while it
    // is being set up.
    digging_node = h;
    start(h);
    SetDiggingPose();
    state = State::Digging;
    return true;
}

// Picks a heading for the next segment, which Hole::GetDiggingMeta turns into a target position
// and angle. A null prev is treated as current, meaning there is no earlier direction to follow.
bool Mole::SetDigging(Hole* current, Hole* prev) {
    SetClothes();
    Topology* t = topology.get();
    if (!current || !t) return false;
    if (!prev) prev = current;
    // Branch roles affect the heading only once the node has two edges or more; with fewer, the
    // cases further down apply.
    const bool joined = current->edges.size() >= 2;
    int a;
    if (current->branch == Data::Branch::Original && joined) {
        a = Node::Angle(prev, current);
    } else if (current->branch == Data::Branch::Deived && joined) {
        // On a derived junction the previous node may lie on another arm, so the angle stored in
        // the node's record is used, with the transform as fallback.
        Topology::NodeUnit* u = t->Get(current->id);
        a = u ? u->data->angle : GetAngle(current->transform());
    } else if (prev == current) {
        // With no earlier node to give a direction, the heading points straight at the
        // destination.
        const engine::Vec2 here = current->MPos();
        const float to_dst = Utils::GetAngle(V3(here), V3(explore.destination));
        const engine::Vec2 p = Utils::GetTargetPos(V3(here), 0.5f, to_dst);
        // The angle is cut to whole degrees. Beside a MolehillConnect node it is then squeezed
        // around 270: 180 becomes 54 + 189 = 243, 270 stays 270, and 350 becomes 294.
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
    // The probe lies 1.0 past the planned end along its final angle, so the ground ahead of the
    // segment is tested as well.
    const engine::Vec2 test = Utils::GetTargetPos(V3(meta.target_pos), 1.0f, static_cast<float>(meta.target_angle));
    // StartSegment creates a node before it calls the lambda, so current is held by handle and
    // looked up again there instead of being kept as a raw pointer.
    engine::Handle<Hole> from(current);
    return StartSegment(test, [&](Hole* h) { h->SetDigging(meta, from.get(), t); });
}

// Variant for callers that already know both ends and both angles; no heading is derived and
// explore is not consulted.
bool Mole::SetDigging(engine::Vec2 from, engine::Vec2 to, int from_angle, int to_angle) {
    Topology* t = topology.get();
    if (!t) return false;
    const engine::Vec2 test = Utils::GetTargetPos(V3(to), 1.0f, static_cast<float>(to_angle));
    const bool ok = StartSegment(test, [&](Hole* h) { h->SetDigging(from, to, from_angle, to_angle, t); });
    if (ok) SetClothes();
    else Utils::Warning("Not enough Lv : " + Num(data ? data->ability.nail : 0));
    return ok;
}

// Advances the dig by one step. True means the segment has ended, either by arrival or because
// there was nothing valid to dig; false means it is still under way.
bool Mole::OnDigging() {
    FindAcorn();
    // Hunger time builds up only while digging, and stands still while prepare_molehill is set.
    // Reaching the power time resets it to zero, dropping any excess: with a limit of 10, a sum of
    // 10.02 restarts at 0, not 0.02.
    if (data && UIStomach::IsEnabled() && !prepare_molehill) {
        const float time = data->status.stomach_time + Manager::DeltaTime();
        if (time >= data->ability.GetPowerTime()) {
            data->SetStomachTime(0.0f);
            SoundCry();
            // The Larva bonus spares the stomach point, but the timer still restarts and the cry
            // still sounds.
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
        // Order matters from here to the reset of digging_node: SetScale and OnCompletedDigging
        // need node to be the old end and digging_node the new one, so both must run before
        // SetNode.
        if (Topology* tp = topology.get()) tp->MonitorHindrance();
        Hindrance::ReleaseMapHindrance(dn->MPos());
        SetScale(Node::Angle(node.get(), dn), dn, nullptr);
        OnCompletedDigging();
        SetNode(dn);
        digging_node = nullptr;
        SetContentsRotate(dn);
        // The nodes planned ahead all collapse onto the one just reached, and their ids are
        // mirrored into data. Without a previous node, the saved before-previous id falls back to
        // the new node.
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
        // The arrival is flushed before the next step is chosen, and the second flush covers what
        // that choice changed.
        DataFlush();
        SetBehaviourOnDigging();
        DataFlush();
        result = true;
    }
    // purpose is read after SetBehaviourOnDigging, which may have cleared it. A mole still digging
    // for a particular item does not look for other items or warps.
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
    // Expects node to be the end being left and digging_node the end just reached; OnDigging swaps
    // them only afterwards.
    dn->RemoveShortNode();
    if (mode != Mode::GoToUnderground) {
        dn->OnCompleted(here, true);
    } else if (t && t->GetSample()) {
        // In GoToUnderground mode the segment followed a sample, so that sample is taken off here;
        // SetBehaviourOnDigging then gets the following one from GetSample.
        if (t) t->RemoveSampleTop();
        dn->OnCompleted(here, true);
    }
    if (here && data)
        if (Topology::NodeUnit* u = t->Get(here->id)) {
            // The node being left is written back too, not just the new one, since completing the
            // segment was given it as its other end.
            here->CopyTo(*u->data);
            data->SetNode(t->area, *u->data);
        }
}

void Mole::FinishDig(int min, int max) {
    // Clears explore, so callers must copy the purpose or destination first if they still need
    // them.
    mode = Mode::Free;
    explore.Clear();
    SetStay(min, max);
    SetPoint(false, {});
    UnsetSituation();
}

void Mole::SetBehaviourOnDigging() {
    // Called once per finished segment, with node already moved to the new end. Each case starts
    // another segment, hands over to walking, or ends the errand.
    Topology* t = topology.get();
    Hole* n = node.get();
    if (!t || !n) return;
    if (t) t->Flush();
    if (n->branch != Data::Branch::None) t->ClearRoute();
    // A copy, because several cases clear explore before they are done.
    const engine::Vec2 dst = explore.destination;
    switch (mode) {
        case Mode::EnterIndoor:
            // Within 2.0 of the destination the dig gives way to walking indoors; farther out, one
            // more segment is dug in the same mode.
            if (engine::Vec2::Distance(LocalPos(), dst) <= 2.0f) {
                Indoor* indoor = connect_indoor.get();
                // The deferred writes last until the walk inside ends.
                const bool owned = deter_owned;
                // Lowered so that ClearDig sees no ownership to give up, then put back for the
                // walk that follows.
                deter_owned = false;
                ClearDig();
                deter_owned = owned;
                const bool walking = indoor && JoinIndoor(n, indoor, indoor->MPos());
                connect_indoor = nullptr;
                if (!walking) {
                    // No walk follows that could end the deferral later, so it ends here. The
                    // break also skips setting the mode back to EnterIndoor.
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
                // The last underground node and the molehill's connecting node are linked both
                // ways and both records written; only then are the routes cleared, so later
                // searches can use the link.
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
            // Uses called_pos, so it has to come before the reset below.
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
            if (Hole* sample = t ? t->GetSample() : nullptr) {
                // As long as samples remain, each one supplies the end point and angle of the next
                // segment.
                SetDigging(n->MPos(), sample->MPos(), GetAngle(n->transform()), GetAngle(sample->transform()));
            } else {
                mode = Mode::Free;
                explore.Clear();
                // With the samples used up, the rest is an ordinary dig to called_pos. The mode is
                // Free by then, so its later segments are handled by the default case under the
                // GoUnderground purpose.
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
            // Tested in order: exact arrival, then closeness within 1.5 for the purposes that
            // allow it, then whether the stomach lets the dig go on.
            const Explore::Purpose p = explore.purpose;
            const bool arrived = explore.IsArrived(n->MPos());
            const bool near = engine::Vec2::Distance(LocalPos(), dst) <= 1.5f;
            if (arrived) {
                if (p == Explore::Purpose::Guide || p == Explore::Purpose::GoUnderground ||
                    p == Explore::Purpose::GoGround) {
                    FinishDig(2, 4);
                    HelpParameterOrBonus();
                } else if (p == Explore::Purpose::Item && Item::current != Item::Type::None) {
                    FoundItem(t, Item::current);
                    FinishDig(2, 4);
                }
            } else if (p == Explore::Purpose::Guide && near) {
                ClearRoute();
                FinishDig(2, 4);
            } else if (p == Explore::Purpose::GoUnderground && near) {
                // Ties the tunnel end into a neighbouring tunnel before the routes are cleared.
                ConnectDig();
                called_pos = {};
                ClearRoute();
                FinishDig(2, 4);
            } else if (p == Explore::Purpose::GoGround && near) {
                Hole* sample = (t ? t->GetSample() : nullptr);
                if (Molehill* mh = prepare_molehill.get(); sample && mh) {
                    t->OpenMolehill(mh->id, Molehill::OpenSpeed::Normal);
                    mh->SetLidEnabled(false);
                    // The sample's position and angle are read here, before its top is removed.
                    // The switch to GoToGround makes the end of this segment run the case that
                    // links the molehill.
                    SetDigging(n->MPos(), sample->MPos(), GetAngle(n->transform()), GetAngle(sample->transform()));
                    if (t) t->RemoveSampleTop();
                    t->ReleaseSample();
                    mode = Mode::GoToGround;
                }
            } else if (data && data->status.stomach != 0) {
                // Compares the way just dug with the way to the destination. A gap of 80 degrees
                // or more drops the errand instead of digging on; without a previous node both
                // angles are 0 and the check passes.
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
                // Reached when the stomach is empty or there is no data: the mole stops where it
                // is and the errand ends.
                FinishDig(2, 5);
            }
            break;
        }
    }
    // Runs after every case, since a break leaves only the switch.
    SetInvasion();
    UnlockMap();
    // Until HelpOper is achieved, finishing a segment shows the operation message and pauses the
    // moles. The callback sets the key, which keeps the message from returning, and resumes them.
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
    // off is true when the destination is more than BranchDelta away from both the stored angle
    // and its turned counterpart, so it lies to the side of the tunnel and not along it.
    const engine::Vec2 dst = explore.GetDestination(t);
    const float to = Utils::GetAngle(V3(r->pos), V3(dst));
    const float stored = static_cast<float>(r->angle);
    const float d1 = Utils::DeltaAngle(to, stored);
    const float d2 = Utils::DeltaAngle(to, Utils::GetTurnAngle(stored));
    const bool off = d1 > static_cast<float>(BranchDelta) && d2 > static_cast<float>(BranchDelta);
    if (r->branch != Data::Branch::Original && r->cardinal_node != r->id && (r->edges.size() > 1 || off) &&
        r->pos.y <= -2.0f) {
        // Only the node where the errand started opens a new branch. Elsewhere the dig continues,
        // taking the cardinal node as the previous one when there is one; -1 means none.
        if (n->id == explore.start_node_id) {
            SetBranch(chk_approach);
            return;
        }
        Hole* from = r->cardinal_node != -1 ? t->GetNode(r->cardinal_node) : nullptr;
        if (!SetDigging(n, from ? from : prev_node.get())) ClearDig();
        return;
    }
    // Covers what does not qualify as a branch, such as a node above y -2.0 or a single-edge node
    // with the destination roughly in line.
    if (!SetDigging(n, prev_node.get())) {
        ClearDig();
        Utils::Warning("failure continued node.");
        ClearDig();
    }
}

bool Mole::SetBranch(bool chk_approach) {
    // Opens a side tunnel at a right angle to the direction of travel, on the side where the
    // destination lies. Every failure past the first check also clears the dig.
    Topology* t = topology.get();
    Hole* n = node.get();
    if (!t || !n) return false;
    engine::Vec2 A, B;
    float travel;
    if (!prev_node || prev_node->id == n->id) {
        A = prev_pos;
        B = LocalPos();
        // Scaling both points leaves the angle unchanged but enlarges a tiny displacement: a step
        // of 0.001 is measured as 1.
        travel = Utils::GetAngle(V3(A * 1000.0f), V3(B * 1000.0f));
        Utils::Warning("SetBranch : no previous node " + PosText(A) + " -> " + PosText(B) + " angle=" +
                       Num(static_cast<int>(travel)));
    } else {
        A = prev_node->MPos();
        B = n->MPos();
        travel = Utils::GetAngle(V3(A), V3(B));
    }
    // With travel at 180, a destination on the left gives 270 and one on the right gives 90.
    const bool left = Utils::WhichSegmentExists(A, B, explore.destination) == Utils::Segment::L;
    const int branch_angle = static_cast<int>(travel) + (left ? 90 : -90);
    const engine::Vec2 target = Utils::GetTargetPos(V3(n->MPos()), 1.0f, static_cast<float>(branch_angle));
    engine::Vec2 obstacle_pos;
    if (ChkObstacles(n->MPos(), target, obstacle_pos)) {
        ErrorMsg::ShowObstacle(obstacle_pos);
        ClearDig();
        return false;
    }
    // The approach check is skipped when entering indoors or when the caller turns it off;
    // otherwise a positive ChkApproach cancels the branch.
    if (mode == Mode::EnterIndoor || !chk_approach || !t->ChkApproach(target, n)) {
        // A branch that cannot start ends the errand, or the mole would retry it forever.
        if (SetBranchDigging(n, branch_angle, target)) return true;
    }
    ClearDig();
    return false;
}

namespace {
// Each node keeps its own edge list, so a link needs both calls. Saving is left to the caller.
void LinkBoth(Hole* a, Hole* b) {
    a->AddEdge(b);
    b->AddEdge(a);
}
}  // namespace

bool Mole::SetBranchDigging(Hole* branch, int branch_angle, engine::Vec2 branch_pos) {
    Topology* t = topology.get();
    if (!t || !branch) return false;
    // Started first because it can fail, and at this point no junction data has been touched.
    if (!SetDigging(branch->MPos(), branch_pos, branch_angle, branch_angle)) return false;
    Hole* d = digging_node.get();
    if (!d) return false;
    // Must be read before branch->cardinal_node is overwritten below. A branch node 7 with
    // cardinal -1 gives a Deived segment; once its cardinal is 7, a further segment from it would
    // be Original.
    d->branch = branch->cardinal_node != branch->id ? Data::Branch::Deived : Data::Branch::Original;
    d->SetShortNode();
    SetPartsRotate(PT::Head, 40.0f);
    branch->can_free_stop = false;
    t->RemoveFreeStopNode(branch->id);
    d->cardinal_node = branch->id;
    branch->cardinal_node = branch->id;
    // Walks a copy, so edges added on the way cannot disturb the loop.
    const std::vector<Node::Edge> neighbours = branch->edges;
    for (const Node::Edge& e : neighbours) {
        Hole* m = e.node ? e.node.get() : t->GetNode(e.id);
        if (!m) continue;
        // Derived neighbours are only linked to the new node. Neighbours without a role are linked
        // and also become Original under this junction; others get no link here.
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
    // A changed y scale means the body flips over at the bend, which is shown as a vertical turn
    // except at an indoor node.
    if (s.y != cur.y && !IsIndoor(branch)) rotate = Rotate::Vertical;
    return true;
}

void Mole::ConnectDig() {
    Topology* t = topology.get();
    Hole* x = node.get();
    if (!t || !x) return;
    const engine::Vec2 xp = x->MPos();
    // Looks for the nearest node closer than 1.5 that is neither the mole's own node nor already
    // linked to it.
    Topology::NodeUnit* best = nearest_node::Find(t->nodes, xp, [x](int id, const Topology::NodeUnit& unit, float d) {
        if (id == x->id || x->ExistEdge(id)) return false;
        // An indoor area is joined through its entrances only (Popup), never by
        // a dig that ends next to its nodes: that would walk the mole past the
        // hindrance that keeps the area closed.
        if (unit.type() == Node::Type::Indoor) return false;
        return d < 1.5f;
    });
    if (!best) return;
    Utils::Warning("connectDig");
    const int c = best->id();
    // The tunnel end is linked to the neighbours of the node found, not to that node itself, which
    // serves as cardinal node for them all.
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
    // A node without a live object has only its record, so the cardinal id is written there and
    // stored directly.
    if (Hole* cn = best->node.get()) {
        cn->cardinal_node = c;
        t->SaveNode(cn);
    } else {
        best->data->cardinal_node = c;
        Data::SetNodeData(t->area, *best->data);
    }
    // Saved once after the loop, when all its new edges are in place.
    t->SaveNode(x);
    t->ClearRoute();
}

bool Mole::ChkObstacles(engine::Vec2 start_pos, engine::Vec2 target_pos, engine::Vec2& nearest_pos) {
    // Reset first so the caller gets a defined position even when the answer is false.
    nearest_pos = {};
    if (mode == Mode::EnterIndoor) return false;
    Topology* t = topology.get();
    if (!t) return false;
    const float a = Utils::GetAngle(V3(start_pos), V3(target_pos));
    // The circle is centred 1.0 from the mole's own position; start_pos and target_pos supply only
    // the direction.
    circle = Utils::Circle(Utils::GetTargetPos(V3(LocalPos()), 1.0f, a), 1.5f);
    return t->IsOverlapObstacles(circle, nearest_pos);
}
