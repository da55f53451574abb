#include "engine/Input.h"

#include <deque>

namespace engine {
namespace {
struct Ev {
    enum Kind { Press, Move, Release, Back } kind;
    Vec2 pos;
};
std::deque<Ev>& Q() {
    static std::deque<Ev> q;
    return q;
}
}  // namespace

void Input::QueuePress(Vec2 p) { Q().push_back({Ev::Press, p}); }
void Input::QueueMove(Vec2 p) { Q().push_back({Ev::Move, p}); }
void Input::QueueRelease(Vec2 p) { Q().push_back({Ev::Release, p}); }
void Input::QueueBack() { Q().push_back({Ev::Back, {}}); }

void Input::Sample() {
    down_ = false;
    up_ = false;
    back_up_ = false;
    menu_held_ = menu_next_;
    // One pointer transition per frame, so a press and its release are seen apart.
    auto& q = Q();
    while (!q.empty()) {
        Ev e = q.front();
        if (e.kind == Ev::Back) {
            back_up_ = true;
            q.pop_front();
            continue;
        }
        if (e.kind == Ev::Move) {
            pos_ = e.pos;
            q.pop_front();
            continue;
        }
        if (e.kind == Ev::Press) {
            if (held_) {  // already down: treat as a move
                pos_ = e.pos;
                q.pop_front();
                continue;
            }
            pos_ = e.pos;
            down_ = true;
            held_ = true;
            q.pop_front();
            break;
        }
        if (e.kind == Ev::Release) {
            pos_ = e.pos;
            if (held_) {
                up_ = true;
                held_ = false;
            }
            q.pop_front();
            break;
        }
    }
}

void Input::Reset() {
    Q().clear();
    down_ = held_ = up_ = back_up_ = menu_held_ = menu_next_ = false;
    pos_ = {};
}

}  // namespace engine
