#pragma once
// The name of a placeholder sprite on a renderer. It reads as a string; the
// table entry it names is looked up once per change of the name (or of the
// table), not each time it is drawn.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

struct SpriteDef;

class SpriteName {
public:
    SpriteName() = default;
    SpriteName(const char* s) : name_(s) {}
    SpriteName(std::string s) : name_(std::move(s)) {}
    SpriteName(std::string_view s) : name_(s) {}
    SpriteName(const SpriteName& o) : name_(o.name_) {}
    SpriteName& operator=(const SpriteName& o) {
        Set(o.name_);
        return *this;
    }
    SpriteName& operator=(std::string s) {
        name_ = std::move(s);
        gen_ = 0;
        return *this;
    }
    SpriteName& operator=(const char* s) {
        Set(s);
        return *this;
    }
    SpriteName& operator=(std::string_view s) {
        Set(s);
        return *this;
    }

    operator const std::string&() const { return name_; }
    const std::string& str() const { return name_; }
    const char* c_str() const { return name_.c_str(); }
    bool empty() const { return name_.empty(); }
    size_t size() const { return name_.size(); }
    void clear() {
        name_.clear();
        gen_ = 0;
    }
    // The string itself, for the content loader to write; the entry is
    // looked up again after.
    std::string& Edit() {
        gen_ = 0;
        return name_;
    }

    // The entry of the sprite table it names; null when none (Sprites::Find).
    const SpriteDef* def() const;

    friend bool operator==(const SpriteName& a, const SpriteName& b) { return a.name_ == b.name_; }
    friend bool operator==(const SpriteName& a, std::string_view b) { return a.name_ == b; }
    friend bool operator==(const SpriteName& a, const std::string& b) { return a.name_ == b; }
    friend bool operator==(const SpriteName& a, const char* b) { return a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const SpriteName& n) { return os << n.name_; }

private:
    void Set(std::string_view s) {
        name_.assign(s.data(), s.size());
        gen_ = 0;
    }
    std::string name_;
    mutable const SpriteDef* def_ = nullptr;
    mutable uint64_t gen_ = 0;  // the table's generation def_ was found in; 0: not looked up
};

}  // namespace engine
