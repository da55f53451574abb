// The pedestrians' script machine and their per-frame states.
#include <algorithm>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Animation.h"
#include "town/Human.h"
#include "town/HumanPattern.h"
#include "town/Train.h"

using PT = Human::Pattern::Type;

// SetPattern has already moved pattern_index past the failing step, so one step back makes the
// same step run again after a second.
void Human::Retry() {
    --pattern_index;
    SetInterval({1.0f, 1.0f});
}

// Runs steps in one go until one takes time: Move, Stroll, Interval, MoveScaling and Slide return
// and leave the rest to _Update, while instant steps carry on with the loop. A step lacking the
// points it needs is skipped.
void Human::SetPattern() {
    if (!patterns) return;
    const int count = static_cast<int>(patterns->size());
    // A script without a hand-over would loop here for ever: after a bounded
    // number of steps the rest waits for the next second.
    for (int steps = 0;; ++steps) {
        // Past the end nothing more is started, and the state stays as the last step left it.
        if (pattern_index < 0 || pattern_index >= count) return;
        if (steps >= MaxStepsPerCall) {
            if (!step_limit_warned)
                Utils::Warning("Human " + transform()->name + ": its script ran " + std::to_string(MaxStepsPerCall) +
                               " steps without walking or waiting; it goes on a second later");
            step_limit_warned = true;
            SetInterval({1.0f, 1.0f});
            return;
        }
        current = &(*patterns)[static_cast<size_t>(pattern_index)];
        // Advanced before the step runs, so Jump can simply overwrite it and Retry can take it
        // back.
        ++pattern_index;
        const Pattern& p = *current;
        switch (p.type) {
            case PT::Appear:
                Appear(p.pos);
                // Hidden until a Show step, so that a new place and a new look are set unseen.
                SetVisibility(false);
                break;
            case PT::Dispose: Dispose(); break;
            case PT::SetPos:
                // offset_y shifts the script's height for this pedestrian: with 0.5, a step at y
                // 3.4 places it at 3.9.
                if (!p.pos.empty()) Utils::SetPosition(transform(), p.pos[0].x, p.pos[0].y + offset_y);
                break;
            case PT::Show:
                if (!Show(p.out_frame)) {
                    Retry();
                    return;
                }
                break;
            case PT::Hide: SetVisibility(false); break;
            case PT::Move:
                if (p.pos.empty()) break;
                SetMove(p.pos[0].x, p.pos[0].y);
                return;
            case PT::Stroll:
                SetStroll(p.pos, p.expire_time);
                return;
            case PT::Interval:
                SetInterval(p.expire_time);
                return;
            case PT::Jump: {
                const int to = p.DrawJump();
                if (to >= 0) pattern_index = to;
                break;
            }
            case PT::Visual: SetVisual(); break;
            case PT::Wait:
                // The condition is asked again about once a second, not every frame. When it
                // holds, the following steps run in this same call.
                if (!p.func || !p.func()) {
                    Retry();
                    return;
                }
                break;
            case PT::SetLayer: SetSortingLayer(p.layer); break;
            case PT::SetOrder: SetSortingOrder(p.order); break;
            case PT::MoveScaling:
                if (p.pos.empty()) break;
                SetMove(p.pos[0].x, p.pos[0].y);
                // The start of the walk, against which Rescale measures progress.
                scaling_pos = transform()->localPosition().xy();
                return;
            case PT::GetOnTrain: getting_on = true; break;
            case PT::SetTrain:
                getting_on = false;
                Train::RideOn(transform());
                break;
            case PT::DefaultScale: {
                const engine::Vec3 s = transform()->localScale();
                // A negative x mirrors the figure, so its sign is kept: with a default of 1, an x
                // of -0.95 becomes -1.
                transform()->SetLocalScale({s.x < 0.0f ? -default_scale : default_scale, default_scale, 1.0f});
                break;
            }
            case PT::DefaultLayer: SetSortingLayer(default_SL_Layer); break;
            case PT::DefaultOrder: SetSortingOrder(default_order); break;
            case PT::DefaultParent:
                if (engine::Object* h = holder.get()) transform()->SetParent(h, true);
                break;
            case PT::Slide:
                if (p.pos.empty()) break;
                SetMove(p.pos[0].x, p.pos[0].y);
                // Played after SetMove so that the slide is the last clip asked for.
                Utils::Play(anim.get(), AnimSlide, 1.0f, 0.0f);
                return;
            default: return;
        }
    }
}

// Decides what follows when a walk or a stay inside a stroll is over. The time limit is tested
// only here, so a stroll finishes its current leg and can run past its drawn time.
void Human::OnStroll() {
    stroll_time.time += Manager::DeltaTime();
    if (stroll_time.time >= stroll_time.expire) {
        SetPattern();
        return;
    }
    // Walks and stays tend to alternate: after a walk the chance of staying is 80, after a stay
    // only 20.
    if (Utils::ProbabilityOf(state == State::Walk ? 80 : 20)) {
        SetStay();
    } else if (current) {
        // current is still the Stroll step here, which yields a fresh random point.
        const engine::Vec2 to = current->GetTarget();
        SetMove(to.x, to.y);
    }
}

// Blends the scale by the share of the way covered. With a start 4 units off, 1 unit left, a
// default of 1 and a goal of 0.95, t is 0.75 and the scale 0.9625.
void Human::Rescale() {
    if (!current) return;
    const engine::Vec2 at = transform()->localPosition().xy();
    const float d = engine::Vec2::Distance(at, target);
    const float full = engine::Vec2::Distance(scaling_pos, target);
    // A walk of zero length counts as finished, which avoids a division by zero; the inner min
    // keeps t from going below 0 if the figure is farther off than at the start.
    const float t = full > 0.0f ? std::clamp(1.0f - std::min(d / full, 1.0f), 0.0f, 1.0f) : 1.0f;
    const float s = default_scale + t * (current->scale - default_scale);
    // This x is written without its mirror sign, so the direction is set again right after.
    transform()->SetLocalScale({s, s, 1.0f});
    SetDir(target.x, target.y);
}

void Human::_Update() {
    const float dt = Manager::DeltaTime();
    // Read before the switch, since SetPattern may replace current during this update.
    const PT kind = current ? current->type : PT::Max;
    switch (state) {
        case State::Stay:
            stay_time.time += dt;
            if (kind == PT::Stroll) stroll_time.time += dt;
            if (stay_time.time >= stay_time.expire) OnStroll();
            break;
        case State::Walk:
            if (MoveTowards(target, ArriveMargin)) {
                // Arrival counts from ArriveMargin away, so the figure is put exactly on the
                // target and small errors do not add up along the script.
                Utils::SetPosition(transform(), target);
                // A scripted walk leads to the next step, whereas a stroll first decides whether
                // to stay or walk on.
                if (kind == PT::Move || kind == PT::MoveScaling || kind == PT::Slide) SetPattern();
                else if (kind == PT::Stroll) OnStroll();
            } else {
                if (kind == PT::Stroll) stroll_time.time += dt;
                if (kind == PT::MoveScaling) Rescale();
            }
            break;
        case State::Wait:
            interval.time += dt;
            if (interval.time >= interval.expire) SetPattern();
            break;
        default: break;
    }
}
