#pragma once
// Frame time and the local clock. Game code reads time only through these.
#include <cstdint>
#include <string>

namespace engine {

class Time {
public:
    static float deltaTime() { return delta_ * scale_; }
    static float unscaledDeltaTime() { return delta_; }
    static float timeScale() { return scale_; }
    static void setTimeScale(float s) { scale_ = s; }
    static double time() { return scaled_total_; }          // scaled seconds since start
    static double unscaledTime() { return unscaled_total_; }
    static int64_t frameCount() { return frames_; }
    static int targetFrameRate() { return target_fps_; }
    static void setTargetFrameRate(int fps) { target_fps_ = fps; }

    // Driven by the frame loop.
    static void BeginFrame(float unscaled_delta);
    static void Reset();

private:
    static inline float delta_ = 0.0f;
    static inline float scale_ = 1.0f;
    static inline double scaled_total_ = 0.0;
    static inline double unscaled_total_ = 0.0;
    static inline int64_t frames_ = 0;
    static inline int target_fps_ = -1;
};

// Local wall clock: signed 64-bit ticks of 100 ns since 0001-01-01 local time.
// Virtual: starts at a given instant, advances with unscaled frame time and can jump.
class Clock {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;

    static int64_t NowTicks();
    static void SetNow(int64_t ticks);
    // A jump that is not finite or would leave years 1 to 9999 is ignored
    // (with a warning).
    static void Advance(double seconds);
    // The first tick after 9999-12-31 23:59:59.999.
    static int64_t MaxTicks();

    // Calendar helpers (proleptic Gregorian, as the ticks count).
    static int64_t FromDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                int second = 0, int millisecond = 0);
    struct DateTime {
        int year, month, day, hour, minute, second, millisecond;
    };
    static DateTime ToDateTime(int64_t ticks);
    // The short date and the long time of the user's locale (LC_ALL,
    // LC_TIME, LANG), e.g. "12/26/2026 09:00:00 AM" in en_US.
    static std::string LocalDateTimeText(int64_t ticks);
    // "2026-12-26T09:00:00" (seconds, or the whole time, optional); false
    // when it does not parse or names no real date and time.
    static bool ParseIso(const std::string& text, int64_t& ticks);
    static int DaysInMonth(int year, int month);
    // The host's local time now, for the desktop's start instant only.
    static int64_t HostLocalNow();

private:
    static inline int64_t now_ = 0;
    static inline double frac_ = 0.0;
};

}  // namespace engine
