#pragma once
// Registry of running animations that the loop's pause freezes.
class AnimationManager {
public:
    static void Init();
    static void Pause();
    static void Resume();
    static void Reset();
    static bool initialized();
};
