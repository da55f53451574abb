/*
 * Decides when an entrance icon shows and what a tap on it does. SetEnabled asks IsEnabled whether
 * the mole stands near enough on a matching side; OnTouch checks the hindrance, then runs Pass at
 * once or leaves it for the end of a turn. Pass picks the direction from the kind of node under
 * the mole. Going in opens emergency exits at the area's other entrances, and going out clears the
 * passages that were not used, with the static hole_targets as scratch.
 */
#include "world/Popup.h"

#include <algorithm>

#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "media/SoundManager.h"
#include "world/Elavator.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Mole.h"
#include "world/Topology.h"

// Raw pointers that are meant only for the Pass that gathered them; SetPassageTargets refills the
// list before each use.
std::vector<Hole*> Popup::hole_targets;
std::function<void(Hindrance::Type)> Popup::show_cond;

namespace {

using Area = Indoor::Area;
using Kind = Node::Type;

struct Entry {
    Area area;
    Kind outside;
};

// By type, Basement..Subway.
constexpr Entry Table[] = {
    {Area::Basement, Kind::Passage},           {Area::Sewer, Kind::Passage},
    {Area::Cave_0, Kind::Passage},             {Area::Cave_1, Kind::Passage},
    {Area::Cave_2, Kind::Passage},             {Area::Cave_3, Kind::Passage},
    {Area::UndergroundParking, Kind::Passage}, {Area::StoreB1F_L, Kind::Passage},
    {Area::StoreB1F_R, Kind::Passage},         {Area::Subway, Kind::Ground},
    {Area::Subway, Kind::Passage},
};
// Eleven rows, indexed by Type. EscalatorLower has value 11, the first past the end, so both
// lookups answer None for it. Row order must follow the enum.
constexpr int TableCount = static_cast<int>(sizeof Table / sizeof Table[0]);

// Whether the node has a neighbour of the kind, whether or not it has an object.
bool HasNeighbour(const Topology* t, const Hole* h, Kind kind) {
    if (!t || !h) return false;
    for (const auto& e : h->edges) {
        const Topology::NodeUnit* u = t->Get(e.id);
        if (u && u->type() == kind) return true;
    }
    return false;
}

}  // namespace

Indoor::Area Popup::AreaOf(Type t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < TableCount ? Table[i].area : Area::None;
}

Node::Type Popup::OutsideKindOf(Type t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < TableCount ? Table[i].outside : Kind::None;
}

void Popup::Fields(engine::FieldVisitor& v) {
    v("popup_type", type);  // "type" names the component in content
    v("target", target);
    v("connect_node", connect_node);
    v("emergency_hole", emergency_hole);
    v("ground_node", ground_node);
    v("hindrance", hindrance);
}

// Before Init has set the topology, the global mole instance stands in.
Mole* Popup::GetMole() const { return topology ? topology->mole.get() : Mole::instance; }

void Popup::Init(Data* d, Topology* t) {
    data = d;
    topology = t;
    // Taken before SetEnabled can start the bobbing, so it is the true resting place; the distance
    // test and the bobbing both build on it.
    default_pos = transform()->localPosition().xy();
    icon = Utils::GetComponent<engine::SpriteRenderer>(transform(), "icon");
    if (auto* touch = GetComponent<TouchEvent>()) {
        // The listener holds a handle instead of a bare pointer, so a click that comes after the
        // popup is gone does nothing.
        engine::Handle<Popup> self(this);
        touch->ClickUp.AddListener([self] {
            if (self) self->OnTouch();
        });
    } else {
        Utils::Warning("Popup " + gameObject()->name + ": no touch receiver");
    }
    SetEnabled();
}

void Popup::SetEnabled() {
    engine::Object* obj = gameObject();
    if (!IsEnabled()) {
        if (obj->activeSelf()) obj->SetActive(false);
        bobbing_ = false;
        return;
    }
    // The flag keeps repeated calls from starting a second bobbing on an icon that already moves;
    // hiding clears it, so the next showing starts one again.
    if (!obj->activeSelf() || !bobbing_) {
        obj->SetActive(true);
        bobbing_ = true;
        StartCoroutine(Utils::RoundTrip(transform(), default_pos, default_pos + engine::Vec2{0.0f, BobHeight},
                                        nullptr, BobTime, 0.0f, -1));
    }
    if (!icon) return;
    Mole* mole = GetMole();
    const Hole* here = mole ? mole->node.get() : nullptr;
    // The arrow has to point the other way once the mole is indoors. The two groups below differ
    // in which side their sprite is mirrored on: Cave_0 is flipped while the mole is outside,
    // Basement while it is inside.
    const bool inside = here && here->type == Kind::Indoor;
    switch (type) {
        case Type::Cave_0:
        case Type::Cave_1:
        case Type::Cave_3:
        case Type::ParkingBasement:
        case Type::StoreBasementR:
        case Type::SubwayStair:
        case Type::Subway: icon->flipX = !inside; break;
        case Type::Basement:
        case Type::Sewer:
        case Type::Cave_2:
        case Type::StoreBasementL: icon->flipX = inside; break;
        default: break;
    }
}

bool Popup::IsEnabled() const {
    Mole* mole = GetMole();
    if (!mole) return false;
    // While the mole is passing through an entrance, icons stay hidden whatever its distance.
    if (mole->mode == Mole::Mode::EnterIndoor || mole->mode == Mole::Mode::ExitIndoor) return false;
    switch (type) {
        case Type::EscalatorLower:
            // Indoor is passed as the outside kind here, so an indoor node of any area passes.
            return IsEnabled(Area::None, Kind::Indoor, ShowDistance) ||
                   (!mole->escalator && IsEnabled(Area::Escalator, Kind::Indoor, ShowDistance));
        case Type::EscalatorUpper:
            // The upper end accepts a ground node, or an indoor node of the Escalator area.
            return IsEnabled(Area::None, Kind::Ground, ShowDistance) ||
                   (!mole->escalator && IsEnabled(Area::Escalator, Kind::Indoor, ShowDistance));
        default: return IsEnabled(AreaOf(type), OutsideKindOf(type), ShowDistance);
    }
}

// True when the mole is closer than `dis` and its node is either of the outside kind or an indoor
// node of `area`. A mole riding the escalator or without a node gives false.
bool Popup::IsEnabled(Indoor::Area area, Node::Type outside_node_type, float dis) const {
    Mole* mole = GetMole();
    if (!mole || mole->escalator) return false;
    // The resting place, so that the bobbing does not move the edge.
    const engine::Vec2 mole_pos = mole->transform()->localPosition().xy();
    // The limit itself is outside: with ShowDistance 4.0, a mole at 3.99 shows the icon and one at
    // exactly 4.0 does not.
    if (!(engine::Vec2::Distance(default_pos, mole_pos) < dis)) return false;
    const Hole* here = mole->node.get();
    if (!here) return false;
    if (here->type == outside_node_type) return true;
    const auto* in = dynamic_cast<const Indoor*>(here);
    return in && here->type == Kind::Indoor && in->area == area;
}

// The hindrance is tested before the mole is looked at, so a closed area answers with its panel
// wherever the mole is.
void Popup::OnTouch() {
    SoundManager::PlaySe(SoundManager::SeType::Click_2);
    if (hindrance != Hindrance::Type::None && !Hindrance::ChkCond(hindrance)) {
        if (show_cond) show_cond(hindrance);
        else Utils::Warning("Popup: no condition panel for hindrance " + std::to_string(static_cast<int>(hindrance)));
        return;
    }
    Mole* mole = GetMole();
    if (!mole) return;
    // A tap while the mole turns waits for the turn's end, as a tap on the soil does.
    if (mole->rotate != Mole::Rotate::None && mole->state != Mole::State::Digging && !mole->prepare_molehill) {
        engine::Handle<Popup> self(this);
        // Pass looks at the mole's node again when it runs, so the direction follows where the
        // mole stands then, not where it stood at the tap.
        mole->reserved_touch_cb = [self] {
            if (self) self->Pass();
        };
        return;
    }
    Pass();
}

void Popup::Pass() {
    Mole* mole = GetMole();
    Topology* t = topology;
    Hole* here = mole ? mole->node.get() : nullptr;
    if (!here || !t) return;
    switch (here->type) {
        case Kind::Indoor:
            // Without a ground node the way out leads through a tunnel: the nearest joined passage
            // becomes the exit. With passages at 5.0, 2.0 and 3.0, the one at 2.0 is used and the
            // other two are removed.
            if (!ground_node) {
                SetPassageTargets(mole);
                if (hole_targets.empty()) return;
                const engine::Vec2 from = mole->transform()->localPosition().xy();
                auto key = [from](const Hole* h) {
                    // Distances are compared in whole hundredths: 1.234 and 1.239 both give 123,
                    // and the stable sort then keeps the order in which they were gathered.
                    return static_cast<int>(engine::Vec2::Distance(from, h->transform()->localPosition().xy()) * 100.0f);
                };
                std::stable_sort(hole_targets.begin(), hole_targets.end(),
                                 [&](const Hole* a, const Hole* b) { return key(a) < key(b); });
                Hole* exit = hole_targets.front();
                // If the mole does not take the target, return before any link is cut, so all
                // exits remain.
                if (!mole->TargetExitIndoor(exit->id)) return;
                // The indoor node is looked up before the link is cut, because its area is still
                // needed for the elevator below.
                auto* indoor = dynamic_cast<Indoor*>(t->GetEdgeNode(exit, Kind::Indoor));
                if (indoor) t->UnconnectIndoor(exit, indoor);
                std::vector<Hole*> rest(hole_targets.begin() + 1, hole_targets.end());
                hole_targets.erase(hole_targets.begin());
                UnsetPassageNode(rest);
                if (indoor && indoor->area == Indoor::Area::UndergroundParking && Elavator::instance)
                    Elavator::instance->Close();
            } else if (mole->TargetNode(ground_node->id)) {
                // Leaving over the ground uses none of the passages, so all of them go.
                SetPassageTargets(mole);
                const std::vector<Hole*> all = hole_targets;
                UnsetPassageNode(all);
            }
            break;
        case Kind::Ground:
            // Emergency exits are opened only once the mole has accepted the target; a refused
            // move leaves the graph as it was.
            if (connect_node && mole->TargetNode(connect_node->id)) SetEmergencyNode();
            break;
        case Kind::Passage:
            if (connect_node && mole->TargetEnterIndoor(target, connect_node.get())) {
                SetEmergencyNode();
                if (connect_node->area == Indoor::Area::UndergroundParking && Elavator::instance)
                    Elavator::instance->Open(false);
            }
            break;
        default: break;
    }
}

// Clears the list first, so when the mole is not in a known area the caller finds it empty and not
// filled with an earlier area's exits.
void Popup::SetPassageTargets(Mole* mole) {
    hole_targets.clear();
    Topology* t = topology;
    const auto* in = mole ? dynamic_cast<const Indoor*>(mole->node.get()) : nullptr;
    if (!t || !in) return;
    const int a = static_cast<int>(in->area);
    if (a < 0 || a >= Indoor::AreaCount) return;
    for (auto& [id, unit] : t->indoors[static_cast<size_t>(a)]) {
        Hole* node = unit->node.get();
        // An indoor node without an object, or without a joined passage, adds nothing.
        if (Hole* passage = node ? t->GetEdgeNode(node, Kind::Passage) : nullptr) hole_targets.push_back(passage);
    }
}

void Popup::UnsetPassageNode(const std::vector<Hole*>& list) {
    Topology* t = topology;
    if (!t) return;
    for (Hole* h : list) {
        auto* indoor = dynamic_cast<Indoor*>(t->GetEdgeNode(h, Kind::Indoor));
        // A passage no longer joined to an indoor node is left alone.
        if (!indoor) continue;
        const int id = h->id;
        t->UnconnectIndoor(h, indoor);
        // Looked up by id after the parting, so removal is asked for only if the graph still has
        // the unit.
        if (Topology::NodeUnit* u = t->Get(id)) t->RemoveHole(u, false);
    }
}

void Popup::SetEmergencyNode() {
    Topology* t = topology;
    Indoor* mine = connect_node.get();
    if (!t || !mine || !data) return;
    for (Popup* p : t->GetPopup(mine->area)) {
        Indoor* other = p->connect_node.get();
        // Skips the entrance being used and those that have no template for an exit.
        if (!other || other == mine || p->emergency_hole.empty()) continue;
        // An entrance that already has a passage needs no second one, so repeated calls do not
        // pile up exits.
        if (HasNeighbour(t, other, Kind::Passage)) continue;
        // Beside the dug holes, counted as one of them: its release returns it to the pool.
        Hole* hole = t->LoadPassage(p->emergency_hole);
        if (!hole) continue;
        // The hole joins the graph first and is linked to the indoor node after that.
        t->AddHole(hole);
        t->ConnectIndoor(hole, other);
        Utils::Warning("emergency");
    }
}

MOLE_COMPONENT(Popup);
