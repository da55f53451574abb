#pragma once
// Scene objects and components.
//
// Objects have a name, a parent, ordered children, an own active flag, a layer
// (0..31), components and a transform (local position xyz, z rotation in degrees
// read back in 0..360, local scale xyz). Destroy is deferred to the end of the
// frame; handles (engine/Handle.h) read null afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class Scene;
class FieldVisitor;
class Component;

// Kinds that keep Component's empty OnUpdate and OnLateUpdate.
template <typename T>
concept NoFrameCalls = requires {
    requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
    requires std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
};

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Engine calls, only for enabled components on active objects. Named On* so
    // game classes keep their own Update/Init operations.
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroy() {}

    // Editor fields, for the content loader.
    virtual void Fields(FieldVisitor&) {}
    // Clip events call named operations; returns false when unknown.
    virtual bool OnClipEvent(const std::string& /*name*/, int /*arg*/) { return false; }

    Object* gameObject() const { return object_; }
    Object* transform() const { return object_; }
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool isActiveAndEnabled() const;

    RoutineId StartCoroutine(Routine r);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    template <typename T>
    T* GetComponent() const;

    const Lifetime& lifetime() const { return life_; }
    uint64_t creationOrder() const { return order_; }
    const std::string& typeName() const { return type_name_; }

    // A new component of kind T; kinds without OnUpdate and OnLateUpdate of
    // their own are left out of the frame passes once started.
    template <typename T, typename... Args>
    static std::unique_ptr<T> NewComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (NoFrameCalls<T>) c->frame_work_ = false;
        return c;
    }

protected:
    // For kinds with nothing to do in OnUpdate and OnLateUpdate (the
    // renderers): once started, the frame passes skip them.
    void SetNoFrameWork() { frame_work_ = false; }

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool frame_work_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    uint64_t order_ = 0;
    size_t slot_ = SIZE_MAX;  // place in the World's frame list
    std::string type_name_;
    Lifetime life_;
};

using Transform = Object;

// An object's name. Reads as a std::string; a change of it is counted by
// World::pathVersion, since paths may now lead elsewhere.
class ObjectName {
public:
    explicit ObjectName(std::string s) : s_(std::move(s)) {}
    ObjectName(const ObjectName&) = delete;
    ObjectName& operator=(const ObjectName& o) { return *this = std::string_view(o.s_); }
    ObjectName& operator=(std::string_view s);
    ObjectName& operator+=(std::string_view s) { return *this = s_ + std::string(s); }

    operator const std::string&() const { return s_; }
    const std::string& str() const { return s_; }
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.data(); }
    size_t size() const { return s_.size(); }
    size_t length() const { return s_.length(); }
    bool empty() const { return s_.empty(); }
    char operator[](size_t i) const { return s_[i]; }
    char front() const { return s_.front(); }
    char back() const { return s_.back(); }
    std::string::const_iterator begin() const { return s_.begin(); }
    std::string::const_iterator end() const { return s_.end(); }
    size_t find(std::string_view v, size_t pos = 0) const { return s_.find(v, pos); }
    size_t find(char ch, size_t pos = 0) const { return s_.find(ch, pos); }
    size_t rfind(std::string_view v, size_t pos = std::string::npos) const { return s_.rfind(v, pos); }
    size_t rfind(char ch, size_t pos = std::string::npos) const { return s_.rfind(ch, pos); }
    size_t find_first_of(std::string_view v, size_t pos = 0) const { return s_.find_first_of(v, pos); }
    size_t find_last_of(std::string_view v, size_t pos = std::string::npos) const { return s_.find_last_of(v, pos); }
    std::string substr(size_t pos = 0, size_t n = std::string::npos) const { return s_.substr(pos, n); }
    int compare(std::string_view v) const { return s_.compare(v); }
    bool starts_with(std::string_view v) const { return s_.starts_with(v); }
    bool starts_with(char ch) const { return s_.starts_with(ch); }
    bool ends_with(std::string_view v) const { return s_.ends_with(v); }
    bool ends_with(char ch) const { return s_.ends_with(ch); }

    friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.s_ == b.s_; }
    friend bool operator==(const ObjectName& a, std::string_view b) { return a.s_ == b; }
    friend std::string operator+(const ObjectName& a, std::string_view b) { return a.s_ + std::string(b); }
    friend std::string operator+(std::string_view a, const ObjectName& b) { return std::string(a) + b.s_; }
    friend std::string operator+(const ObjectName& a, char b) { return a.s_ + b; }
    friend std::string operator+(char a, const ObjectName& b) { return a + b.s_; }
    friend std::ostream& operator<<(std::ostream& os, const ObjectName& n) { return os << n.s_; }

private:
    std::string s_;
};

class Object {
public:
    explicit Object(std::string name = "GameObject");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity
    ObjectName name;
    const Lifetime& lifetime() const { return life_; }

    // Hierarchy
    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* GetChild(int i) const;
    // Reparents. Keeps local values (world_stays=false) or the world placement.
    void SetParent(Object* parent, bool world_stays = false);
    // "a/b/c": first child of each name, inactive ones included.
    Object* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Object* root();
    Scene* scene() const;

    // Activity
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool on);

    int layer = 0;

    // Transform
    Vec3 localPosition() const { return pos_; }
    void SetLocalPosition(Vec3 p) {
        pos_ = p;
        Moved();
    }
    float localEulerZ() const { return rot_; }
    void SetLocalEulerZ(float deg);
    Vec3 localScale() const { return scale_; }
    void SetLocalScale(Vec3 s) {
        scale_ = s;
        Moved();
    }
    Affine LocalMatrix() const { return Affine::TRS(pos_, rot_, scale_); }
    Affine WorldMatrix() const;  // kept until this or an object above it moves
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float eulerZ() const;
    void SetEulerZ(float deg);
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().ApplyInverse(world); }

    // Components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponentPtr(std::unique_ptr<Component> c, const std::string& type_name);
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    // Components of a kind in this object and below, pre-order.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Pre-order walk of this object and everything below it.
    void Walk(const std::function<void(Object*)>& fn);

    bool destroyPending() const { return destroy_pending_; }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool active_in_hierarchy_ = true;  // active_ of this object and every parent
    bool destroy_pending_ = false;
    Vec3 pos_{};
    float rot_ = 0.0f;
    Vec3 scale_{1, 1, 1};
    // The world matrix, made again when stale. A stale object has only stale
    // objects below it.
    mutable Affine world_;
    mutable bool world_stale_ = true;
    void Moved();  // this and all below: placed anew
    Lifetime life_;

    // Brings active_in_hierarchy_ of this object and below up to date.
    void RefreshActive();
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

template <typename T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

template <typename T, typename... Args>
T* Object::AddComponent(Args&&... args) {
    auto c = Component::NewComponent<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentPtr(std::move(c), typeid(T).name());
    return raw;
}

template <typename T>
T* Object::GetComponentInChildren(bool include_inactive) const {
    if (!include_inactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
}

template <typename T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, include_inactive);
}

}  // namespace engine
