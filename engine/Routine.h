#pragma once
// Timed routines as C++20 coroutines, started on an owner component.
//
//   engine::Routine Blink(...) { for (...) { ...; co_await engine::WaitForSeconds(0.1f); } }
//   StartCoroutine(Blink(...));
//
// The body runs inside the start call up to its first wait. A wait of N seconds
// resumes in the first later frame at which N seconds of scaled time have passed;
// a wait of 0 or NextFrame resumes next frame. A routine stops when its owner's
// object goes inactive in the hierarchy or is destroyed, or by its handle.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;

struct WaitState {
    enum Kind { None, Seconds, NextFrame, Until, Child } kind = None;
    double target_time = 0.0;
    int64_t after_frame = 0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    handle_type Release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return h_ != nullptr; }

    // Awaiting a routine runs it as a nested step of the caller.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() {}

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }
    handle_type h_;
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> f) : pred(std::move(f)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Identifies a started routine; stale ids are ignored.
struct RoutineId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineId&) const = default;
};

class Scheduler {
public:
    // Starts `r` on `owner`: runs it up to its first wait. Nothing (the routine is
    // dropped) when the owner's object is inactive in the hierarchy.
    static RoutineId Start(Component* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAll(Component* owner);
    // Resumes the routines whose wait has ended (once per frame, after Update).
    static void Step();
    // Drops routines whose owners are gone or inactive.
    static void Prune();
    static void Clear();
    static int Count();
    static bool IsRunning(RoutineId id);
};

}  // namespace engine
