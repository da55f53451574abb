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
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class Scene;
class FieldVisitor;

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
    std::string type_name_;
    Lifetime life_;
};

using Transform = Object;

class Object {
public:
    explicit Object(std::string name = "GameObject");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity
    std::string name;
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
    bool activeInHierarchy() const;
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
};

template <typename T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

template <typename T, typename... Args>
T* Object::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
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
