#pragma once
// Content: scenes and object templates as JSON object trees, loaded through one
// registry of component types. Unknown types and fields are load errors that
// name the file and the object.
//
// Object: {"name", "active", "layer", "position": [x,y,z], "rotation": deg,
//          "scale": [x,y,z], "components": [{"type": "Name", "enabled": b, field...}],
//          "children": [...], or "template": "Prefab/x" to copy a template here}
// Scene file content/scenes/NAME.json: {"objects": [...]}
// Template file content/resources/PATH.json: one object.
// References: a field naming another object holds a path: in a scene, from the
// scene's roots ("Manager/mole"); in a template, from the template's root ("."
// is the root itself, "contents/head" a child).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteName.h"

namespace engine {

using Json = nlohmann::json;

struct FieldRef {
    enum Kind {
        Int, Int64, Float, Bool, String, V2, V3, Col,
        IntList, FloatList, StringList, V2List, JsonValue,
        ObjectRef, ComponentRef, ObjectRefList, ComponentRefList
    } kind;
    void* ptr;
    // For references: pick a component of the right kind from an object,
    // and store an object or component into the field (append for lists).
    std::function<Component*(Object*)> pick;
    std::function<void(void*, Object*, Component*)> store;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, FieldRef ref) = 0;

    void operator()(const char* n, int& v) { Visit(n, {FieldRef::Int, &v, {}, {}}); }
    void operator()(const char* n, long long& v) { Visit(n, {FieldRef::Int64, &v, {}, {}}); }
    void operator()(const char* n, long& v) { Visit(n, {FieldRef::Int64, &v, {}, {}}); }
    void operator()(const char* n, float& v) { Visit(n, {FieldRef::Float, &v, {}, {}}); }
    void operator()(const char* n, bool& v) { Visit(n, {FieldRef::Bool, &v, {}, {}}); }
    void operator()(const char* n, std::string& v) { Visit(n, {FieldRef::String, &v, {}, {}}); }
    void operator()(const char* n, SpriteName& v) { Visit(n, {FieldRef::String, &v.Edit(), {}, {}}); }
    void operator()(const char* n, Vec2& v) { Visit(n, {FieldRef::V2, &v, {}, {}}); }
    void operator()(const char* n, Vec3& v) { Visit(n, {FieldRef::V3, &v, {}, {}}); }
    void operator()(const char* n, Color& v) { Visit(n, {FieldRef::Col, &v, {}, {}}); }
    void operator()(const char* n, std::vector<int>& v) { Visit(n, {FieldRef::IntList, &v, {}, {}}); }
    void operator()(const char* n, std::vector<float>& v) { Visit(n, {FieldRef::FloatList, &v, {}, {}}); }
    void operator()(const char* n, std::vector<std::string>& v) { Visit(n, {FieldRef::StringList, &v, {}, {}}); }
    void operator()(const char* n, std::vector<Vec2>& v) { Visit(n, {FieldRef::V2List, &v, {}, {}}); }
    void operator()(const char* n, Json& v) { Visit(n, {FieldRef::JsonValue, &v, {}, {}}); }

    template <typename E>
        requires std::is_enum_v<E>
    void operator()(const char* n, E& v) {
        static_assert(sizeof(E) == sizeof(int));
        Visit(n, {FieldRef::Int, &v, {}, {}});
    }

    void operator()(const char* n, Handle<Object>& h) {
        Visit(n, {FieldRef::ObjectRef, &h, {},
                  [](void* p, Object* o, Component*) { *static_cast<Handle<Object>*>(p) = o; }});
    }
    template <typename T>
        requires std::is_base_of_v<Component, T>
    void operator()(const char* n, Handle<T>& h) {
        Visit(n, {FieldRef::ComponentRef, &h, [](Object* o) -> Component* { return o->GetComponent<T>(); },
                  [](void* p, Object*, Component* c) { *static_cast<Handle<T>*>(p) = dynamic_cast<T*>(c); }});
    }
    void operator()(const char* n, std::vector<Handle<Object>>& h) {
        Visit(n, {FieldRef::ObjectRefList, &h, {}, [](void* p, Object* o, Component*) {
                      static_cast<std::vector<Handle<Object>>*>(p)->emplace_back(o);
                  }});
    }
    template <typename T>
        requires std::is_base_of_v<Component, T>
    void operator()(const char* n, std::vector<Handle<T>>& h) {
        Visit(n, {FieldRef::ComponentRefList, &h, [](Object* o) -> Component* { return o->GetComponent<T>(); },
                  [](void* p, Object*, Component* c) {
                      static_cast<std::vector<Handle<T>>*>(p)->emplace_back(dynamic_cast<T*>(c));
                  }});
    }
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Factory f);
    static std::unique_ptr<Component> Create(const std::string& type);
    static bool Has(const std::string& type);
    static std::vector<std::string> Types();
};

struct ComponentRegistrar {
    ComponentRegistrar(const char* type, ComponentRegistry::Factory f) {
        ComponentRegistry::Register(type, std::move(f));
    }
};

// Registers a component class under its own name for the content loader.
#define MOLE_COMPONENT(Class)                                                 \
    static ::engine::ComponentRegistrar mole_registrar_##Class(#Class, [] {   \
        return std::unique_ptr<::engine::Component>(                          \
            ::engine::Component::NewComponent<Class>());                      \
    })

class Content {
public:
    // Root folder; defaults to the application's content path.
    static std::string Path(const std::string& relative);

    // Loaded template JSON by resource path ("Prefab/hole"), cached; null when missing.
    static std::shared_ptr<const Json> LoadTemplate(const std::string& path);
    static bool HasTemplate(const std::string& path);
    // Copies a template under `parent` (null: a root of the active scene).
    static Object* Instantiate(const std::string& path, Object* parent);
    static Object* Instantiate(const Json& desc, Object* parent, const std::string& file);
    // Builds a scene from content/scenes/NAME.json (the World's scene builder).
    static bool BuildScene(class Scene* scene, const std::string& name);
    // Installs BuildScene as the World's scene builder.
    static void Install();
    static void DropCache();

    // The last load error ("file: object: message"), empty when none.
    static const std::string& lastError();

    // Reads any JSON file under the content folder; null on error (logged).
    // A missing file is logged too when it is `required`.
    static std::shared_ptr<const Json> LoadJson(const std::string& relative, bool required = false);
    // Logs a load error of a content file ("content: FILE: WHAT") and keeps it
    // as the last error.
    static void Error(const std::string& file, const std::string& what);
};

}  // namespace engine
