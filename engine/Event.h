#pragma once
// Event lists: ordered handlers that can be added, removed, invoked and cleared.
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    // Returns an id for Remove.
    int AddListener(Handler h) {
        int id = ++next_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->id == id) {
                handlers_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { handlers_.clear(); }
    // Runs a copy, so a handler may change the list.
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }
    int count() const { return static_cast<int>(handlers_.size()); }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int next_ = 0;
};

}  // namespace engine
