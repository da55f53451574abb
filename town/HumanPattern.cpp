/*
 * Builds the pedestrians' scripts as plain data: small factories each fill in one step, and the
 * functions below them string the steps into one list per category. Tables() builds all lists once
 * and hands out the same read-only copy, which Human::SetPattern then walks by index. Jump steps
 * name their goals by position in the list, so inserting or removing a step means checking the
 * jump numbers of that script. Each list ends with a jump to 0 and so repeats without end.
 */
#include "town/HumanPattern.h"

#include <utility>

#include "core/Utils.h"
#include "engine/Components.h"
#include "town/Train.h"

using P = Human::Pattern;
using PT = Human::Pattern::Type;
using V = engine::Vec2;

namespace {
// Leaves the other fields at their defaults, so a factory sets just what its step type reads.
P Make(PT type) {
    P p;
    p.type = type;
    return p;
}
}  // namespace

P P::Appear(float x, float y) { return Appear(std::vector<V>{{x, y}}); }
P P::Appear(std::vector<V> points) {
    P p = Make(PT::Appear);
    p.pos = std::move(points);
    return p;
}
P P::Dispose() { return Make(PT::Dispose); }
P P::Show(bool out_frame) {
    P p = Make(PT::Show);
    p.out_frame = out_frame;
    return p;
}
P P::Hide(bool out_frame) {
    P p = Make(PT::Hide);
    p.out_frame = out_frame;
    return p;
}
P P::SetPos(float x, float y) {
    P p = Make(PT::SetPos);
    p.pos = {{x, y}};
    return p;
}
P P::Move(float x, float y) {
    P p = Make(PT::Move);
    p.pos = {{x, y}};
    return p;
}
// The two corners may come in either order, as GetTarget sorts each axis.
P P::Stroll(V min, V max, std::vector<float> expire_time) {
    P p = Make(PT::Stroll);
    p.pos = {min, max};
    p.expire_time = std::move(expire_time);
    return p;
}
P P::Interval(std::vector<float> expire_time) {
    P p = Make(PT::Interval);
    p.expire_time = std::move(expire_time);
    return p;
}
P P::Jump(std::vector<int> jump_id) {
    P p = Make(PT::Jump);
    p.jump_id = std::move(jump_id);
    return p;
}
P P::Visual() { return Make(PT::Visual); }
P P::Wait(WaitFunc func) {
    P p = Make(PT::Wait);
    p.func = func;
    return p;
}
P P::SetLayer(const std::string& name) {
    P p = Make(PT::SetLayer);
    // The name is looked up once, when the script is built, and only the id is kept. The sorting
    // layers must therefore be known before the first call of Tables().
    p.layer = engine::SortingLayerId(name);
    if (p.layer < 0) {
        Utils::Warning("Human::Pattern: unknown sorting layer \"" + name + "\"; the first layer is used");
        p.layer = 0;
    }
    return p;
}
P P::SetOrder(int order) {
    P p = Make(PT::SetOrder);
    p.order = order;
    return p;
}
P P::MoveScaling(float x, float y, float scale) {
    P p = Make(PT::MoveScaling);
    p.pos = {{x, y}};
    p.scale = scale;
    return p;
}
P P::GetOnTrain() { return Make(PT::GetOnTrain); }
P P::SetTrain() { return Make(PT::SetTrain); }
P P::DefaultScale() { return Make(PT::DefaultScale); }
P P::DefaultLayer() { return Make(PT::DefaultLayer); }
P P::DefaultOrder() { return Make(PT::DefaultOrder); }
P P::DefaultParent() { return Make(PT::DefaultParent); }
P P::Slide(float x, float y) {
    P p = Make(PT::Slide);
    p.pos = {{x, y}};
    return p;
}

// Called anew for each leg of a stroll, so successive targets differ. A step without points gives
// a default Vec2.
V P::GetTarget() const {
    if (pos.empty()) return {};
    if (type != PT::Stroll || pos.size() < 2) return pos[0];
    const V a = pos[0], b = pos[1];
    // Sorting lets a script list its corners in any order: Home strolls from 2.69 to -40, which
    // becomes a draw between -40 and 2.69. Its y is 3.32 in both corners, so the walk stays level.
    return {Utils::Random(std::min(a.x, b.x), std::max(a.x, b.x)), Utils::Random(std::min(a.y, b.y), std::max(a.y, b.y))};
}

// An empty list gives -1, which SetPattern takes as no jump and goes on with the next step.
int P::DrawJump() const {
    const int n = static_cast<int>(jump_id.size());
    if (n == 0) return -1;
    if (n == 1) return jump_id[0];
    // Whole-number share for each entry: the six goals of the subway script get 16 each, and with
    // more than 100 entries the share falls to 0, which the next lines handle.
    const int weight = 100 / n;
    // More entries than whole weights of 100: every entry still gets its chance.
    const int i = weight > 0 ? Utils::GetRandomIndex(std::vector<int>(static_cast<size_t>(n), weight))
                             : Utils::Random(0, n);
    // A negative index from the draw falls back to the first entry.
    return jump_id[static_cast<size_t>(i < 0 ? 0 : i)];
}

namespace {
// The common shape of the simple strolling scripts. The look is drawn before Show in either order,
// so the change happens while the figure is hidden. With first_wait the pause between two rounds
// is the sum of both intervals, since the jump goes back to the first one: a rest of {10, 30} plus
// {0, 5} gives 10 to 35 seconds.
std::vector<P> Shopping(V a, V b, bool first_wait, bool visual_first, std::vector<float> rest) {
    std::vector<P> s;
    if (first_wait) s.push_back(P::Interval({0, 5}));
    if (visual_first) s.push_back(P::Visual());
    s.push_back(P::Appear({a, b}));
    if (!visual_first) s.push_back(P::Visual());
    s.push_back(P::Show(true));
    s.push_back(P::Stroll(a, b, {30, 100}));
    s.push_back(P::Hide(false));
    s.push_back(P::Interval(std::move(rest)));
    s.push_back(P::Jump({0}));
    return s;
}

// The figure comes down a path to the street at y 3.32, strolls, and leaves by the same points in
// reverse. The stroll can end anywhere on its line, so the way back starts by walking to (-18,
// 3.32). There is no Visual step, so this script keeps the look it started with.
std::vector<P> Home() {
    return {P::Wait(&Human::IsAchievedOpening),
            P::Interval({0, 5}),
            P::Appear(-19.8f, 6.68f),
            P::Show(false),
            P::Move(-19.2f, 6.1f),
            P::Move(-18.5f, 4.8f),
            P::Move(-18.0f, 3.32f),
            P::Stroll({2.69f, 3.32f}, {-40.0f, 3.32f}, {30, 120}),
            P::Move(-18.0f, 3.32f),
            P::Move(-18.5f, 4.8f),
            P::Move(-19.2f, 6.1f),
            P::Hide(false),
            P::Interval({5, 20}),
            P::Jump({0})};
}

// The starting range ends at x 184, just short of the first walk to 185, so a start within it
// leads to the right. The walks then climb from y 3.32 to 3.8, the height of the closing stroll.
std::vector<P> ShoppingL() {
    return {P::Interval({0, 5}),
            P::Appear({{150.0f, 3.32f}, {184.0f, 3.32f}}),
            P::Visual(),
            P::Show(true),
            P::Move(185.0f, 3.32f),
            P::Move(189.0f, 3.6f),
            P::Move(217.0f, 3.6f),
            P::Move(221.0f, 3.8f),
            P::Stroll({222.0f, 3.8f}, {256.0f, 3.8f}, {30, 100}),
            P::Hide(false),
            P::Interval({10, 30}),
            P::Jump({0})};
}

// The jump at index 3 spreads pedestrians over the way down. Goal 4 is the walk from the entrance;
// 6, 9, 13, 18 and 23 are SetPos steps that place the figure at the head of a later stretch.
// Someone who walks there is already at that point, so the same step changes nothing for them.
// DefaultParent comes before DefaultScale because a local scale is relative to the parent. Left
// and right differ only in the x of the platform and of the train.
std::vector<P> Subway(bool left) {
    return {P::Appear(361.5f, 2.5f),
            P::Visual(),
            P::Show(true),
            P::Jump({4, 6, 9, 13, 18, 23}),
            P::Move(365.0f, 2.5f),
            P::Move(391.0f, -20.8f),
            P::SetPos(391.0f, -20.8f),
            P::Move(395.5f, -20.8f),
            P::Move(412.0f, -35.0f),
            P::SetPos(412.0f, -35.0f),
            P::Move(400.0f, -46.3f),
            P::Move(390.0f, -46.3f),
            P::Move(379.0f, -57.4f),
            P::SetPos(379.0f, -57.4f),
            P::Move(396.7f, -71.6f),
            P::Move(399.1f, -71.6f),
            P::Move(415.5f, -86.0f),
            P::Move(403.7f, -97.2f),
            P::SetPos(403.7f, -97.2f),
            P::Move(395.9f, -97.2f),
            P::Move(384.9f, -108.3f),
            P::Move(379.1f, -108.3f),
            P::Move(368.0f, -119.0f),
            P::SetPos(368.0f, -119.0f),
            P::Move(left ? 329.3f : 355.0f, -119.0f),
            P::Wait(&Train::IsValidRide),
            P::GetOnTrain(),
            P::SetLayer("GroundFront"),
            P::SetOrder(1032),
            P::MoveScaling(left ? 327.3f : 353.4f, -116.5f, 0.95f),
            P::SetOrder(30),
            P::SetTrain(),
            P::Interval({0, 0}),
            P::Wait(&Train::IsStandby),
            P::DefaultParent(),
            P::DefaultScale(),
            P::DefaultLayer(),
            P::DefaultOrder(),
            P::Hide(false),
            P::Interval({0, 10}),
            P::Jump({0})};
}

// Between two strolls the figure goes to the slide: it moves to the "SceneryBack" layer for the
// climb and to "Scenery" for the ride down. The {0, 0} interval ends the burst of steps, so the
// default layer returns in a later update and not in the one that places the figure at the foot.
std::vector<P> Park(bool left) {
    const V a{-145.0f, 3.4f}, b{-109.0f, 3.4f};
    return {P::Interval({0, 5}),
            P::Appear({a, b}),
            P::Visual(),
            P::Show(true),
            P::Stroll(a, b, {5, 20}),
            P::Move(left ? -145.0f : -112.0f, 3.4f),
            P::SetLayer("SceneryBack"),
            P::Move(-130.0f, 3.4f),
            P::Move(left ? -133.0f : -124.7f, 10.6f),
            P::SetPos(left ? -133.7f : -124.0f, 8.86f),
            P::SetLayer("Scenery"),
            P::Slide(left ? -141.0f : -116.0f, 2.0f),
            P::SetPos(left ? -143.5f : -115.0f, 3.4f),
            P::Interval({0, 0}),
            P::DefaultLayer(),
            P::Stroll(a, b, {5, 20}),
            P::Hide(false),
            P::Interval({0, 5}),
            P::Jump({0})};
}

// The order is the contract here: each position must equal the Human::Category value named beside
// it, 13 lists in all.
std::vector<std::vector<P>> Build() {
    std::vector<std::vector<P>> t;
    t.push_back(Home());
    t.push_back(ShoppingL());
    t.push_back(Shopping({275.0f, 2.91f}, {295.0f, 2.91f}, false, false, {10, 30}));  // ShoppingR
    t.push_back(Shopping({224.0f, 3.4f}, {260.0f, 3.4f}, true, false, {0, 10}));      // ShoppingDepthL
    t.push_back(Shopping({275.0f, 3.6f}, {289.0f, 3.6f}, true, true, {10, 30}));      // ShoppingDepthR
    t.push_back(Shopping({225.0f, -24.8f}, {244.0f, -24.8f}, true, true, {0, 10}));   // ShoppingB1FL
    t.push_back(Shopping({256.0f, -24.8f}, {271.0f, -24.8f}, true, true, {0, 10}));   // ShoppingB1F
    t.push_back(Shopping({280.0f, -24.8f}, {293.0f, -24.8f}, true, true, {0, 10}));   // ShoppingB1FR
    t.push_back(Subway(true));
    t.push_back(Subway(false));
    t.push_back(Park(true));
    t.push_back(Park(false));
    t.push_back(Shopping({-165.0f, 2.4f}, {-79.0f, 2.4f}, true, false, {0, 30}));  // Seaside
    return t;
}
}  // namespace

// A function-local static is built on the first call and never changes, so pointers to its lists
// and steps stay valid while the program runs.
const std::vector<std::vector<P>>& P::Tables() {
    static const std::vector<std::vector<P>> tables = Build();
    return tables;
}

// The names stand in the order of the enum, and a new type needs its name at the same place. Max,
// the type of an unset step, gives an empty string.
const char* P::TypeName(Type t) {
    static const char* names[] = {"Appear", "Dispose", "SetPos", "Show", "Hide", "Move", "Stroll",
                                  "Interval", "Jump", "Visual", "Wait", "SetLayer", "SetOrder", "MoveScaling",
                                  "GetOnTrain", "SetTrain", "DefaultScale", "DefaultLayer", "DefaultOrder",
                                  "DefaultParent", "Slide"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < static_cast<int>(Type::Max) ? names[i] : "";
}
