#pragma once
// Weak references between objects: read as null once the target is destroyed.
#include <memory>

namespace engine {

struct LifeToken {};

class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<LifeToken>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<LifeToken> Watch() const { return token_; }
    void End() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }
    template <typename U>
    Handle(const Handle<U>& o) {
        ptr_ = o.get();
        if (ptr_) life_ = o.token();
    }
    Handle& operator=(T* p) {
        Reset(p);
        return *this;
    }
    void Reset(T* p) {
        ptr_ = p;
        if (p) life_ = p->lifetime().Watch();
        else life_.reset();
    }
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    const std::weak_ptr<LifeToken>& token() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

}  // namespace engine
