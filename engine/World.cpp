#include "engine/World.h"

#include <algorithm>
#include <deque>

#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

Object* Scene::FindRoot(std::string_view n, bool active_only) const {
    for (auto& r : roots_)
        if (r->name == n && !r->destroyPending() && (!active_only || r->activeSelf())) return r.get();
    return nullptr;
}

namespace {
struct WorldState {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, load order
    std::unique_ptr<Scene> keep;
    Scene* active = nullptr;
    std::vector<Component*> registry;  // creation order; nulls for removed
    size_t registry_nulls = 0;
    uint64_t next_order = 1;
    std::vector<Handle<Object>> pending_destroy;
    std::vector<Handle<Component>> pending_component_destroy;
    std::vector<std::shared_ptr<AsyncOperation>> scene_ops;
    World::SceneBuilder builder;
    std::function<void()> input_hook, draw_hook, unused_assets_hook;
    int batch_depth = 0;
    bool in_frame = false;
    int unused_assets_calls = 0;
};
WorldState& W() {
    static WorldState w;
    return w;
}
uint64_t g_structure = 1;

}  // namespace

uint64_t World::structureVersion() { return g_structure; }
void World::Restructured() { ++g_structure; }

void World::Register(Component* c) {
    auto& w = W();
    c->order_ = w.next_order++;
    w.registry.push_back(c);
    if (w.batch_depth == 0 && c->object_->activeInHierarchy() && !c->awoken_) {
        c->awoken_ = true;
        c->OnAwake();
    }
}

// Awake for every not-yet-awoken component of active objects below `obj`, pre-order.
void World::AwakeTree(Object* obj) {
    if (!obj->activeSelf()) return;
    Handle<Object> h(obj);
    for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (!c->awoken_ && !c->destroyed_) {
            c->awoken_ = true;
            c->OnAwake();
            if (!h || !obj->activeInHierarchy()) return;
        }
    }
    for (size_t i = 0; i < obj->children().size(); ++i) AwakeTree(obj->children()[i].get());
}

void World::BeginBatch() { ++W().batch_depth; }

void World::EndBatch(Object* root) {
    auto& w = W();
    if (w.batch_depth > 0) --w.batch_depth;
    if (w.batch_depth == 0 && root && root->activeInHierarchy()) AwakeTree(root);
}

void World::Activated(Object* obj) {
    if (W().batch_depth == 0) AwakeTree(obj);
}

void World::Deactivated(Object*) {
    // Routines of owners now inactive stop at once.
    Scheduler::Prune();
}

Object* World::CreateObject(const std::string& name, Object* parent) {
    auto obj = std::make_unique<Object>(name);
    Object* raw = obj.get();
    Restructured();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        Scene* s = activeScene();
        raw->scene_ = s;
        s->roots_.push_back(std::move(obj));
    }
    return raw;
}

void World::Destroy(Object* obj) {
    if (!obj || obj->destroy_pending_) return;
    obj->destroy_pending_ = true;
    W().pending_destroy.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    W().pending_component_destroy.emplace_back(c);
}

void World::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    Object* root = obj->root();
    Scene* from = root->scene_;
    Scene* keep = keepScene();
    if (from == keep || !from) return;
    for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it) {
        if (it->get() == root) {
            auto self = std::move(*it);
            from->roots_.erase(it);
            root->scene_ = keep;
            keep->roots_.push_back(std::move(self));
            Restructured();
            return;
        }
    }
}

Object* World::FindRoot(std::string_view name) {
    auto& w = W();
    for (auto& s : w.scenes)
        if (auto* o = s->FindRoot(name)) return o;
    if (w.keep)
        if (auto* o = w.keep->FindRoot(name)) return o;
    return nullptr;
}

static void CollectDestroy(Object* obj, std::vector<Component*>& comps) {
    for (auto& c : obj->components()) comps.push_back(c.get());
    for (auto& ch : obj->children()) CollectDestroy(ch.get(), comps);
}

void World::DestroyNow(Object* obj) {
    auto& w = W();
    std::vector<Component*> comps;
    CollectDestroy(obj, comps);
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        Scheduler::StopAll(c);
        if (c->awoken_) c->OnDestroy();
    }
    for (Component* c : comps) {
        auto it = std::find(w.registry.begin(), w.registry.end(), c);
        if (it != w.registry.end()) {
            *it = nullptr;
            ++w.registry_nulls;
        }
    }
    // Detach and free.
    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == obj) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
        }
    };
    if (obj->parent_) take(obj->parent_->children_);
    else if (obj->scene_) take(obj->scene_->roots_);
    Restructured();
    self.reset();
}

void World::ApplyDestroys() {
    auto& w = W();
    // Destroys requested by OnDestroy run in the same pass.
    while (!w.pending_destroy.empty() || !w.pending_component_destroy.empty()) {
        auto comps = std::move(w.pending_component_destroy);
        w.pending_component_destroy.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c || c->destroyed_) continue;
            c->destroyed_ = true;
            Scheduler::StopAll(c);
            if (c->awoken_) c->OnDestroy();
            auto it = std::find(w.registry.begin(), w.registry.end(), c);
            if (it != w.registry.end()) {
                *it = nullptr;
                ++w.registry_nulls;
            }
            Object* o = c->object_;
            auto& list = o->components_;
            for (auto ci = list.begin(); ci != list.end(); ++ci) {
                if (ci->get() == c) {
                    Restructured();
                    list.erase(ci);
                    break;
                }
            }
        }
        auto objs = std::move(w.pending_destroy);
        w.pending_destroy.clear();
        for (auto& h : objs)
            if (Object* o = h.get()) DestroyNow(o);
    }
    if (w.registry_nulls > 256 && w.registry_nulls * 2 > w.registry.size()) {
        w.registry.erase(std::remove(w.registry.begin(), w.registry.end(), nullptr), w.registry.end());
        w.registry_nulls = 0;
    }
}

Scene* World::keepScene() {
    auto& w = W();
    if (!w.keep) {
        w.keep = std::make_unique<Scene>("DontDestroyOnLoad");
        Restructured();
        w.keep->isLoaded = true;
    }
    return w.keep.get();
}

Scene* World::activeScene() {
    auto& w = W();
    if (!w.active) {
        if (w.scenes.empty()) CreateScene("Untitled");
        w.active = w.scenes.front().get();
    }
    return w.active;
}

void World::SetActiveScene(Scene* s) { W().active = s; }

Scene* World::GetScene(std::string_view name) {
    for (auto& s : W().scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : W().scenes) out.push_back(s.get());
    return out;
}

Scene* World::CreateScene(const std::string& name) {
    auto& w = W();
    w.scenes.push_back(std::make_unique<Scene>(name));
    Restructured();
    Scene* s = w.scenes.back().get();
    s->isLoaded = true;
    if (!w.active) w.active = s;
    return s;
}

void World::SetSceneBuilder(SceneBuilder b) { W().builder = std::move(b); }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, bool additive) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->load = true;
    op->additive = additive;
    W().scene_ops.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->load = false;
    W().scene_ops.push_back(op);
    return op;
}

void World::UnloadNow(Scene* s) {
    auto& w = W();
    for (auto& r : s->roots_) World::Destroy(r.get());
    World::ApplyDestroys();
    for (auto it = w.scenes.begin(); it != w.scenes.end(); ++it) {
        if (it->get() == s) {
            if (w.active == s) w.active = nullptr;
            w.scenes.erase(it);
            Restructured();
            break;
        }
    }
    if (!w.active && !w.scenes.empty()) w.active = w.scenes.front().get();
}

Scene* World::LoadScene(const std::string& name, bool additive) {
    auto& w = W();
    if (!additive) {
        std::vector<Scene*> old;
        for (auto& s : w.scenes) old.push_back(s.get());
        for (Scene* s : old) UnloadNow(s);
    }
    w.scenes.push_back(std::make_unique<Scene>(name));
    Restructured();
    Scene* s = w.scenes.back().get();
    if (!w.active || !additive) w.active = s;
    bool ok = true;
    if (w.builder) {
        Scene* prev_active = w.active;
        w.active = s;  // objects made while building land in the new scene
        ok = w.builder(s, name);
        w.active = prev_active;
        if (!additive) w.active = s;
    }
    if (!ok) {
        Log::Error("scene load failed: " + name);
        UnloadNow(s);
        return nullptr;
    }
    s->isLoaded = true;
    return s;
}

void World::ApplySceneOps() {
    auto& w = W();
    auto ops = std::move(w.scene_ops);
    w.scene_ops.clear();
    for (auto& op : ops) {
        if (op->load) {
            Scene* s = LoadScene(op->scene, op->additive);
            op->failed = s == nullptr;
        } else {
            if (Scene* s = GetScene(op->scene)) UnloadNow(s);
        }
        op->progress = 1.0f;
        op->isDone = true;
    }
}

void World::UnloadUnusedAssets() {
    auto& w = W();
    ++w.unused_assets_calls;
    if (w.unused_assets_hook) w.unused_assets_hook();
}
void World::SetUnusedAssetsHook(std::function<void()> fn) { W().unused_assets_hook = std::move(fn); }
int World::unloadUnusedAssetsCount() { return W().unused_assets_calls; }

void World::SetInputHook(std::function<void()> fn) { W().input_hook = std::move(fn); }
void World::SetDrawHook(std::function<void()> fn) { W().draw_hook = std::move(fn); }
bool World::inFrame() { return W().in_frame; }

int World::liveComponentCount() {
    int n = 0;
    for (Component* c : W().registry) n += c != nullptr;
    return n;
}

void World::Guarded(Component* c, const char* call, const std::function<void()>& fn) {
    // An error a component lets out is logged as an exception entry; the frame goes on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e.what(), std::string(call) + " of " + c->typeName() + " on " + c->name());
    } catch (...) {
        Log::Exception("unknown error", std::string(call) + " of " + c->typeName() + " on " + c->name());
    }
}

void World::Frame(float dt) {
    auto& w = W();
    w.in_frame = true;
    Time::BeginFrame(dt);
    Input::Sample();
    if (w.input_hook) w.input_hook();

    // Start and Update in creation order; components made during the pass wait.
    size_t n = w.registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.registry[i];
        if (!c || c->destroyed_ || !c->enabled_ || !c->awoken_) continue;
        if (c->started_ && !c->frame_work_) continue;
        if (!c->object_->activeInHierarchy()) continue;
        if (!c->started_) {
            c->started_ = true;
            Guarded(c, "Start", [c] { c->OnStart(); });
            c = w.registry[i];
            if (!c || c->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy()) continue;
        }
        Guarded(c, "Update", [c] { c->OnUpdate(); });
    }

    Scheduler::Step();
    Animation::StepAll(Time::deltaTime());
    Animator::StepAll(Time::deltaTime());
    ParticleSystem::StepAll(Time::deltaTime());

    n = w.registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.registry[i];
        if (!c || c->destroyed_ || !c->enabled_ || !c->started_ || !c->frame_work_) continue;
        if (!c->object_->activeInHierarchy()) continue;
        Guarded(c, "LateUpdate", [c] { c->OnLateUpdate(); });
    }

    if (w.draw_hook) w.draw_hook();
    ApplyDestroys();
    ApplySceneOps();
    w.in_frame = false;
}

void World::Reset() {
    auto& w = W();
    Scheduler::Clear();
    for (auto& s : w.scenes)
        for (auto& r : s->roots_) Destroy(r.get());
    if (w.keep)
        for (auto& r : w.keep->roots_) Destroy(r.get());
    ApplyDestroys();
    w.scenes.clear();
    w.keep.reset();
    Restructured();
    w.active = nullptr;
    w.registry.clear();
    w.registry_nulls = 0;
    w.scene_ops.clear();
    w.pending_destroy.clear();
    w.pending_component_destroy.clear();
    w.batch_depth = 0;
    w.unused_assets_calls = 0;
    Scheduler::Clear();
}

}  // namespace engine
