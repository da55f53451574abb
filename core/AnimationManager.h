#pragma once
// Registry of animations that the loop's pause freezes and its resume restarts.
#include <list>
#include <memory>
#include <string>

#include "engine/Animation.h"
#include "engine/Handle.h"

class AnimationManager {
public:
    struct AnimationData {
        engine::Handle<engine::Animation> anim;
        std::string state;  // the clip registered or last played through the entry
        float default_speed = 1.0f;
        bool isPlaying = false;
    };
    struct AnimatorData {
        engine::Handle<engine::Animator> anim;
        float default_speed = 1.0f;
        bool isPlaying = false;
    };

    static AnimationManager* instance;
    std::list<AnimationData> animations;
    std::list<AnimatorData> animators;
    bool isPlaying = true;

    static void Init();
    // Forgets every entry. Entries handed out stay readable and writable until
    // the next Init, so a scene that is about to go may still use its own.
    static void Reset();
    static AnimationData* Add(engine::Animation* anim, const std::string& name);
    static AnimatorData* Add(engine::Animator* anim);
    static void Remove(AnimationData* entry);
    static void Remove(AnimatorData* entry);
    static void Pause();
    static void Resume();

    static void Play(AnimationData* entry, const std::string& name, float speed, float normalized_time);
    static void Play(AnimatorData* entry, const std::string& name, float speed, float normalized_time);
    static void Pause(AnimationData* entry, const std::string& name, float normalized_time);
    static void Pause(AnimatorData* entry, const std::string& name, float normalized_time);
    static void Stop(AnimationData* entry, float normalized_time);
    static void Stop(AnimatorData* entry, float normalized_time);
    static void Resume(AnimationData* entry);

    static bool initialized() { return instance != nullptr; }
};
