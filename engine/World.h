#pragma once
// Scenes, object creation and destruction, and the frame loop.
//
// Frame order: sample input; Update of every live component in creation order;
// resume timed routines; LateUpdate; draw; apply deferred destroys; apply
// pending scene loads and unloads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string n) : name(std::move(n)) {}
    std::string name;
    bool isLoaded = false;
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    Object* FindRoot(std::string_view n, bool active_only = true) const;

private:
    friend class World;
    friend class Object;
    std::vector<std::unique_ptr<Object>> roots_;
};

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    std::string scene;
    bool load = true;
    bool additive = true;
    bool failed = false;
};

class World {
public:
    // Objects
    static Object* CreateObject(const std::string& name, Object* parent = nullptr);
    static void Destroy(Object* obj);
    static void Destroy(Component* c);
    static void DontDestroyOnLoad(Object* root);
    // Active root object by name, in any loaded scene.
    static Object* FindRoot(std::string_view name);
    static void ApplyDestroys();

    // Scenes
    static Scene* activeScene();
    static void SetActiveScene(Scene* s);
    static Scene* GetScene(std::string_view name);
    static Scene* keepScene();
    static std::vector<Scene*> loadedScenes();
    static Scene* CreateScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive);
    // Loads at once (tests and the first scene).
    static Scene* LoadScene(const std::string& name, bool additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Builds a scene's objects from content; set by the content loader.
    using SceneBuilder = std::function<bool(Scene*, const std::string&)>;
    static void SetSceneBuilder(SceneBuilder b);
    // Assets no longer referenced: the content cache may drop them.
    static void UnloadUnusedAssets();
    static void SetUnusedAssetsHook(std::function<void()> fn);
    static int unloadUnusedAssetsCount();

    // The frame loop.
    static void Frame(float dt);
    static void SetInputHook(std::function<void()> fn);
    static void SetDrawHook(std::function<void()> fn);
    static bool inFrame();

    // Batches: components added inside get Awake only at EndBatch, in pre-order.
    static void BeginBatch();
    static void EndBatch(Object* root);

    // Everything torn down (tests, process end).
    static void Reset();

    // Bumped whenever objects, components or scenes are added, removed or
    // moved in a tree (not on activation): lists of components built from the
    // trees are good while it holds.
    static uint64_t structureVersion();
    static void Restructured();
    // Bumped with structureVersion, and on renames and destroy requests:
    // objects found by path (Object::Find) are the same while it holds.
    static uint64_t pathVersion();
    static void Renamed();
    // Objects asked to be destroyed and not gone yet.
    static size_t destroysPending();

    // Internal
    static void Register(Component* c);
    // Takes a component out of the frame passes for good.
    static void Unlist(Component* c);
    static void DoomedFreed();
    static void Activated(Object* obj);
    static void Deactivated(Object* obj);
    static int liveComponentCount();
    // Runs a component call; an error it throws becomes an exception entry of the log.
    static void Guarded(Component* c, const char* call, const std::function<void()>& fn);

private:
    static void ApplySceneOps();
    static void CompactFrameList();
    static void MarkAwoken(Component* c);
    static void DestroyNow(Object* obj);
    static void AwakeTree(Object* obj);
    static void UnloadNow(Scene* s);
};

}  // namespace engine
