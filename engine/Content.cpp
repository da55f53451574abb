/*
 * Builds object trees from JSON, either a scene with many roots or a single tree from a template
 * or a description in memory. Build works recursively: it creates the object or expands its
 * template, then applies properties, components and children. References between objects are only
 * queued on the way and are filled in once the whole tree exists, before the World batch is
 * closed. Most mistakes in the data are logged and the faulty part is left out, so a load can
 * succeed with errors. The factory table, the template cache and the last error text are shared by
 * all loads.
 */
#include "engine/Content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// A function-local static, so a Register call made from another file's static initialiser still
// finds a constructed map.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}
// Parsed templates by path, without the "resources/" prefix and the ".json" ending. Whoever holds
// a shared_ptr keeps a template alive after the cache is cleared.
std::map<std::string, std::shared_ptr<const Json>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Json>> c;
    return c;
}
std::string& LastError() {
    static std::string e;
    return e;
}

// Records and logs only; the caller decides whether to skip a field, an object or the whole file.
// Just the latest text is kept.
void LoadError(const std::string& file, const std::string& object, const std::string& msg) {
    std::string text = "content: " + file + ": " + object + ": " + msg;
    LastError() = text;
    Log::Error(text);
}

// A reference field waiting for its target, which may be built later than the field's owner. It
// carries its own base, scene and file, so it can be resolved outside the context that queued it.
struct PendingRef {
    FieldRef ref;
    std::vector<std::string> paths;
    Object* base;   // template root, or null for scene-absolute paths
    Scene* scene;
    // The field pointer inside `ref` points into this component, so the handle must be checked
    // before anything is stored through it.
    Handle<Component> owner;
    std::string file, object, field;
};

// Objects nest at most this deep, templates included.
constexpr int kMaxDepth = 100;

// State of one file's build. Each template gets a context of its own, and its queued references
// move to the including context afterwards.
struct BuildCtx {
    std::string file;
    std::vector<PendingRef> refs;
    Scene* scene = nullptr;
    bool scene_mode = false;  // references are absolute from the scene's roots
    std::vector<std::string> includes;  // the files being built, outermost first
    int depth = 0;                      // objects above the one being built
};

std::string ObjPath(Object* o) {
    std::string p = o->name;
    for (Object* q = o->parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

// A number that fits a float; 1e300 does not.
bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
template <typename T>
bool ReadInt(const Json& j, T& out) {
    // The unsigned case comes first: a value above the int64 range would change its meaning if
    // read as signed. For an int field 3000000000 is refused here. A number written as 3.0 is a
    // float to the parser and fails the integer test below. `out` is written only on success.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    return true;
}
// Accepts min_n to n numbers and leaves the remaining slots as the caller filled them: a scale of
// [2, 3] over a prefill of 1, 1, 1 becomes 2, 3, 1. Earlier slots may already be written when a
// later number fails, so callers pass a local array and copy it on success.
bool ReadVec(const Json& j, float* out, size_t n, size_t min_n) {
    if (!j.is_array() || j.size() < min_n || j.size() > n) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], out[i])) return false;
    return true;
}
bool ReadColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] != '#') return false;
            // Two hex digits to 0..1: "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, with alpha
            // 1 because no fourth pair follows. stoi throws when it finds no hex digit, hence the
            // catch below.
            auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            try {
                c.r = hex(1);
                c.g = hex(3);
                c.b = hex(5);
                c.a = s.size() == 9 ? hex(7) : 1.0f;
            } catch (...) {
                return false;
            }
            return true;
        }
        return false;
    }
    // The list form takes three or four numbers, with alpha 1 when it is left out. Values are not
    // clamped to 0..1.
    float v[4] = {1, 1, 1, 1};
    if (!ReadVec(j, v, 4, 3)) return false;
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

// Handed to a component's Fields, which names its fields one after the other; each name is looked
// up in the JSON and the value written through the field's pointer. It holds references to the
// description and the context, so it must not outlive the call that made it.
class ApplyVisitor : public FieldVisitor {
public:
    ApplyVisitor(const Json& desc, BuildCtx& ctx, Object* base, Component* comp, Object* obj)
        : desc_(desc), ctx_(ctx), base_(base), comp_(comp), obj_(obj) {}
    std::set<std::string> used;
    bool ok = true;

    void Visit(const char* name, FieldRef ref) override {
        auto it = desc_.find(name);
        // An absent key is no error; the field keeps the value it had.
        if (it == desc_.end()) return;
        // Noted before the value is read, so a bad value is reported once and not a second time as
        // an unknown field.
        used.insert(name);
        const Json& j = *it;
        bool good = true;
        switch (ref.kind) {
            case FieldRef::Int: good = ReadInt(j, *static_cast<int*>(ref.ptr)); break;
            case FieldRef::Int64: good = ReadInt(j, *static_cast<long long*>(ref.ptr)); break;
            case FieldRef::Float: good = ReadFloat(j, *static_cast<float*>(ref.ptr)); break;
            case FieldRef::Bool:
                good = j.is_boolean();
                if (good) *static_cast<bool*>(ref.ptr) = j.get<bool>();
                break;
            case FieldRef::String:
                good = j.is_string();
                if (good) *static_cast<std::string*>(ref.ptr) = j.get<std::string>();
                break;
            case FieldRef::V2: {
                float v[2] = {0, 0};
                good = ReadVec(j, v, 2, 2);
                if (good) *static_cast<Vec2*>(ref.ptr) = {v[0], v[1]};
                break;
            }
            case FieldRef::V3: {
                float v[3] = {0, 0, 0};
                // Two numbers are enough; z is then 0.
                good = ReadVec(j, v, 3, 2);
                if (good) *static_cast<Vec3*>(ref.ptr) = {v[0], v[1], v[2]};
                break;
            }
            case FieldRef::Col: good = ReadColor(j, *static_cast<Color*>(ref.ptr)); break;
            case FieldRef::IntList: {
                auto& out = *static_cast<std::vector<int>*>(ref.ptr);
                good = j.is_array();
                if (good) {
                    // The JSON list replaces the default entries instead of adding to them. A bad
                    // entry ends the reading, and those before it stay: [1, 2, "x"] leaves 1 and 2
                    // and logs an error. The other value lists work the same way.
                    out.clear();
                    for (auto& e : j) {
                        int v = 0;
                        if (!ReadInt(e, v)) { good = false; break; }
                        out.push_back(v);
                    }
                }
                break;
            }
            case FieldRef::FloatList: {
                auto& out = *static_cast<std::vector<float>*>(ref.ptr);
                good = j.is_array();
                if (good) {
                    out.clear();
                    for (auto& e : j) {
                        float f;
                        if (!ReadFloat(e, f)) { good = false; break; }
                        out.push_back(f);
                    }
                }
                break;
            }
            case FieldRef::StringList: {
                auto& out = *static_cast<std::vector<std::string>*>(ref.ptr);
                good = j.is_array();
                if (good) {
                    out.clear();
                    for (auto& e : j) {
                        if (!e.is_string()) { good = false; break; }
                        out.push_back(e.get<std::string>());
                    }
                }
                break;
            }
            case FieldRef::V2List: {
                auto& out = *static_cast<std::vector<Vec2>*>(ref.ptr);
                good = j.is_array();
                if (good) {
                    out.clear();
                    for (auto& e : j) {
                        float v[2];
                        if (!ReadVec(e, v, 2, 2)) { good = false; break; }
                        out.push_back({v[0], v[1]});
                    }
                }
                break;
            }
            case FieldRef::JsonValue: *static_cast<Json*>(ref.ptr) = j; break;
            case FieldRef::ObjectRef:
            case FieldRef::ComponentRef:
            case FieldRef::ObjectRefList:
            case FieldRef::ComponentRefList: {
                // Nothing is looked up yet, since the target may not be built. The object's path
                // is taken now, for later error messages.
                PendingRef p{ref, {}, base_, ctx_.scene, Handle<Component>(comp_), ctx_.file, ObjPath(obj_), name};
                bool list = ref.kind == FieldRef::ObjectRefList || ref.kind == FieldRef::ComponentRefList;
                if (list) {
                    good = j.is_array();
                    if (good)
                        for (auto& e : j) {
                            if (!e.is_string()) { good = false; break; }
                            p.paths.push_back(e.get<std::string>());
                        }
                } else if (j.is_null()) {
                    break;
                } else {
                    good = j.is_string();
                    if (good) p.paths.push_back(j.get<std::string>());
                }
                // A list with a non-string entry is dropped whole, unlike the value lists above.
                if (good) ctx_.refs.push_back(std::move(p));
                break;
            }
        }
        if (!good) {
            ok = false;
            LoadError(ctx_.file, ObjPath(obj_), std::string("bad value for field '") + name + "' of " +
                                                    comp_->typeName());
        }
    }

private:
    const Json& desc_;
    BuildCtx& ctx_;
    Object* base_;
    Component* comp_;
    Object* obj_;
};

Object* Build(const Json& desc, Object* parent, BuildCtx& ctx, Object* base);

// Also runs on an object that came out of a template, so the including description overrides the
// template's values, and keys it leaves out keep them. Unknown keys are reported but stop nothing.
void ApplyObjectProps(const Json& desc, Object* obj, BuildCtx& ctx) {
    static const std::set<std::string> known = {"name", "active", "layer", "position", "rotation",
                                                "scale", "components", "children", "template"};
    for (auto& [k, v] : desc.items()) {
        if (!known.count(k)) LoadError(ctx.file, ObjPath(obj), "unknown object field '" + k + "'");
    }
    if (auto it = desc.find("name"); it != desc.end() && it->is_string()) obj->name = it->get<std::string>();
    if (auto it = desc.find("layer"); it != desc.end()) {
        int layer = -1;
        if (ReadInt(*it, layer) && layer >= 0 && layer < 32) obj->layer = layer;
        else LoadError(ctx.file, ObjPath(obj), "layer must be 0..31");
    }
    if (auto it = desc.find("position"); it != desc.end()) {
        float v[3] = {0, 0, 0};
        if (ReadVec(*it, v, 3, 2)) obj->SetLocalPosition({v[0], v[1], v[2]});
        else LoadError(ctx.file, ObjPath(obj), "bad position");
    }
    if (auto it = desc.find("rotation"); it != desc.end()) {
        float r = 0;
        if (ReadFloat(*it, r)) obj->SetLocalEulerZ(r);
        else LoadError(ctx.file, ObjPath(obj), "bad rotation");
    }
    if (auto it = desc.find("scale"); it != desc.end()) {
        float v[3] = {1, 1, 1};
        if (ReadVec(*it, v, 3, 2)) obj->SetLocalScale({v[0], v[1], v[2]});
        else LoadError(ctx.file, ObjPath(obj), "bad scale");
    }
}

// Adds to whatever components the object already has, such as those of its template. A faulty
// entry is reported and skipped, and the rest of the list is still read.
void AddComponents(const Json& desc, Object* obj, BuildCtx& ctx, Object* base) {
    auto it = desc.find("components");
    if (it == desc.end()) return;
    if (!it->is_array()) {
        LoadError(ctx.file, ObjPath(obj), "components must be a list");
        return;
    }
    for (auto& cs : *it) {
        if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
            LoadError(ctx.file, ObjPath(obj), "component without a type");
            continue;
        }
        std::string type = cs["type"].get<std::string>();
        auto comp = ComponentRegistry::Create(type);
        if (!comp) {
            LoadError(ctx.file, ObjPath(obj), "unknown component type '" + type + "'");
            continue;
        }
        // From here the object owns the component; `raw` is a plain pointer used for filling it
        // in.
        Component* raw = obj->AddComponentPtr(std::move(comp), type);
        if (auto e = cs.find("enabled"); e != cs.end() && e->is_boolean()) raw->SetEnabled(e->get<bool>());
        ApplyVisitor v(cs, ctx, base, raw, obj);
        raw->Fields(v);
        // Reports keys that no field asked for, which catches misspelt names. "type" and "enabled"
        // are handled above and are not fields.
        for (auto& [k, val] : cs.items()) {
            if (k == "type" || k == "enabled") continue;
            if (!v.used.count(k)) LoadError(ctx.file, ObjPath(obj), "unknown field '" + k + "' of " + type);
        }
        // A camera that sees nothing leaves the screen blank and every tap unplaced.
        if (auto* cam = dynamic_cast<Camera*>(raw); cam && !(cam->orthographicSize > 0.0f && std::isfinite(cam->orthographicSize))) {
            LoadError(ctx.file, ObjPath(obj), "orthographicSize of Camera must be above 0; 5 is used");
            cam->orthographicSize = 5.0f;
        }
    }
}

std::string Chain(const std::vector<std::string>& files, const std::string& last) {
    std::string out;
    for (const auto& f : files) out += f + " -> ";
    return out + last;
}

// Returns null when the object cannot be built; its children are then not visited, but the caller
// goes on with the siblings. `base` is the object that relative references start from; it is null
// for the root of a template and throughout a scene's own file.
Object* Build(const Json& desc, Object* parent, BuildCtx& ctx, Object* base) {
    if (!desc.is_object()) {
        LoadError(ctx.file, parent ? ObjPath(parent) : "(root)", "object must be a JSON object");
        return nullptr;
    }
    // The root has depth 0, so levels 0 to 99 are built.
    if (ctx.depth >= kMaxDepth) {
        LoadError(ctx.file, parent ? ObjPath(parent) : "(root)",
                  "objects nested deeper than " + std::to_string(kMaxDepth) + " levels; the rest is left out");
        return nullptr;
    }
    Object* obj = nullptr;
    if (auto t = desc.find("template"); t != desc.end()) {
        if (!t->is_string()) {
            LoadError(ctx.file, "(template)", "template must be a path");
            return nullptr;
        }
        std::string path = t->get<std::string>();
        std::string file = "resources/" + path + ".json";
        // A copy, so siblings may use the same template; only a file already open above this
        // object counts as a cycle. If a includes b and b includes a, the chain inside b is a, b,
        // and the search finds a.
        std::vector<std::string> chain = ctx.includes;
        if (chain.empty() || chain.back() != ctx.file) chain.push_back(ctx.file);
        if (std::find(chain.begin(), chain.end(), file) != chain.end()) {
            LoadError(ctx.file, parent ? ObjPath(parent) : "(root)",
                      "template includes itself: " + Chain(chain, file));
            return nullptr;
        }
        auto tpl = Content::LoadTemplate(path);
        if (!tpl) {
            LoadError(ctx.file, parent ? ObjPath(parent) : "(root)", "missing template '" + path + "'");
            return nullptr;
        }
        BuildCtx inner;
        inner.file = file;
        inner.scene = ctx.scene;
        inner.includes = std::move(chain);
        // Passing the depth on makes the limit count across files, not afresh in each template.
        inner.depth = ctx.depth;
        // The inner context is not in scene mode and gets no base, so references written inside
        // the template start from the template's own root even when a scene includes it.
        obj = Build(*tpl, parent, inner, nullptr);
        // Only the outermost caller resolves, when objects outside the template exist too.
        for (auto& r : inner.refs) ctx.refs.push_back(std::move(r));
        if (!obj) return nullptr;
    } else {
        std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>()
                                                                             : "GameObject";
        obj = World::CreateObject(name, parent);
    }
    // The first object built becomes the base of everything below it. In scene mode the base stays
    // null, which Resolve takes as a path from the scene's roots.
    if (!base && !ctx.scene_mode) base = obj;
    // Follows the template expansion, so these values win over the template's. Components and
    // children below are added to the template's own.
    ApplyObjectProps(desc, obj, ctx);
    AddComponents(desc, obj, ctx, base);
    if (auto ch = desc.find("children"); ch != desc.end()) {
        if (!ch->is_array()) {
            LoadError(ctx.file, ObjPath(obj), "children must be a list");
        } else {
            ++ctx.depth;
            for (auto& c : *ch) Build(c, obj, ctx, base);
            --ctx.depth;
        }
    }
    // Inactive last, so building below it is plain.
    if (auto a = desc.find("active"); a != desc.end()) {
        if (a->is_boolean()) obj->SetActive(a->get<bool>());
        else LoadError(ctx.file, ObjPath(obj), "active must be true or false");
    }
    return obj;
}

// With a base, "." is the base itself and other paths are searched below it. Without one,
// "Hud/Score" looks for the root "Hud" and then for "Score" under it.
Object* Resolve(const PendingRef& p, const std::string& path) {
    if (p.base) {
        if (path == ".") return p.base;
        return p.base->Find(path);
    }
    // Scene path: first segment is a root object of the scene (inactive ones too).
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    Object* root = p.scene ? p.scene->FindRoot(first, false) : nullptr;
    // The scene being built is asked first, so its own root wins over one of the same name that
    // World finds.
    if (!root) root = World::FindRoot(first);
    if (!root) return nullptr;
    if (slash == std::string::npos) return root;
    return root->Find(path.substr(slash + 1));
}

void ResolveRefs(BuildCtx& ctx) {
    for (auto& p : ctx.refs) {
        // The component may be gone by now, and the field pointer with it.
        if (!p.owner) continue;
        for (auto& path : p.paths) {
            Object* o = Resolve(p, path);
            if (!o) {
                LoadError(p.file, p.object, "field '" + p.field + "' refers to missing object '" + path + "'");
                // Only this path is skipped; the other paths of a list are still stored.
                continue;
            }
            Component* c = nullptr;
            // A field with a `pick` function wants a component of the target, not just the object.
            // Without one, `c` stays null and store gets the object alone.
            if (p.ref.pick) {
                c = p.ref.pick(o);
                if (!c) {
                    LoadError(p.file, p.object,
                              "field '" + p.field + "': object '" + path + "' has no component of the needed kind");
                    continue;
                }
            }
            p.ref.store(p.ref.ptr, o, c);
        }
    }
}
}  // namespace

// Registering a type again replaces its former factory.
void ComponentRegistry::Register(const std::string& type, Factory f) { Factories()[type] = std::move(f); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
    auto it = Factories().find(type);
    if (it == Factories().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Has(const std::string& type) { return Factories().count(type) > 0; }

// Sorted by name, as the map keeps its keys.
std::vector<std::string> ComponentRegistry::Types() {
    std::vector<std::string> out;
    for (auto& [k, v] : Factories()) out.push_back(k);
    return out;
}

std::string Content::Path(const std::string& relative) {
    return files::Join(Application::contentPath(), relative);
}

// `required` silences only the report of a failed read. Text that is there but does not parse is
// logged either way, and both cases return null.
std::shared_ptr<const Json> Content::LoadJson(const std::string& relative, bool required) {
    std::string text_bytes, why = "missing";
    if (files::Read(Path(relative), text_bytes, &why) != files::ReadStatus::Ok) {
        if (required) LoadError(relative, "(file)", why);
        return nullptr;
    }
    const std::string* text = &text_bytes;
    try {
        return std::make_shared<const Json>(Json::parse(*text));
    } catch (const std::exception& e) {
        LoadError(relative, "(file)", std::string("JSON error: ") + e.what());
        return nullptr;
    }
}

// A path containing ".." is never looked up on disk. Failures are not cached, so a file that was
// missing or broken is tried again on the next call.
std::shared_ptr<const Json> Content::LoadTemplate(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (path.find("..") != std::string::npos) return nullptr;
    auto j = LoadJson("resources/" + path + ".json");
    if (j) cache[path] = j;
    return j;
}

// True for a cached template without looking at the disk. Otherwise only the file's existence
// counts, so LoadTemplate can still fail on its content.
bool Content::HasTemplate(const std::string& path) {
    if (Cache().count(path)) return true;
    return files::Exists(Path("resources/" + path + ".json"));
}

Object* Content::Instantiate(const std::string& path, Object* parent) {
    auto tpl = LoadTemplate(path);
    if (!tpl) {
        Log::Error("content: missing template '" + path + "'");
        return nullptr;
    }
    return Instantiate(*tpl, parent, "resources/" + path + ".json");
}

Object* Content::Instantiate(const Json& desc, Object* parent, const std::string& file) {
    BuildCtx ctx;
    ctx.file = file;
    ctx.scene = parent ? parent->scene() : World::activeScene();
    // No return stands between BeginBatch and EndBatch, so the batch is closed even when Build
    // gives null. References are filled before EndBatch, so code it sets off finds them in place.
    World::BeginBatch();
    Object* obj = Build(desc, parent, ctx, nullptr);
    ResolveRefs(ctx);
    World::EndBatch(obj);
    return obj;
}

bool Content::BuildScene(Scene* scene, const std::string& name) {
    std::string file = "scenes/" + name + ".json";
    auto j = LoadJson(file);
    if (!j) {
        LoadError(file, "(scene)", "missing or unreadable scene");
        return false;
    }
    // The shape is checked before the batch opens, so the early returns leave none open.
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
        LoadError(file, "(scene)", "a scene needs an 'objects' list");
        return false;
    }
    BuildCtx ctx;
    ctx.file = file;
    ctx.scene = scene;
    ctx.scene_mode = true;
    World::BeginBatch();
    // Handles, not pointers: activating one root may destroy another before its turn comes.
    std::vector<Handle<Object>> roots;
    // A root that fails is left out and the others are still built; the scene then counts as
    // loaded and true is returned.
    for (auto& o : (*j)["objects"])
        if (Object* r = Build(o, nullptr, ctx, nullptr)) roots.emplace_back(r);
    ResolveRefs(ctx);
    World::EndBatch(nullptr);
    // Awake root by root, in file order.
    for (auto& r : roots)
        if (Object* o = r.get(); o && o->activeInHierarchy()) World::Activated(o);
    return true;
}

void Content::Install() { World::SetSceneBuilder(&Content::BuildScene); }

// The next LoadTemplate reads its file again.
void Content::DropCache() { Cache().clear(); }

// Refers to the shared text, which the next error overwrites and a successful load does not clear;
// copy it to keep it.
const std::string& Content::lastError() { return LastError(); }

// For errors that belong to a file but to no object; it sets the same last error as the loader's
// own reports.
void Content::Error(const std::string& file, const std::string& what) {
    std::string text = "content: " + file + ": " + what;
    LastError() = text;
    Log::Error(text);
}

}  // namespace engine
