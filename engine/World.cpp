/*
 * Keeps the scenes, their objects and the list of components a frame visits, and drives them one
 * frame at a time. The state sits in one WorldState reached through W(), beside version counters
 * that callers compare to learn whether a cached lookup still holds. Scenes own root objects, and
 * objects own their children and components; the frame list and the destroy queues only refer to
 * them. Destroy and the async scene calls just queue a request, and Frame applies these at its
 * end, destroys first. Register, Activated and EndBatch decide when a component gets OnAwake;
 * Frame gives it OnStart before its first OnUpdate.
 */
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
    // The components the frame passes visit, in creation order: all but the
    // destroyed ones and the started ones without frame work (nulls where
    // they were, until compacted between frames). Whether each is awake is
    // kept here too, so the passes skip the sleeping ones without a look.
    struct Entry {
        // Null once unlisted. The awoken flag is then false too, so the passes' single test of it
        // also keeps them off a null pointer.
        Component* c;
        bool awoken;
    };
    std::vector<Entry> frame;
    size_t frame_nulls = 0;
    int live_components = 0;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, load order
    std::unique_ptr<Scene> keep;
    Scene* active = nullptr;
    uint64_t next_order = 1;
    std::vector<Handle<Object>> pending_destroy;
    std::vector<Handle<Component>> pending_component_destroy;
    std::vector<std::shared_ptr<AsyncOperation>> scene_ops;
    World::SceneBuilder builder;
    std::function<void()> input_hook, draw_hook, unused_assets_hook;
    int batch_depth = 0;
    bool in_frame = false;
    int unused_assets_calls = 0;
    ~WorldState();
};
// Set at process end: the components that go with the scenes leave the list alone.
bool g_world_gone = false;
// Runs before the members are destroyed, so the flag is already set when the scenes free their
// objects and Unlist keeps away from the list.
WorldState::~WorldState() { g_world_gone = true; }
WorldState& W() {
    static WorldState w;
    return w;
}
uint64_t g_structure = 1;
uint64_t g_paths = 1;
size_t g_doomed = 0;  // objects waiting to be destroyed

}  // namespace

// Closes the gaps in place and keeps creation order. Each slot_ has to follow its entry, or Unlist
// would null another component's place: A, null, B becomes A, B, and B's slot_ goes from 2 to 1.
// Frame calls this only for at least 65 gaps that make up more than a quarter of the list, so 65
// gaps in 259 entries qualify and 65 in 260 do not.
void World::CompactFrameList() {
    auto& w = W();
    size_t n = 0;
    for (const WorldState::Entry& e : w.frame) {
        if (!e.c) continue;
        e.c->slot_ = n;
        w.frame[n++] = e;
    }
    w.frame.resize(n);
    w.frame_nulls = 0;
}

uint64_t World::structureVersion() { return g_structure; }
void World::Restructured() {
    ++g_structure;
    ++g_paths;
}
uint64_t World::pathVersion() { return g_paths; }
void World::Renamed() { ++g_paths; }
size_t World::destroysPending() { return g_doomed; }
void World::DoomedFreed() { --g_doomed; }

// SIZE_MAX in slot_ means not listed, so a second call does nothing and a gap is counted once. The
// entry is nulled, not erased, because erasing would shift later components under a running pass
// and make their slot_ wrong.
void World::Unlist(Component* c) {
    if (c->slot_ == SIZE_MAX || g_world_gone) return;
    auto& w = W();
    w.frame[c->slot_] = {nullptr, false};
    c->slot_ = SIZE_MAX;
    ++w.frame_nulls;
}

void World::MarkAwoken(Component* c) {
    c->awoken_ = true;
    if (c->slot_ != SIZE_MAX) W().frame[c->slot_].awoken = true;
}

void World::Register(Component* c) {
    auto& w = W();
    c->order_ = w.next_order++;
    c->slot_ = w.frame.size();
    w.frame.push_back({c, false});
    ++w.live_components;
    // Inside a batch the wake-up is left to EndBatch, and under an inactive object to Activated.
    // MarkAwoken comes before OnAwake so that a tree walk started from within OnAwake does not
    // wake the component twice.
    if (w.batch_depth == 0 && c->object_->activeInHierarchy() && !c->awoken_) {
        MarkAwoken(c);
        c->OnAwake();
    }
}

// Awake for every not-yet-awoken component of active objects below `obj`, pre-order.
void World::AwakeTree(Object* obj) {
    if (!obj->activeSelf()) return;
    Handle<Object> h(obj);
    // Walks by index and reads the size afresh at each step, since OnAwake may add components and
    // so reallocate the vector.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (!c->awoken_ && !c->destroyed_) {
            MarkAwoken(c);
            c->OnAwake();
            // The handle tells whether OnAwake led to the object being freed, so it is tested
            // before obj is touched again. If the object was only switched off, the rest of its
            // branch stays asleep until a later activation.
            if (!h || !obj->activeInHierarchy()) return;
        }
    }
    for (size_t i = 0; i < obj->children().size(); ++i) AwakeTree(obj->children()[i].get());
}

void World::BeginBatch() { ++W().batch_depth; }

void World::EndBatch(Object* root) {
    auto& w = W();
    if (w.batch_depth > 0) --w.batch_depth;
    // Only the call that closes the outermost batch wakes anything, and it walks just the root
    // passed to it. After two BeginBatch calls, the first EndBatch takes the depth from 2 to 1 and
    // wakes nothing.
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
        raw->RefreshActive();
    } else {
        Scene* s = activeScene();
        raw->scene_ = s;
        s->roots_.push_back(std::move(obj));
    }
    return raw;
}

void World::Destroy(Object* obj) {
    // The flag turns a repeated request into a no-op, so g_doomed counts the object once. The
    // structure version is left alone here, because the tree changes only when DestroyNow takes
    // the object out.
    if (!obj || obj->destroy_pending_) return;
    obj->destroy_pending_ = true;
    ++g_doomed;
    ++g_paths;  // paths no longer pass through it
    W().pending_destroy.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    W().pending_component_destroy.emplace_back(c);
}

void World::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    // The whole tree moves: passing a child takes its root along, with everything below it.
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
    // The tree is freed only after this loop, so OnDestroy can still reach the object's parent,
    // children and other components. A component that was never awake gets no OnDestroy.
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        --w.live_components;
        Unlist(c);
        Scheduler::StopAll(c);
        if (c->awoken_) c->OnDestroy();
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
        // Moved to a local because OnDestroy may queue more while this list is walked. Those
        // requests land in the emptied member, and the outer loop picks them up.
        auto comps = std::move(w.pending_component_destroy);
        w.pending_component_destroy.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            // The same component can be queued twice, as Destroy checks only destroyed_, which is
            // set here. The second entry is then dropped, either by its null handle or by the
            // flag.
            if (!c || c->destroyed_) continue;
            c->destroyed_ = true;
            --w.live_components;
            Unlist(c);
            Scheduler::StopAll(c);
            if (c->awoken_) c->OnDestroy();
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
}

Scene* World::keepScene() {
    auto& w = W();
    // Held apart from w.scenes, so a non-additive load, which unloads that list, leaves these
    // objects alone. GetScene and loadedScenes do not report it either.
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
    // Destroy only queues, so roots_ does not change under this loop. ApplyDestroys then works off
    // the whole queue, including requests made elsewhere.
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
        // A copy of the pointers, because UnloadNow erases from w.scenes.
        for (auto& s : w.scenes) old.push_back(s.get());
        for (Scene* s : old) UnloadNow(s);
    }
    w.scenes.push_back(std::make_unique<Scene>(name));
    Restructured();
    Scene* s = w.scenes.back().get();
    if (!w.active || !additive) w.active = s;
    bool ok = true;
    if (w.builder) {
        // Adding B while A is active makes B active for the builder and A again afterwards. If
        // nothing was active, the new scene has already been made active above and stays so.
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
    // Requests made while these run go into the emptied queue and wait for the next call, so a
    // scene that asks for another load as it is built cannot keep this loop going.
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

int World::liveComponentCount() { return W().live_components; }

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

    // Only between the passes: they walk the list by place.
    if (w.frame_nulls > 64 && w.frame_nulls * 4 > w.frame.size()) CompactFrameList();

    // Start and Update in creation order; components made during the pass wait.
    size_t n = w.frame.size();
    // New components are appended beyond n, which is fixed for the pass. The second bound covers a
    // callback that makes the list shorter, as Reset does.
    for (size_t i = 0; i < n && i < w.frame.size(); ++i) {
        if (!w.frame[i].awoken) continue;  // null or asleep
        Component* c = w.frame[i].c;
        if (c->started_ && !c->frame_work_) {
            Unlist(c);  // nothing more for it to do in a frame
            continue;
        }
        if (c->destroyed_ || !c->enabled_ || !c->awoken_) continue;
        if (!c->object_->activeInHierarchy()) continue;
        if (!c->started_) {
            // Set before the call, so an OnStart that throws is logged by Guarded and not tried
            // again.
            c->started_ = true;
            Guarded(c, "Start", [c] { c->OnStart(); });
            // Read again from the list, since OnStart may have led to this component being
            // unlisted or to the list being cleared.
            c = i < w.frame.size() ? w.frame[i].c : nullptr;
            if (!c || c->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy()) continue;
        }
        Guarded(c, "Update", [c] { c->OnUpdate(); });
    }

    Scheduler::Step();
    Animation::StepAll(Time::deltaTime());
    Animator::StepAll(Time::deltaTime());
    ParticleSystem::StepAll(Time::deltaTime());

    // The new size takes in components made during Update, but the started_ test passes over them
    // until they have had Start in a later frame.
    n = w.frame.size();
    for (size_t i = 0; i < n && i < w.frame.size(); ++i) {
        if (!w.frame[i].awoken) continue;
        Component* c = w.frame[i].c;
        if (c->destroyed_ || !c->enabled_ || !c->started_ || !c->frame_work_) continue;
        if (!c->object_->activeInHierarchy()) continue;
        Guarded(c, "LateUpdate", [c] { c->OnLateUpdate(); });
    }

    if (w.draw_hook) w.draw_hook();
    ApplyDestroys();
    ApplySceneOps();
    w.in_frame = false;
}

// Goes through the normal destroy path first, so awake components still get OnDestroy. The scene
// builder, the hooks and the order and version counters are kept; as versions only rise, a lookup
// cached before the reset does not pass for current.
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
    // A component still listed must forget its slot, or a later Unlist would write into a list
    // that has been cleared.
    for (const WorldState::Entry& e : w.frame)
        if (e.c) e.c->slot_ = SIZE_MAX;
    w.frame.clear();
    w.frame_nulls = 0;
    w.live_components = 0;
    w.scene_ops.clear();
    w.pending_destroy.clear();
    w.pending_component_destroy.clear();
    w.batch_depth = 0;
    w.unused_assets_calls = 0;
    Scheduler::Clear();
}

}  // namespace engine
