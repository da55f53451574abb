/*
 * Freezes and restarts registered engine animations as a group by setting their playback speeds to
 * zero and back. Add hands out a pointer to a list entry, and the caller passes that pointer to
 * the per-entry calls and to Remove. Two levels of flags work together: the registry's isPlaying
 * says whether the whole group runs, while an entry's own isPlaying says whether its owner wants
 * it running. The group pause leaves the entry flags alone, and the group resume reads them to
 * decide which speeds to restore. Init must come before Add, which returns null without a
 * registry.
 */
#include "core/AnimationManager.h"

#include "core/Utils.h"
#include "engine/Log.h"

AnimationManager* AnimationManager::instance = nullptr;

namespace {
std::unique_ptr<AnimationManager>& Owned() {
    static std::unique_ptr<AnimationManager> p;
    return p;
}
// A reset registry whose entries the objects of the scene that registered
// them may still hold; freed at the next Init, when that scene is gone.
std::unique_ptr<AnimationManager>& Retired() {
    static std::unique_ptr<AnimationManager> p;
    return p;
}
}  // namespace

// Does nothing while a registry is live. Otherwise it frees the retired one, so entry pointers
// from before the last Reset must not be used from here on.
void AnimationManager::Init() {
    if (instance) return;
    Retired().reset();
    Owned() = std::make_unique<AnimationManager>();
    instance = Owned().get();
    instance->isPlaying = true;
}

// Moves the registry aside instead of destroying it. A second Reset with no Init between finds
// nothing owned and keeps the retired one.
void AnimationManager::Reset() {
    if (Owned()) Retired() = std::move(Owned());
    instance = nullptr;
}

// The clip's current speed becomes the one Resume restores, or 1 when the clip has no such state.
// A std::list keeps the returned address valid while other entries come and go.
AnimationManager::AnimationData* AnimationManager::Add(engine::Animation* anim, const std::string& name) {
    if (!instance) return nullptr;
    AnimationData d;
    d.anim = anim;
    d.state = name;
    if (auto* st = anim ? anim->GetState(name) : nullptr) d.default_speed = st->speed;
    d.isPlaying = false;
    instance->animations.push_back(d);
    return &instance->animations.back();
}

AnimationManager::AnimatorData* AnimationManager::Add(engine::Animator* anim) {
    if (!instance) return nullptr;
    AnimatorData d;
    d.anim = anim;
    d.default_speed = 1.0f;
    if (anim) anim->speed = 1.0f;
    instance->animators.push_back(d);
    return &instance->animators.back();
}

// Matches by address, not content, so null or a pointer from a retired registry removes nothing.
void AnimationManager::Remove(AnimationData* entry) {
    if (!instance) return;
    instance->animations.remove_if([entry](const AnimationData& d) { return &d == entry; });
}

void AnimationManager::Remove(AnimatorData* entry) {
    if (!instance) return;
    instance->animators.remove_if([entry](const AnimatorData& d) { return &d == entry; });
}

void AnimationManager::Pause() {
    if (!instance) return;
    instance->isPlaying = false;
    for (auto& d : instance->animations) {
        if (auto* a = d.anim.get())
            if (auto* st = a->GetState(d.state)) st->speed = 0.0f;
    }
    for (auto it = instance->animators.begin(); it != instance->animators.end();) {
        if (!it->anim) {
            engine::Log::Warning("[Pause] Not exist Animator.");
            it = instance->animators.erase(it);
            // erase already yields the next element, so this branch must skip the increment below.
            continue;
        }
        it->anim->speed = 0.0f;
        ++it;
    }
}

void AnimationManager::Resume() {
    if (!instance) return;
    instance->isPlaying = true;
    for (auto& d : instance->animations) {
        // Entries paused or stopped by their owner stay frozen when the group resumes.
        if (!d.isPlaying) continue;
        if (auto* a = d.anim.get())
            if (auto* st = a->GetState(d.state)) st->speed = d.default_speed;
    }
    for (auto it = instance->animators.begin(); it != instance->animators.end();) {
        if (!it->anim) {
            engine::Log::Warning("[Resume] Not exist Animator.");
            it = instance->animators.erase(it);
            continue;
        }
        if (it->isPlaying) it->anim->speed = it->default_speed;
        ++it;
    }
}

void AnimationManager::Play(AnimationData* entry, const std::string& name, float speed, float normalized_time) {
    if (!entry) return;
    if (instance && instance->isPlaying && entry->anim) Utils::Play(entry->anim.get(), name, speed, normalized_time);
    entry->state = name;
    entry->isPlaying = true;
}

void AnimationManager::Play(AnimatorData* entry, const std::string& name, float speed, float normalized_time) {
    if (!entry) return;
    if (instance && instance->isPlaying && entry->anim && entry->anim->gameObject()->activeInHierarchy())
        Utils::Play(entry->anim.get(), name, speed, normalized_time);
    // Set even when the group is paused or the object inactive, so the next group resume restores
    // the speed.
    entry->isPlaying = true;
}

void AnimationManager::Pause(AnimationData* entry, const std::string&, float) {
    if (!entry) return;
    if (entry->anim) Utils::Pause(entry->anim.get(), nullptr);
    entry->isPlaying = false;
}

void AnimationManager::Pause(AnimatorData* entry, const std::string& name, float normalized_time) {
    if (!entry) return;
    Play(entry, name, 0.0f, normalized_time);
    // Must follow Play, which has just set the flag to true.
    entry->isPlaying = false;
}

void AnimationManager::Stop(AnimationData* entry, float) {
    if (!entry) return;
    if (entry->anim) entry->anim->Stop();
    entry->isPlaying = false;
}

void AnimationManager::Stop(AnimatorData* entry, float) {
    if (!entry) return;
    if (entry->anim) Utils::Stop(entry->anim.get());
    entry->isPlaying = false;
}

void AnimationManager::Resume(AnimationData* entry) {
    if (!entry) return;
    if (entry->anim) Utils::Restart(entry->anim.get(), 1.0f);
    entry->isPlaying = true;
}
