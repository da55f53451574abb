/*
 * Poses and dresses the mole's rig while it follows its chain of nodes, and runs its markers,
 * hints and sounds. A turn is first decided and then played: SetScale and ForceRotateHorizontal
 * only leave their result in rotate, after_scale and after_angle, and DoRotate, called again until
 * it returns true, plays the turn clip and applies them halfway. Between turns, SetBodyRotate
 * bends body, head and waist by how far the mole has come between two nodes. Clothes are sprites
 * picked from data->clothes, and each finished turn puts the resting ones back. Parts or layers
 * looked up but absent from the rig are skipped.
 */
#include "core/Utils.h"
#include "world/Mole.h"

#include <algorithm>
#include <cmath>

#include "core/Manager.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "media/DisplayManager.h"
#include "media/Sound.h"
#include "media/SpriteAsset.h"
#include "town/Finger.h"
#include "ui/UISituation.h"
#include "world/Acorn.h"
#include "world/Ground.h"
#include "world/Hole.h"
#include "world/Hungry.h"
#include "world/Indoor.h"
#include "world/MoleHelpers.h"
#include "world/Molehill.h"
#include "world/MolehillConnect.h"

// ---- Body rig ---------------------------------------------------------------------------

MoleParts* Mole::Parts(MoleParts::Type t) const {
    // The slot number must match the part's own type as well as lie in range, so a gap or a
    // wrongly sorted list gives null instead of another part. Callers have to expect null.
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

// The caps are one-sided: the head is kept from going below -25 and the waist from going above 30,
// while the other direction is free. They hold just for angles written through here; the blended
// angle in SetRotate goes straight to the transform.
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
    // The tilt changes sign with the heading, which is read from the body angle and not from dir.
    // With contents_rotate_z 5, a heading of 180 gives 5 and a heading of 0 gives -5. Set the body
    // angle first.
    contents->SetLocalEulerZ(a >= 90 && a <= 270 ? h->contents_rotate_z : -h->contents_rotate_z);
}

// True for straight up and straight down alike, with a tolerance just under 5 degrees: 94 counts
// as vertical, 95 does not.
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
    // The signed delta takes the short way round through 0. With b = 10, a = 350 and per = 0.25, d
    // is -20 and the body gets 2.5 - 7.5 = -5. As b is read afresh from the transform, each call
    // closes a share of the turn that is left, not of the whole turn.
    const float d = std::trunc(SignedDelta(b, a));
    SetBodyAngle(per * b + (1.0f - per) * (b + d));
    if (!after_next_next_node) Utils::Warning("after_next_node is null");
    const bool surface = IsGroundOrIndoor(node.get());
    // The limits are tighter on the ground and indoors than in a tunnel, where the head may bend
    // further and the waist may reach -60.
    const float head_min = surface ? -15.0f : -28.0f, head_max = surface ? 10.0f : 40.0f;
    const float waist_min = surface ? -15.0f : -60.0f, waist_max = -10.0f;
    // The body has to be turned before this, since SetRotate measures both parts against it. The
    // head looks ahead, blending toward the step after the next node, and the waist trails,
    // blending out of the step that led to the previous node.
    SetRotate(Parts(PT::Head), current, after_next_node.get(), after_next_next_node.get(), per, head_min, head_max);
    SetRotate(Parts(PT::Waist), before_prev_node.get(), prev, current, per, waist_min, waist_max);
}

// Blends one part from the direction prev to current into the direction current to next, then
// limits its bend against the body. Without prev it takes the new direction at once; without
// current or next the part keeps its angle.
void Mole::SetRotate(MoleParts* parts, Node* prev, Node* current, Node* next, float per, float min, float max) {
    if (!parts || !current || !next) return;
    // Coinciding nodes have no direction between them, so the blend is skipped, but the limits
    // below still apply to the angle the part already has.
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
        // A head bent past half its limit shifts both arms by a hundredth of the angle: in a
        // tunnel, with max 40, r = 30 gives 0.3. Anything less writes 0, which also takes back an
        // earlier shift.
        const float off = r > max * 0.5f ? r * 0.01f : 0.0f;
        if (MoleParts* l = Parts(PT::Arm_L)) l->SetOffsetY(off);
        if (MoleParts* rr = Parts(PT::Arm_R)) rr->SetOffsetY(off);
    }
    // r runs from the part to the body, so a limit changes sign when written as the part's local
    // angle. In a tunnel a head at r = 50 asks for -40 and SetPartsRotate holds it at -25; a waist
    // at r = -70 asks for 60 and gets 30.
    if (r < min) SetPartsRotate(parts->type, -min);
    else if (r > max) SetPartsRotate(parts->type, -max);
}

// Chooses the mirroring for a step of the given angle and, outside indoor nodes, requests a
// vertical turn when it differs from the present one. The contents are not touched: after_scale
// waits for DoRotate or MirrorIndoors. The result tells whether dir changed, not whether a turn
// was requested.
bool Mole::SetScale(int angle, Node* next, Node* after_next) {
    Topology* t = topology.get();
    const engine::Vec3 cur = contents ? contents->localScale() : ScaleR;
    const int a = next && after_next && t ? t->Angle(next->id, after_next->id) : -1;
    // When the step after next is not vertical and leads to a larger y, its angle decides in place
    // of this one, so the mole is already mirrored for it.
    if (next && after_next && after_next->id != next->id && !IsVerticalAngle(static_cast<float>(a)) &&
        next->MPos().y < after_next->MPos().y)
        angle = a;
    engine::Vec3 s;
    if (!IsVerticalAngle(static_cast<float>(angle))) {
        s = angle >= 90 && angle <= 270 ? ScaleL : ScaleR;
    } else if (a == -1 || IsVerticalAngle(static_cast<float>(a))) {
        // A vertical step has no left or right of its own. If the following step is vertical too,
        // or unknown, the present mirroring stays; otherwise the following step decides, so angle
        // 90 followed by 180 gives ScaleL.
        s = {-1.0f, cur.y, 1.0f};
    } else {
        s = a > 90 && a < 270 ? ScaleL : ScaleR;
    }
    Hole* here = node.get();
    // Between two branch nodes the side comes from the bend of the path instead, but only if the
    // rules above asked for no flip and the path does not double back to this node.
    if (s.y == cur.y && here && next && here->branch != Data::Branch::None && next->branch != Data::Branch::None &&
        after_next && after_next->id != here->id && t) {
        const int e = prev_node ? t->Angle(prev_node->id, here->id) : -1;
        int f = -1;
        // A node without a cardinal_node gives up its branch mark here, so this call can change
        // the node as well as the mole.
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
        // With prev_node equal to the current node, the waist's two nodes coincide and SetRotate
        // leaves out its blend. Head and waist are straightened so that the turn starts from an
        // unbent body.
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

// Needs after_scale as SetScale left it, so it belongs after that call. A turn still pending in
// rotate takes precedence and nothing is changed.
void Mole::MirrorIndoors(int angle) {
    Hole* here = node.get();
    if (!contents || !here || !IsIndoor(here) || rotate != Rotate::None || IsVerticalAngle(static_cast<float>(angle)))
        return;
    if (contents->localScale().y == after_scale.y) return;
    // Indoors no vertical turn changes the mirroring; out of a vertical stretch
    // the mole would walk on upside down, so it faces the new way at once.
    SetPartsRotate(PT::Head, 0.0f);
    SetPartsRotate(PT::Waist, 0.0f);
    SetBodyAngle(static_cast<float>(angle));
    contents->SetLocalScale(after_scale);
}

// Mirrors by the direction of the bend: a positive delta leads to ScaleL, a negative one to
// ScaleR, and a straight path keeps the current scale. Facing right, a bend from 350 to 10 is +20
// and gives ScaleL. Angles are first brought into 0 to 359, so -30 counts as 330.
engine::Vec3 Mole::DecideScaleForCurve(engine::Vec3 current, int angle, int next_angle) {
    auto norm = [](int v) { return ((v % 360) + 360) % 360; };
    const float delta = SignedDelta(static_cast<float>(norm(angle)), static_cast<float>(norm(next_angle)));
    if (current.y != ScaleL.y) return delta > 0.0f ? ScaleL : current;
    return delta < 0.0f ? ScaleR : current;
}

// Requests a turn-about when the next position lies behind the mole. The heading is taken from the
// body to the beak, so it is the way the rig really points, and exactly 90 degrees off still needs
// no turn. A turn already pending is left alone.
void Mole::ForceRotateHorizontal(int angle, engine::Vec2 next_pos) {
    Hole* here = node.get();
    if (rotate != Rotate::None || !here) return;
    // A target closer than 0.1 to the node gives no dependable direction.
    if (engine::Vec2::Distance(next_pos, here->MPos()) < 0.1f) return;
    MoleParts* beak = Parts(PT::Beak);
    const engine::Vec2 beak_pos = beak ? beak->Mpos() : LocalPos();
    const float h = Utils::GetAngle(V3(LocalPos()), V3(beak_pos));
    const float t = Utils::GetAngle(V3(here->MPos()), V3(next_pos));
    if (Utils::DeltaAngle(h, t) > 90.0f) {
        rotate = Rotate::Horizontal;
        after_angle = angle;
        const engine::Vec3 s = contents ? contents->localScale() : ScaleR;
        // The flip starts from the scale the contents have now, not from after_scale, which may
        // already hold another choice.
        after_scale = {s.x, -s.y, s.z};
    }
}

// Advances the requested turn by one call and returns true once none is left. The clip runs
// forward, angle and mirroring are swapped at its end, and then it runs backward to the resting
// pose. The Animation being enabled marks a turn as started, and rotate_wrapped marks the second
// half.
bool Mole::DoRotate(bool immediatly) {
    if (rotate == Rotate::None) return true;
    const size_t ri = static_cast<size_t>(rotate);
    // Drawn anew on each call but used only when a half starts, so the two halves can differ in
    // speed. A vertical turn that is immediate gets 21 to 39 instead of 0.7 to 1.3, before the
    // bonus doubles it.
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
        const bool keep_width = SpriteAsset::HasBodyRotate(static_cast<Item::Type>(body_item)) ||
                                Item::SkipRotateBodyScale.count(static_cast<Item::Type>(body_item)) > 0;
        MoleParts* body = Parts(PT::Body);
        if (rotate == Rotate::Horizontal && keep_width && body) {
            const float bx = body->transform()->localScale().x;
            // Clothes with turn sprites of their own must not be squeezed along with the body, so
            // they get the inverse width: a body at 0.5 gives clothes at 2. This has to follow the
            // clip on each call; SetClothes sets the scale back to 1 afterwards.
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
        // The first frame is sampled into the rig before the Animation is switched off, because
        // afterwards the clip no longer moves the parts and they would stay where the backward run
        // ended.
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
    // Halfway point of the turn. An after_angle of -1 means the body keeps its angle, as in the
    // turns SetScale requests, which change the mirroring alone.
    if (after_angle != -1) {
        SetBodyAngle(static_cast<float>(after_angle));
        after_angle = -1;
    }
    if (contents) contents->SetLocalScale(after_scale);
    dir = after_scale.y == 1.0f ? Dir::Right : Dir::Left;
    // Both calls read the body angle from the transform, so they have to come after the new angle
    // is set.
    SetContentsRotate(node.get());
    SetBodyRotate(node.get(), next_node.get(), prev_node.get());
    rotate_wrapped = true;
    AnimationManager::Play(anim_data, clip, -speed, rotate == Rotate::Vertical ? 0.9f : 0.95f);
    return false;
}

namespace {
void SetSprite(engine::SpriteRenderer* sr, const std::string& name) {
    if (!sr) return;
    sr->sprite = name;
    // An item without a sprite for this layer hides it, so clothes worn before do not linger.
    sr->visible = !name.empty();
}
}  // namespace

// Dresses the mole in its resting sprites, asked for with index -1; without data the item is -1 as
// well. The rear layer and the right arm reuse the sprite of their counterpart, but only for items
// that have such a part.
void Mole::SetClothes() {
    const int head = data ? data->clothes.head : -1;
    const int body = data ? data->clothes.body : -1;
    const int arm = data ? data->clothes.arm : -1;
    SetSprite(head_clothes.get(), SpriteAsset::GetHead(static_cast<Item::Type>(head), -1));
    const std::string b = SpriteAsset::GetBody(static_cast<Item::Type>(body), -1);
    SetSprite(body_clothes.get(), b);
    SetSprite(body_clothes_rear.get(), Item::HasRear(static_cast<Item::Type>(body)) ? b : std::string());
    SetSprite(hip_clothes.get(), SpriteAsset::GetHip(static_cast<Item::Type>(body), -1));
    SetSprite(stomach_clothes.get(), SpriteAsset::GetStomach(static_cast<Item::Type>(body), -1));
    SetSprite(foot_clothes.get(), SpriteAsset::GetFoot(static_cast<Item::Type>(body), -1));
    SetSprite(arm_upper_clothes.get(), SpriteAsset::GetArmUpper(static_cast<Item::Type>(body), -1));
    const std::string a = SpriteAsset::GetArm(static_cast<Item::Type>(arm), -1);
    SetSprite(arm_clothes_L.get(), a);
    SetSprite(arm_clothes_R.get(), Item::HasArmR(static_cast<Item::Type>(arm)) ? a : std::string());
    if (auto* bc = body_clothes.get()) {
        // Takes back the widening DoRotate applied during a horizontal turn, along with any
        // sideways shift of the body layer.
        bc->transform()->SetLocalScale({1, 1, 1});
        Utils::SetLocalPositionX(bc->transform(), 0.0f);
    }
    if (auto* br = body_clothes_rear.get()) br->transform()->SetLocalScale({1, 1, 1});
}

// Dresses the mole for one picture of a turn. The head uses picture 0 whatever the index is.
// Scales are left alone, so the width correction from DoRotate survives a change of picture.
void Mole::SetRotateClothes(int index) {
    const int head = data ? data->clothes.head : -1;
    const int body = data ? data->clothes.body : -1;
    const int arm = data ? data->clothes.arm : -1;
    SetSprite(head_clothes.get(), SpriteAsset::GetHead(static_cast<Item::Type>(head), 0));
    const std::string b = SpriteAsset::GetBody(static_cast<Item::Type>(body), index);
    SetSprite(body_clothes.get(), b);
    SetSprite(body_clothes_rear.get(), Item::HasRear(static_cast<Item::Type>(body)) ? b : std::string());
    SetSprite(hip_clothes.get(), SpriteAsset::GetHip(static_cast<Item::Type>(body), index));
    SetSprite(stomach_clothes.get(), SpriteAsset::GetStomach(static_cast<Item::Type>(body), index));
    SetSprite(foot_clothes.get(), SpriteAsset::GetFoot(static_cast<Item::Type>(body), index));
    SetSprite(arm_upper_clothes.get(), SpriteAsset::GetArmUpper(static_cast<Item::Type>(body), index));
    SetSprite(arm_clothes_L.get(), SpriteAsset::GetArm(static_cast<Item::Type>(arm), index));
    SetSprite(arm_clothes_R.get(),
              Item::HasArmR(static_cast<Item::Type>(arm)) ? SpriteAsset::GetArm(static_cast<Item::Type>(arm), -1) : std::string());
}

void Mole::SetDiggingPose() {
    // Left and right limbs run the same clip half a cycle apart, so they alternate. The root is
    // paused and the waist straightened; unlike SetSleeping, this leaves state to the caller.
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

// Stops the limbs while face, eyes, hip and root go on moving, and enters the Sleeping state
// itself.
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
    // A staying mole is not paused at all: neither the parts nor the pause flag change.
    if (state == State::Stay) return;
    for (int t = 0; t < MoleParts::TypeCount; ++t) {
        MoleParts* p = Parts(static_cast<PT>(t));
        // Remembers which parts were moving, so that ResumeBody does not start those that were
        // already still, such as the limbs of a sleeping mole. A missing part is noted as not
        // playing, which also keeps the next line from using a null pointer.
        PauseParts[static_cast<size_t>(t)] = p && p->IsPlaying();
        if (PauseParts[static_cast<size_t>(t)]) p->Pause();
    }
    pause = true;
}

void Mole::ResumeBody() {
    // On an escalator, or when the mole is staying by now, the parts remain still. The pause flag
    // is cleared in any case, which lets SoundDigging work again.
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

// On a ground node the marker sits 0.7 lower, so y = 0 becomes -0.7. An id of -1 or one the
// topology does not know leaves the position as it is.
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

// Points to a marker that is out of view: the balloon is placed where the line from the mole to
// the marker crosses a frame just inside the screen edges. While the marker is in view the balloon
// is hidden; while the marker is inactive the balloon is not touched.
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
    // Turning the inner part back by the same angle keeps its picture upright while the balloon
    // points at the target.
    if (auto* inner = effect_speech_balloon_parts.get()) inner->SetLocalEulerZ(-a);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    // C is the upper left and D the lower right corner of the frame. On a 1080 by 1920 screen the
    // margins are 72 and 112, which puts C at (72, 1808) and D at (1008, 168); the lower margin is
    // half as large again.
    const int w15 = w / 15, h17 = h / 17;
    const engine::Vec2 C = Manager::ConvLocalPos(
        cam->ScreenToWorldPoint({static_cast<float>(w15), static_cast<float>(h - h17)}).xy());
    const engine::Vec2 D = Manager::ConvLocalPos(
        cam->ScreenToWorldPoint({static_cast<float>(w - w15), static_cast<float>(h17) * 1.5f}).xy());
    const engine::Vec2 mole = Manager::ConvLocalPos(mole_w.xy());
    // B only gives the line an end in the marker's direction, 20 units away whatever the real
    // distance. If the line meets no edge, the balloon is placed at B itself.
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
    // The pulse starts only when the marker appears. Later calls change the text and move the
    // marker without restarting it, and stopping the old routine first keeps two pulses from
    // scaling the same object.
    if (!via->activeSelf()) {
        Show(via, true);
        Utils::StopCoroutine(this, via_pulse);
        via_pulse = StartCoroutine(Utils::ScallingRound(via, 1.0f, 1.2f, 0.01f, 0.05f, 1000, 0.0f, nullptr));
    }
    Topology* t = topology.get();
    Hole* n = t ? t->GetNode(node_id) : nullptr;
    // A node without an object in the scene still has a position in the topology, so the marker
    // can be placed there too.
    engine::Vec2 pos = n ? n->MPos() : (t ? t->GetNodePos(node_id) : engine::Vec2{});
    engine::Object* parent = transform()->parent();
    engine::Vec3 world = parent ? parent->TransformPoint({pos.x, pos.y, 0.0f}) : engine::Vec3{pos.x, pos.y, 0.0f};
    via->SetPosition({world.x, world.y, via->position().z});
}

// Hiding the marker is also what makes the next SetSituation start a fresh pulse.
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
    // A cry still sounding is never cut off. The chance is 30 with the Many setting and 5
    // otherwise, tested on each call.
    if (!Utils::ProbabilityOf(per) || !voice || voice->IsPlaying()) return;
    voice->Play(Utils::Random(0, 2) == 1 ? SoundManager::SeType::Mole_1 : SoundManager::SeType::Mole_0, false);
}

void Mole::SoundDigging() {
    if (pause) return;
    if (Sound* dig = sounds[1].get())
        dig->Play(Utils::Random(0, 2) == 1 ? SoundManager::SeType::Digging_1 : SoundManager::SeType::Digging_0, false);
    // Two particle systems take turns: the second starts only while the first is still playing,
    // and when both are busy no new burst is added.
    if (effect_dig[0] && !effect_dig[0]->isPlaying()) effect_dig[0]->Play();
    else if (effect_dig[1] && !effect_dig[1]->isPlaying()) effect_dig[1]->Play();
}

// Has to run before clothes can show, since SetClothes writes only to the layers found here. A
// name not in the rig, or a rig without contents, leaves that handle null.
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
