#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

// ---- Component ----

Component::Component() = default;
Component::~Component() {
    life_.End();
    World::Unlist(this);
}

const std::string& Component::name() const {
    static const std::string empty;
    return object_ ? object_->name : empty;
}

RoutineId Component::StartCoroutine(Routine r) { return Scheduler::Start(this, std::move(r)); }
void Component::StopCoroutine(RoutineId id) { Scheduler::Stop(id); }
void Component::StopAllCoroutines() { Scheduler::StopAll(this); }

// ---- Object ----

ObjectName& ObjectName::operator=(std::string_view s) {
    if (s_ == s) return *this;
    s_.assign(s);
    World::Renamed();
    return *this;
}

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() {
    life_.End();
    for (auto& c : components_) c->life_.End();
    if (destroy_pending_) World::DoomedFreed();
}

Object* Object::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[i].get();
}

Scene* Object::scene() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::RefreshActive() {
    const bool now = active_ && (!parent_ || parent_->active_in_hierarchy_);
    if (now == active_in_hierarchy_) return;  // and so for everything below
    active_in_hierarchy_ = now;
    for (auto& c : children_) c->RefreshActive();
}

void Object::SetActive(bool on) {
    if (active_ == on) return;
    bool was = activeInHierarchy();
    active_ = on;
    RefreshActive();
    bool now = activeInHierarchy();
    if (!was && now) World::Activated(this);
    if (was && !now) World::Deactivated(this);
}

void Object::SetLocalEulerZ(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    rot_ = r;
    Moved();
}

Affine Object::WorldMatrix() const {
    if (world_stale_) {
        world_ = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
        world_stale_ = false;
    }
    return world_;
}

void Object::Moved() {
    if (world_stale_) return;
    world_stale_ = true;
    for (auto& c : children_) c->Moved();
}

Vec3 Object::position() const { return parent_ ? parent_->TransformPoint(pos_) : pos_; }

void Object::SetPosition(Vec3 world) {
    pos_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

float Object::eulerZ() const {
    float r = rot_;
    for (const Object* p = parent_; p; p = p->parent_) r += p->rot_;
    r = std::fmod(r, 360.0f);
    if (r < 0) r += 360.0f;
    return r;
}

void Object::SetEulerZ(float deg) {
    float pr = parent_ ? parent_->eulerZ() : 0.0f;
    SetLocalEulerZ(deg - pr);
}

Vec3 Object::lossyScale() const {
    Vec3 s = scale_;
    for (const Object* p = parent_; p; p = p->parent_) {
        s.x *= p->scale_.x;
        s.y *= p->scale_.y;
        s.z *= p->scale_.z;
    }
    return s;
}

Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (auto& c : cur->children_) {
            if (c->name == part && !c->destroy_pending_) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

int Object::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    int cur = GetSiblingIndex();
    auto self = std::move((*list)[cur]);
    list->erase(list->begin() + cur);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(self));
    World::Restructured();
}

void Object::SetParent(Object* new_parent, bool world_stays) {
    if (new_parent == parent_) return;
    for (Object* p = new_parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    Vec3 wpos = position();
    float wrot = eulerZ();
    Vec3 wscale = lossyScale();
    bool was_active = activeInHierarchy();

    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
        }
    };
    Scene* old_scene = scene();
    if (parent_) take(parent_->children_);
    else if (scene_) take(scene_->roots_);
    if (!self) return;
    World::Restructured();

    parent_ = new_parent;
    Moved();
    if (new_parent) {
        scene_ = nullptr;
        new_parent->children_.push_back(std::move(self));
    } else {
        Scene* s = old_scene ? old_scene : World::activeScene();
        scene_ = s;
        s->roots_.push_back(std::move(self));
    }
    if (world_stays) {
        SetPosition(wpos);
        SetEulerZ(wrot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        scale_ = {ps.x ? wscale.x / ps.x : wscale.x, ps.y ? wscale.y / ps.y : wscale.y,
                  ps.z ? wscale.z / ps.z : wscale.z};
        Moved();
    }
    RefreshActive();
    bool now_active = activeInHierarchy();
    if (!was_active && now_active) World::Activated(this);
    if (was_active && !now_active) World::Deactivated(this);
}

Component* Object::AddComponentPtr(std::unique_ptr<Component> c, const std::string& type_name) {
    Component* raw = c.get();
    raw->object_ = this;
    if (raw->type_name_.empty()) raw->type_name_ = type_name;
    components_.push_back(std::move(c));
    World::Restructured();
    World::Register(raw);
    return raw;
}

void Object::Walk(const std::function<void(Object*)>& fn) {
    fn(this);
    // Index loop: fn may add children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(fn);
}

}  // namespace engine
