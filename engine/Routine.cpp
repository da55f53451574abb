/*
 * Keeps started coroutines in one static table and resumes each when its wait ends. An entry holds
 * the top handle; nested routines hang off it through the child and parent links of their
 * promises, and the innermost one, the leaf, is the one tested and resumed first. The co_await
 * hooks record in the promise what the leaf waits for, Ready tests that during a step, and Advance
 * carries completion back up the chain. A stopped entry is first only marked dead: it stays in the
 * table while its body runs or a step walks the entries, and Prune erases it afterwards.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct Entry {
    uint64_t id = 0;
    Handle<Component> owner;
    Routine::handle_type top;
    // The routine is over, though its frames may exist until Prune destroys them.
    bool dead = false;
    // Set while the body is being run; its frames must not be destroyed then, so stopping it only
    // sets dead.
    bool running = false;
};
struct SchedState {
    std::vector<Entry> entries;
    uint64_t next_id = 1;
    // Above 0 while Step walks the entries by index, during which none may be erased.
    int stepping = 0;
};
SchedState& S() {
    static SchedState s;
    return s;
}

// Slack in seconds for rounding in frame times: a target of 0.3 is met at 0.2999995, since adding
// 1e-6 gives 0.3000005.
constexpr double kEps = 1e-6;

Routine::handle_type Leaf(Routine::handle_type h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

// Frame, timed and condition waits cannot end in the frame they began, because the frame count
// must exceed after_frame: a wait of 0 seconds begun in frame 10 ends in frame 11 at the earliest.
// An empty condition counts as met.
bool Ready(const WaitState& w) {
    switch (w.kind) {
        case WaitState::None: return true;
        case WaitState::NextFrame: return Time::frameCount() > w.after_frame;
        case WaitState::Seconds:
            return Time::frameCount() > w.after_frame && Time::time() + kEps >= w.target_time;
        case WaitState::Until: return Time::frameCount() > w.after_frame && (!w.until || w.until());
        case WaitState::Child: return false;
    }
    return true;
}

void DestroyChain(Routine::handle_type top) {
    if (!top) return;
    // Children first: the parent's frame does not own them.
    std::vector<Routine::handle_type> chain;
    // Collected first, because the child link lives in the promise, which is gone once its frame
    // is destroyed.
    for (auto h = top; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

// Rethrows the stored exception to reach its message, then clears it so that it is logged once.
void Report(Routine::handle_type h) {
    if (!h.promise().error) return;
    try {
        std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
        Log::Exception(e.what(), "timed routine");
    } catch (...) {
        Log::Exception("unknown error", "timed routine");
    }
    h.promise().error = nullptr;
}

// Runs the leaf, then unwinds finished children into their parents.
// Returns true when the whole chain has finished.
bool Advance(Routine::handle_type top) {
    auto h = Leaf(top);
    // Cleared before resuming, because the body records its next wait here as it runs.
    h.promise().wait = {};
    h.resume();
    // If A awaits B and B awaits C, the end of C resumes B, and should B end as well the loop goes
    // on to A. A child that threw is treated like a finished one: its error is logged and the
    // parent continues after its co_await without seeing it.
    while (h.done()) {
        Report(h);
        auto parent = h.promise().parent;
        // The finished top frame stays suspended at its end; the caller destroys it through the
        // entry.
        if (!parent) return true;
        parent.promise().child = nullptr;
        h.destroy();
        parent.promise().wait = {};
        parent.resume();
        h = parent;
    }
    return false;
}

bool OwnerOk(const Entry& e) {
    Component* c = e.owner.get();
    return c && c->gameObject() && c->gameObject()->activeInHierarchy() &&
           !c->gameObject()->destroyPending();
}
}  // namespace

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    // Run the child to its first wait now.
    auto child = h_;
    h_ = nullptr;  // the chain owns it from here
    child.promise().parent = parent;
    child.resume();
    // A child that nests further keeps its own leaf.
    if (child.done()) {
        Report(child);
        child.destroy();
        return false;  // the caller goes on at once
    }
    // Linked only when the child is still waiting; a finished one has been destroyed above.
    parent.promise().child = child;
    parent.promise().wait.kind = WaitState::Child;
    return true;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& w = h.promise().wait;
    w.kind = WaitState::Seconds;
    w.target_time = Time::time() + seconds;
    w.after_frame = Time::frameCount();
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& w = h.promise().wait;
    w.kind = WaitState::NextFrame;
    w.after_frame = Time::frameCount();
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& w = h.promise().wait;
    w.kind = WaitState::Until;
    w.until = pred;
    w.after_frame = Time::frameCount();
}

// Gives an empty id when the routine finishes, or is stopped, before Advance returns.
RoutineId Scheduler::Start(Component* owner, Routine r) {
    auto h = r.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        return {};
    }
    auto& s = S();
    uint64_t id = s.next_id++;
    // Entered as running before the body starts, so that a Stop or StopAll from inside it only
    // marks the entry.
    s.entries.push_back(Entry{id, Handle<Component>(owner), h, false, true});
    size_t idx = s.entries.size() - 1;
    bool finished = Advance(h);
    // The vector may have grown while the body ran.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        // Searched by id, since a nested Start may also have pruned entries ahead of this one.
        if (s.entries[i].id == id) {
            idx = i;
            break;
        }
    }
    Entry& e = s.entries[idx];
    e.running = false;
    if (finished || e.dead) {
        DestroyChain(e.top);
        e.top = nullptr;
        e.dead = true;
        if (s.stepping == 0) Prune();
        return finished ? RoutineId{} : RoutineId{};
    }
    return RoutineId{id};
}

void Scheduler::Stop(RoutineId id) {
    if (!id) return;
    auto& s = S();
    for (auto& e : s.entries) {
        if (e.id == id.id && !e.dead) {
            e.dead = true;
            // A routine that stops itself keeps its frames until Advance has returned; Start or
            // Step then sees to the cleanup.
            if (!e.running) {
                DestroyChain(e.top);
                e.top = nullptr;
            }
        }
    }
}

void Scheduler::StopAll(Component* owner) {
    auto& s = S();
    for (auto& e : s.entries) {
        if (e.dead) continue;
        Component* c = e.owner.get();
        // Entries whose owner no longer exists are stopped too, whichever owner was asked for.
        if (c == owner || !c) {
            e.dead = true;
            if (!e.running) {
                DestroyChain(e.top);
                e.top = nullptr;
            }
        }
    }
}

void Scheduler::Prune() {
    auto& s = S();
    for (auto& e : s.entries) {
        if (!e.dead && !OwnerOk(e)) {
            e.dead = true;
        }
        if (e.dead && !e.running && e.top) {
            DestroyChain(e.top);
            e.top = nullptr;
        }
    }
    // During a step frames may be destroyed but entries stay, so that the indexes Step uses still
    // hold.
    if (s.stepping == 0) {
        s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                       [](const Entry& e) { return e.dead && !e.running; }),
                        s.entries.end());
    }
}

void Scheduler::Step() {
    auto& s = S();
    ++s.stepping;
    // Routines started during the step wait for the next one.
    size_t n = s.entries.size();
    // Goes by index and takes a reference only after Advance, because a body that starts routines
    // can make the vector reallocate.
    for (size_t i = 0; i < n; ++i) {
        if (s.entries[i].dead) continue;
        if (!OwnerOk(s.entries[i])) {
            s.entries[i].dead = true;
            continue;
        }
        auto leaf = Leaf(s.entries[i].top);
        if (!Ready(leaf.promise().wait)) continue;
        s.entries[i].running = true;
        bool finished = Advance(s.entries[i].top);
        Entry& e = s.entries[i];
        e.running = false;
        if (finished) e.dead = true;
    }
    --s.stepping;
    Prune();
}

void Scheduler::Clear() {
    auto& s = S();
    for (auto& e : s.entries) {
        if (e.top && !e.running) DestroyChain(e.top);
        e.top = nullptr;
    }
    s.entries.clear();
}

int Scheduler::Count() {
    int n = 0;
    for (auto& e : S().entries) n += !e.dead;
    return n;
}

// An id whose entry has been erased gives false, like one that was never issued.
bool Scheduler::IsRunning(RoutineId id) {
    for (auto& e : S().entries)
        if (e.id == id.id) return !e.dead;
    return false;
}

}  // namespace engine
