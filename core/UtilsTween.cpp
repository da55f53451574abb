// Utils: tween routines and clip animation.
#include <cmath>

#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Time.h"

namespace {
using engine::Handle;
using engine::NextFrame;
using engine::WaitForSeconds;

// Uniform in x and y; z is written as 1 each time, so an object's own z scale does not survive a
// tween.
void SetScale(engine::Object* t, float s) { t->SetLocalScale({s, s, 1.0f}); }
}  // namespace

// No object is watched here, so an action that touches one has to check for itself that it still
// exists.
engine::Routine Utils::Delay(float sec, Action action) {
    co_await WaitForSeconds(sec);
    if (action) action();
}

// Elapsed frame time over `expire_time`, times `per_max`, gives the share of the way: 1 s of 2 s
// with `per_max` 0.5 is 0.25. An `expire_time` of 0 or less goes straight to the end step. If the
// object goes away, the routine ends without the action.
engine::Routine Utils::Move(Transform* t, Vector2 from, Vector2 to, Action action, float expire_time, float per_max) {
    Handle<engine::Object> h(t);
    float elapsed = 0.0f;
    bool first = true;
    while (true) {
        // The first pass adds no frame time, so the object is shown exactly at `from` before it
        // moves.
        if (!first) elapsed += Manager::DeltaTime();
        first = false;
        if (!h) co_return;
        if (expire_time > 0.0f && elapsed < expire_time) {
            float p = elapsed / expire_time * per_max;
            p = std::min(std::max(p, 0.0f), 1.0f);
            SetPosition(h.get(), from + (to - from) * p);
            co_await WaitForSeconds(0.0f);
            continue;
        }
        // With `per_max` below 1 the object stays where the last frame put it, short of `to`; the
        // action runs either way.
        if (per_max >= 1.0f) SetPosition(h.get(), to);
        if (action) action();
        co_return;
    }
}

// `count` is the number of legs, so 2 goes there and back, 0 runs the action without moving, and a
// negative count goes on until the object is gone or the routine is stopped.
engine::Routine Utils::RoundTrip(Transform* t, Vector2 from, Vector2 to, Action action, float resolution,
                                 float interval, int count) {
    Handle<engine::Object> h(t);
    while (true) {
        if (count >= 0) {
            // The value before the decrement is tested, so a count of 1 still gets its one leg.
            // Negative counts skip this block and do not change.
            int was = count;
            --count;
            if (was == 0) {
                if (action) action();
                co_return;
            }
        }
        float progress = 0.0f;
        if (!h) co_return;
        SetPosition(h.get(), from);
        co_await WaitForSeconds(0.01f);
        while (true) {
            // `resolution` is the length of a leg in seconds: a frame of 0.05 s with 0.5 adds 0.1.
            progress += Manager::DeltaTime() / resolution;
            if (!h) co_return;
            if (progress <= 1.0f) {
                SetPosition(h.get(), from + (to - from) * progress);
                co_await WaitForSeconds(0.01f);
                continue;
            }
            break;
        }
        SetPosition(h.get(), to);
        co_await WaitForSeconds(interval);
        // Both are the routine's own copies, so swapping them turns the next leg round without
        // touching the caller's values.
        std::swap(from, to);
    }
}

// Moves in steps rather than by frame time: each `interval` adds `resolution` to the progress.
// With 0.25 the end is set after four intervals, the wait before the first step included.
// `resolution` must be above 0, or the end is not reached.
engine::Routine Utils::Scalling(Transform* t, float from, float to, float interval, float resolution,
                                Action finished_cb) {
    Handle<engine::Object> h(t);
    if (!h) co_return;
    SetScale(h.get(), from);
    float progress = 0.0f;
    co_await WaitForSeconds(interval);
    while (true) {
        if (!h) co_return;
        float p = std::min(std::max(progress, 0.0f), 1.0f);
        SetScale(h.get(), from + (to - from) * p);
        progress += resolution;
        if (progress >= 1.0f) {
            SetScale(h.get(), to);
            if (finished_cb) finished_cb();
            co_return;
        }
        co_await WaitForSeconds(interval);
    }
}

// One round grows to `to`, pauses, shrinks back to `from` and pauses again. A `count` of 0 or less
// calls `finished_cb` at once and leaves the scale alone.
engine::Routine Utils::ScallingRound(Transform* t, float from, float to, float interval, float resolution, int count,
                                     float wait_time, Action finished_cb) {
    Handle<engine::Object> h(t);
    int round = 0;
    while (true) {
        if (round >= count) {
            if (finished_cb) finished_cb();
            co_return;
        }
        if (!h) co_return;
        SetScale(h.get(), from);
        float progress = 0.0f;
        co_await WaitForSeconds(interval);
        while (true) {  // grow
            if (!h) co_return;
            SetScale(h.get(), from + (to - from) * progress);
            progress += resolution;
            if (progress >= 1.0f) {
                SetScale(h.get(), to);
                // The shrink loop counts from 0 again, this time from `to` towards `from`.
                progress = 0.0f;
                co_await WaitForSeconds(wait_time);
                co_await WaitForSeconds(interval);
                break;
            }
            co_await WaitForSeconds(interval);
        }
        while (true) {  // shrink
            if (!h) co_return;
            SetScale(h.get(), to + (from - to) * progress);
            progress += resolution;
            if (progress >= 1.0f) {
                SetScale(h.get(), from);
                co_await WaitForSeconds(wait_time);
                // Counted after the pause, so `finished_cb` comes once the last `wait_time` is
                // over.
                ++round;
                break;
            }
            co_await WaitForSeconds(interval);
        }
    }
}

engine::Routine Utils::Blink(engine::SpriteRenderer* sr, float alpha, int count) {
    Handle<engine::SpriteRenderer> h(sr);
    for (int i = 0; i < count; ++i) {
        if (!h) co_return;
        // Even steps show the remainder of alpha by 0.3, so 1.0 drops to about 0.1 and 0.5 to
        // about 0.2; odd steps show the full value.
        h->color.a = (i % 2 == 0) ? std::fmod(alpha, 0.3f) : alpha;
        co_await WaitForSeconds(0.1f);
    }
    // An odd count ends on a faint step, so the full alpha is put back here.
    if (h) h->color.a = alpha;
}

// Swings to `initial_x` plus and minus `move_x` in turn, 0.05 s each, then returns to `initial_x`.
// The callback is left out when the object is gone by then.
engine::Routine Utils::Shake(Transform* t, float initial_x, float move_x, int count, Action callback) {
    Handle<engine::Object> h(t);
    for (int i = 0; i < count; ++i) {
        if (!h) co_return;
        SetLocalPositionX(h.get(), (i % 2 == 0) ? initial_x + move_x : initial_x - move_x);
        co_await WaitForSeconds(0.05f);
    }
    if (!h) co_return;
    SetLocalPositionX(h.get(), initial_x);
    if (callback) callback();
}

void Utils::StopCoroutine(engine::Component* owner, engine::RoutineId& handle) {
    if (!handle || !owner) return;
    owner->StopCoroutine(handle);
    // Clearing the handle makes a second call return at the first check.
    handle = {};
}

void Utils::Play(engine::Animation* anim, const std::string& name, float speed, float normalized_time) {
    if (!anim) return;
    engine::AnimationState* st = anim->GetState(name);
    if (!st) return;
    // Speed and time go in before Play, because Animation::Play poses the object at once from the
    // state's time and looks at the speed to decide on a rewind.
    st->speed = speed;
    st->SetNormalizedTime(normalized_time);
    anim->Play(name);
}

// The state stays enabled at speed 0, so it still counts as playing and holds its pose until
// Restart gives it a speed. A null name means the current clip.
void Utils::Pause(engine::Animation* self, const char* clip_name) {
    if (!self) return;
    engine::AnimationState* st = clip_name ? self->GetState(clip_name) : self->current();
    if (st) st->speed = 0.0f;
}

void Utils::Restart(engine::Animation* self, float speed) {
    if (!self) return;
    if (engine::AnimationState* st = self->current()) st->speed = speed;
}

void Utils::Play(engine::Animator* self, const std::string& name, float speed, float start_frame) {
    if (!self || !self->gameObject()->activeInHierarchy()) return;
    self->Rebind();
    self->SetEnabled(false);
    self->SetEnabled(true);
    // Animator::Advance multiplies its step by this value, so it has to be written again after
    // Stop has set it to 0.
    self->SetFloat("Speed", speed);
    // `start_frame` arrives as a share of the clip's length, not a frame number: 0.5 starts
    // halfway.
    self->Play(name, 0, start_frame);
}

void Utils::Stop(engine::Animator* self) {
    if (self) self->SetFloat("Speed", 0.0f);
}
