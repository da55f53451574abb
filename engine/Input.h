#pragma once
// Pointer and keys, sampled once per frame from the backend's events.
#include "engine/Math.h"

namespace engine {

class Input {
public:
    // Pointer (the single touch), in screen pixels, y down from the top-left.
    static bool pointerDown() { return down_; }      // pressed this frame
    static bool pointerHeld() { return held_; }      // held (including this frame's press)
    static bool pointerUp() { return up_; }          // released this frame
    static Vec2 pointerPosition() { return pos_; }
    // The back key released this frame; the menu key held.
    static bool backKeyUp() { return back_up_; }
    static bool menuKeyHeld() { return menu_held_; }

    // Screen size in pixels.
    static int screenWidth() { return width_; }
    static int screenHeight() { return height_; }
    static void SetScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    // Backend side: queue events, then Sample() at the start of each frame.
    static void QueuePress(Vec2 p);
    static void QueueMove(Vec2 p);
    static void QueueRelease(Vec2 p);
    static void QueueBack();
    static void SetMenuHeld(bool held) { menu_next_ = held; }
    static void Sample();
    static void Reset();

private:
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline Vec2 pos_{};
    static inline bool back_up_ = false, menu_held_ = false, menu_next_ = false;
    static inline int width_ = 750, height_ = 1334;
};

}  // namespace engine
