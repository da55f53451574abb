/*
 * Turns the renderers in the scene index into sorted draw lists and looks after the sprite table
 * they draw from. The table is loaded on the first lookup and kept in one static state, with a
 * generation counter that tells cached lookups when their pointers are stale. BuildDrawLists walks
 * the renderers once for all requests, hands each item to the lists whose culling mask takes its
 * layer, and leaves sorting and mask grouping to Finish. The remaining functions find the camera
 * that shows an object and the screen point at its centre. The static state has no lock, so calls
 * must not run concurrently.
 */
#include "engine/Render.h"

#include "engine/Animation.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneIndex.h"
#include "engine/World.h"

namespace engine {

namespace {
struct SpriteState {
    bool loaded = false;
    std::map<std::string, SpriteDef, std::less<>> table;
    // Holds sprite names and, under a "layer:" prefix, sorting layer names, so a sprite and a
    // layer of the same name are each reported once.
    std::set<std::string, std::less<>> warned;
};
SpriteState& SS() {
    static SpriteState s;
    return s;
}
// Starting at 1 makes a fresh RendererEntry, whose spritesGen is 0, count as stale.
uint64_t g_sprites_gen = 1;  // bumped when the table is loaded or reset

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadPair(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    // The output is written before the finite check, so a caller must discard it when the result
    // is false. Parse does so by dropping the whole sprite.
    out = {j[0].get<float>(), j[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool ReadShape(const std::string& s, SpriteShape& out) {
    static const std::pair<const char*, SpriteShape> names[] = {
        {"rect", SpriteShape::Rect}, {"rounded", SpriteShape::Rounded}, {"ellipse", SpriteShape::Ellipse},
        {"circle", SpriteShape::Circle}, {"triangle", SpriteShape::Triangle}};
    for (auto& [n, v] : names)
        if (s == n) {
            out = v;
            return true;
        }
    return false;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The drawn rectangle of a sprite of `size` with `pivot`, mirrored by the flips.
void Rect(Vec2 size, Vec2 pivot, bool fx, bool fy, float& x0, float& y0, float& x1, float& y1) {
    x0 = -pivot.x * size.x;
    x1 = x0 + size.x;
    y0 = -pivot.y * size.y;
    y1 = y0 + size.y;
    // A flip mirrors about the pivot and leaves x0 greater than x1. Width 4 with pivot 0.25 spans
    // -1 to 3, and flipped runs from 1 to -3. Code that needs the bounds must take the minimum and
    // maximum, as OffCanvas does.
    if (fx) {
        x0 = -x0;
        x1 = -x1;
    }
    if (fy) {
        y0 = -y0;
        y1 = -y1;
    }
}

int LayerOf(const Renderer* r) {
    int id = r->sortingLayerId();
    // A negative id means the name matched no layer. The renderer is still drawn, on Ground, with
    // one warning per layer name.
    if (id >= 0) return id;
    auto& s = SS();
    std::string key = "layer:" + r->sortingLayer;
    if (s.warned.insert(key).second)
        Log::Warning("render: unknown sorting layer '" + r->sortingLayer + "' on " + r->gameObject()->name +
                     "; drawn on Ground");
    return static_cast<int>(SortingLayer::Ground);
}

std::vector<Scene*> WalkScenes() {
    std::vector<Scene*> scenes = World::loadedScenes();
    // The keep scene comes last, so FindObjectByPath prefers a match in a loaded scene.
    if (Scene* k = World::keepScene()) scenes.push_back(k);
    return scenes;
}

template <typename Fn>
void WalkActive(Object* o, Fn& fn) {
    if (!o->activeSelf() || o->destroyPending()) return;
    fn(o);
    for (auto& c : o->children()) WalkActive(c.get(), fn);
}
}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha stays 1 when only six digits are given: "#ff8000" becomes 1, 128/255 (about 0.502), 0
    // and 1. The output is not touched unless all digits parse.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Appends the valid sprites to the list and returns how many were added. A faulty entry is logged
// and skipped without affecting its neighbours; the list is not cleared first, so a caller that
// reuses it must do that.
int Sprites::Parse(const Json& table, std::vector<SpriteDef>& out, const std::string& file) {
    if (!table.is_object()) {
        Content::Error(file, "not a JSON object of sprites");
        return 0;
    }
    int good = 0;
    for (const auto& item : table.items()) {
        const std::string name = item.key();
        const Json& e = item.value();
        auto bad = [&](const std::string& why) {
            Log::Warning("render: " + file + ": sprite '" + name + "': " + why + "; skipped");
        };
        if (!e.is_object()) {
            bad("not an object");
            continue;
        }
        SpriteDef d;
        d.name = name;
        std::string problem;
        for (const auto& [key, v] : e.items()) {
            if (key == "size") {
                if (!ReadPair(v, d.size) || d.size.x < 0 || d.size.y < 0) problem = "size wants [w, h], not negative";
            } else if (key == "pivot") {
                if (!ReadPair(v, d.pivot)) problem = "pivot wants [x, y]";
            } else if (key == "shape") {
                if (!v.is_string() || !ReadShape(v.get<std::string>(), d.shape))
                    problem = "unknown shape " + v.dump() + " (rect, rounded, ellipse, circle, triangle)";
            } else if (key == "color") {
                if (!v.is_string() || !ParseHexColor(v.get<std::string>(), d.color))
                    problem = "color wants \"#rrggbb\" or \"#rrggbbaa\", not " + v.dump();
            } else if (key == "label") {
                if (!v.is_string()) problem = "label wants a text";
                else d.label = v.get<std::string>();
            } else {
                problem = "unknown field '" + key + "'";
            }
            // Stops at the first fault, so a sprite gets one warning. An unknown field is a fault
            // too and drops the sprite.
            if (!problem.empty()) break;
        }
        if (problem.empty() && !e.contains("size")) problem = "no size";
        if (!problem.empty()) {
            bad(problem);
            continue;
        }
        out.push_back(std::move(d));
        ++good;
    }
    return good;
}

void Sprites::Load(const std::string& file) {
    auto& s = SS();
    // Clearing the table invalidates all SpriteDef pointers handed out by Find; the new generation
    // number makes CachedDef look them up again.
    s.table.clear();
    // Set before reading, so that a file that fails to load is not tried again at each Find.
    s.loaded = true;
    ++g_sprites_gen;
    // If the main table fails, the extra tables are not read either.
    auto j = Content::LoadJson(file, true);
    if (!j) {
        Log::Warning("render: " + file + " not loaded; no sprites drawn");
        return;
    }
    std::vector<SpriteDef> defs;
    Parse(*j, defs, file);
    // The key is read before the assignment moves the definition's contents, as std::move by
    // itself moves nothing.
    for (auto& d : defs) s.table[d.name] = std::move(d);
    // More tables beside the main one: "sprites/NAME.json", read in name order.
    std::error_code ec;
    std::vector<std::string> extra;
    // With the error code passed in, a missing folder gives an empty range instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(Content::Path("sprites"), ec))
        if (e.path().extension() == ".json") extra.push_back("sprites/" + e.path().filename().string());
    // Directory order is unspecified. Sorting makes it predictable which file wins when two define
    // the same sprite, since the first definition is kept.
    std::sort(extra.begin(), extra.end());
    for (const auto& f : extra) {
        auto t = Content::LoadJson(f, true);
        if (!t) {
            Log::Warning("render: " + f + " not loaded; its sprites are skipped");
            continue;
        }
        defs.clear();
        Parse(*t, defs, f);
        for (auto& d : defs) {
            if (s.table.count(d.name)) Log::Warning("render: " + f + ": sprite '" + d.name + "' is already defined; skipped");
            else s.table[d.name] = std::move(d);
        }
    }
}

// The returned pointer lasts until the next Load or Reset. An unknown name gives null and is
// logged once; an empty name gives null silently.
const SpriteDef* Sprites::Find(const std::string& name) {
    auto& s = SS();
    if (!s.loaded) Load();
    if (auto it = s.table.find(name); it != s.table.end()) return &it->second;
    if (!name.empty() && s.warned.insert(name).second) Log::Warning("render: no sprite named '" + name + "'");
    return nullptr;
}

uint64_t Sprites::generation() { return g_sprites_gen; }

int Sprites::count() {
    auto& s = SS();
    if (!s.loaded) Load();
    return static_cast<int>(s.table.size());
}

void Sprites::Reset() {
    auto& s = SS();
    s.table.clear();
    // Forgetting the warnings lets the same missing names be reported again after the next load,
    // which the next Find or count triggers.
    s.warned.clear();
    s.loaded = false;
    ++g_sprites_gen;
}

namespace {
// What a renderer of the index is, found once per shape of the trees, with
// its last sprite and sorting layer lookups.
struct RendererEntry {
    enum class Kind { Mask, Sprite, Particles, Text, Other } kind = Kind::Other;
    std::string sprite;
    const SpriteDef* def = nullptr;
    uint64_t spritesGen = 0;
    std::string layerName;
    bool layerKnown = false;
    int layer = 0;
};
// Entry i describes renderer i of the scene index, so the entries are only usable while the
// version and the number of renderers still match.
struct EntryCache {
    uint64_t version = 0;
    std::vector<RendererEntry> entries;
};
EntryCache& EC() {
    static EntryCache c;
    return c;
}
// Looks the name up again only when it or the sprite generation has changed. A failed lookup is
// remembered as null in the same way.
const SpriteDef* CachedDef(RendererEntry& e, const std::string& name) {
    if (e.spritesGen != g_sprites_gen || e.sprite != name) {
        e.sprite = name;
        e.def = Sprites::Find(name);
        // Stamped after Find, because Find may run the first Load and raise the generation.
        e.spritesGen = g_sprites_gen;
    }
    return e.def;
}

int CachedLayer(RendererEntry& e, const Renderer* r) {
    // The layerKnown flag is needed because an empty sortingLayer would otherwise match the
    // entry's initial empty name and be taken for layer 0.
    if (!e.layerKnown || e.layerName != r->sortingLayer) {
        e.layerKnown = true;
        e.layerName = r->sortingLayer;
        e.layer = LayerOf(r);
    }
    return e.layer;
}

// Tells whether an item's box lies wholly outside the canvas; without a cull nothing does.
bool OffCanvas(const ViewCull* cull, const Affine& world, float x0, float y0, float x1, float y1) {
    if (!cull) return false;
    const Affine m = cull->view * world;
    float lx = 1e30f, hx = -1e30f, ly = 1e30f, hy = -1e30f;
    // All four corners are transformed, since under rotation any of them can be the extreme one.
    // The bounds then get a margin of 1: on a canvas 800 wide, a box starting at 801.5 is dropped
    // and one at 800.5 is kept.
    for (float cx : {x0, x1})
        for (float cy : {y0, y1}) {
            const Vec3 p = m.Apply({cx, cy, 0});
            lx = std::min(lx, p.x);
            hx = std::max(hx, p.x);
            ly = std::min(ly, p.y);
            hy = std::max(hy, p.y);
        }
    // NaN compares false: such an item is kept and left to the painter.
    return hx < -1.0f || hy < -1.0f || lx > cull->w + 1.0f || ly > cull->h + 1.0f;
}
}  // namespace

namespace {
// Back to front, and the distinct sets of masks that cut the masked items.
void Finish(DrawList& out) {
    // Layer outranks order, and order outranks walk position: layer 1 with order 0 is drawn after
    // layer 0 with order 9.
    std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.preorder < b.preorder;
    });
    if (!out.anyMasked) return;
    // Maps a list of mask indices to its place in maskSets. The indices are gathered in ascending
    // order, so equal sets compare equal: two items both cut by masks 0 and 2 share one entry. A
    // masked item that no mask cuts gets the empty set.
    std::map<std::vector<int>, int> sets;
    std::vector<int> cut;
    for (DrawItem& it : out.items) {
        if (it.mask == MaskInteraction::None) continue;
        cut.clear();
        for (size_t m = 0; m < out.masks.size(); ++m)
            if (out.masks[m].mask->Cuts(it.layer, it.order)) cut.push_back(static_cast<int>(m));
        auto [at, fresh] = sets.try_emplace(cut, static_cast<int>(out.maskSets.size()));
        if (fresh) out.maskSets.push_back(cut);
        it.maskSet = at->second;
    }
}
}  // namespace

void BuildDrawList(DrawList& out, int cullingMask, const ViewCull* cull) {
    const DrawRequest one{&out, cullingMask, cull};
    BuildDrawLists(std::span<const DrawRequest>(&one, 1));
}

void BuildDrawLists(std::span<const DrawRequest> requests) {
    // The union of the culling masks lets the walk skip an object that no request wants before any
    // further work is done on it.
    unsigned any = 0;  // layers some list gathers
    for (const DrawRequest& q : requests) {
        DrawList& out = *q.out;
        out.items.clear();
        out.masks.clear();
        out.maskSets.clear();
        out.anyMasked = false;
        any |= static_cast<unsigned>(q.cullingMask);
    }
    // One counter serves all requests. A single list may therefore have gaps in its preorder
    // numbers, which does no harm, as only their relative order is used.
    int pre = 0;
    const std::vector<Renderer*>& all = SceneIndex::renderers();
    EntryCache& ec = EC();
    // The dynamic casts run only when the tree structure changes; otherwise the stored kind is
    // enough to choose the static cast below.
    if (ec.version != World::structureVersion() || ec.entries.size() != all.size()) {
        ec.entries.assign(all.size(), RendererEntry{});
        for (size_t i = 0; i < all.size(); ++i) {
            Renderer* r = all[i];
            RendererEntry& e = ec.entries[i];
            if (dynamic_cast<SpriteMask*>(r)) e.kind = RendererEntry::Kind::Mask;
            else if (dynamic_cast<SpriteRenderer*>(r)) e.kind = RendererEntry::Kind::Sprite;
            else if (dynamic_cast<ParticleSystemRenderer*>(r)) e.kind = RendererEntry::Kind::Particles;
            else if (dynamic_cast<TextMesh*>(r)) e.kind = RendererEntry::Kind::Text;
        }
        ec.version = World::structureVersion();
    }
    // The requests that gather a layer.
    auto each = [&](unsigned bit, auto&& fn) {
        for (const DrawRequest& q : requests)
            if (static_cast<unsigned>(q.cullingMask) & bit) fn(q);
    };
    for (size_t i = 0; i < all.size(); ++i) {
        Renderer* r = all[i];
        RendererEntry& e = ec.entries[i];
        if (e.kind == RendererEntry::Kind::Other || !r->enabled() || !r->visible) continue;
        Object* o = r->gameObject();
        // The range is checked before the shift, because shifting by 32 or more, or by a negative
        // layer, is undefined.
        if (o->layer < 0 || o->layer > 31) continue;
        const unsigned bit = 1u << static_cast<unsigned>(o->layer);
        if (!(any & bit)) continue;
        if (!SceneIndex::Live(o)) continue;
        if (e.kind == RendererEntry::Kind::Mask) {
            auto* m = static_cast<SpriteMask*>(r);
            const SpriteDef* def = CachedDef(e, m->sprite);
            if (!def) continue;
            MaskItem mi;
            mi.mask = m;
            mi.def = def;
            mi.world = o->WorldMatrix();
            // The override replaces the sprite's size as a whole once either component is
            // positive, so {3, 0} means 3 wide and 0 high, not 3 by the default height.
            Vec2 size = (m->size.x > 0 || m->size.y > 0) ? m->size : def->size;
            Rect(size, def->pivot, false, false, mi.x0, mi.y0, mi.x1, mi.y1);
            // Masks are listed without the canvas test and take no preorder number.
            each(bit, [&](const DrawRequest& q) { q.out->masks.push_back(mi); });
            continue;
        }
        DrawItem it;
        // Items keep raw pointers to the renderer and the sprite definition, so a list must not be
        // used after the renderer is destroyed or the sprite table is loaded or reset.
        it.renderer = r;
        it.layer = CachedLayer(e, r);
        it.order = r->sortingOrder;
        it.preorder = pre++;
        if (e.kind == RendererEntry::Kind::Sprite) {
            auto* s = static_cast<SpriteRenderer*>(r);
            const SpriteDef* def = s->sprite.def();
            if (!def) continue;
            it.kind = DrawItem::Kind::Sprite;
            it.sprite = s;
            it.def = def;
            Vec2 size = (s->size.x > 0 || s->size.y > 0) ? s->size : def->size;
            Rect(size, def->pivot, s->flipX, s->flipY, it.x0, it.y0, it.x1, it.y1);
            it.world = o->WorldMatrix();
            it.flipX = s->flipX;
            it.flipY = s->flipY;
            it.color = Mul(def->color, s->color);
            it.label = s->label.empty() ? std::string_view(def->label) : std::string_view(s->label);
            it.mask = s->maskInteraction;
            each(bit, [&](const DrawRequest& q) {
                // The canvas test is made per request, since each has its own view. A culled item
                // returns before anyMasked is set, so it does not cause mask sets to be built.
                if (OffCanvas(q.cull, it.world, it.x0, it.y0, it.x1, it.y1)) return;
                q.out->items.push_back(it);
                if (it.mask != MaskInteraction::None) q.out->anyMasked = true;
            });
        } else if (e.kind == RendererEntry::Kind::Particles) {
            // One sprite item per live particle, in the object's local units.
            auto* pr = static_cast<ParticleSystemRenderer*>(r);
            const SpriteDef* def = CachedDef(e, pr->sprite);
            auto* ps = o->GetComponent<ParticleSystem>();
            if (!def || !ps) continue;
            it.kind = DrawItem::Kind::Sprite;
            it.def = def;
            it.label = def->label;
            it.color = Mul(def->color, pr->color);
            it.world = o->WorldMatrix();
            for (const ParticleSystem::Particle& p : ps->particles()) {
                // Each particle is a copy of the shared item with its own preorder, so later
                // particles are drawn over earlier ones.
                DrawItem pi = it;
                pi.preorder = pre++;
                // The box is centred on the particle, whatever the definition's pivot and size:
                // size 2 at x 5 spans 4 to 6.
                float h = p.size * 0.5f;
                pi.x0 = p.pos.x - h;
                pi.x1 = p.pos.x + h;
                pi.y0 = p.pos.y - h;
                pi.y1 = p.pos.y + h;
                each(bit, [&](const DrawRequest& q) {
                    if (!OffCanvas(q.cull, pi.world, pi.x0, pi.y0, pi.x1, pi.y1)) q.out->items.push_back(pi);
                });
            }
        } else {
            // Only the Text kind reaches this branch, which makes the static cast valid. No box is
            // computed for text, so it is listed without the canvas test.
            auto* t = static_cast<TextMesh*>(r);
            if (t->text.empty()) continue;
            it.kind = DrawItem::Kind::Text;
            it.text = t;
            it.color = t->color;
            it.mask = t->maskInteraction;
            it.world = o->WorldMatrix();
            each(bit, [&](const DrawRequest& q) {
                q.out->items.push_back(it);
                if (it.mask != MaskInteraction::None) q.out->anyMasked = true;
            });
        }
    }
    // Sorting waits until the walk is over, because mask sets refer to positions in the complete
    // mask list.
    for (const DrawRequest& q : requests) Finish(*q.out);
}

std::vector<Camera*> DrawingCameras() {
    std::vector<Camera*> cams;
    for (const SceneIndex::CameraEntry& e : SceneIndex::cameras())
        if (e.camera->isActiveAndEnabled() && !e.camera->gameObject()->destroyPending()) cams.push_back(e.camera);
    // Cameras run from lowest to highest depth, and the stable sort keeps index order between
    // equal depths.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

Camera* CameraDrawing(const Object* obj) {
    if (!obj || obj->layer < 0 || obj->layer > 31) return nullptr;
    const unsigned bit = 1u << static_cast<unsigned>(obj->layer);
    Camera* found = nullptr;
    for (Camera* c : DrawingCameras())
        if (static_cast<unsigned>(c->cullingMask) & bit) found = c;
    return found;
}

Object* FindObjectByPath(const std::string& path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    // "UI/Panel/Ok" splits into the root "UI" and the rest "Panel/Ok". Without a slash the whole
    // path is the root name.
    const std::string root_name = path.substr(0, slash);
    for (Scene* s : WalkScenes()) {
        Object* root = s->FindRoot(root_name, true);
        if (!root) root = s->FindRoot(root_name, false);
        if (!root) continue;
        if (slash == std::string::npos) return root;
        // If the root exists but the rest of the path does not, the search goes on to the next
        // scene.
        if (Object* o = root->Find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// Gives the screen position of the object's visible centre. On failure the reason is put in why,
// and screen may already hold the off-screen position.
bool ObjectScreenPoint(const std::string& path, Vec2& screen, std::string& why) {
    Object* o = FindObjectByPath(path);
    if (!o) {
        why = "no object at '" + path + "'";
        return false;
    }
    if (!o->activeInHierarchy() || o->destroyPending()) {
        why = "'" + path + "' is hidden";
        return false;
    }
    Camera* cam = CameraDrawing(o);
    if (!cam) {
        why = "no camera draws '" + path + "'";
        return false;
    }
    Vec3 centre = o->position();
    std::vector<Collider2D*> cols;
    o->GetComponents<Collider2D>(cols);
    const Collider2D* col = nullptr;
    for (Collider2D* c : cols)
        if (c->usable()) {
            col = c;
            break;
        }
    // The first usable collider decides the centre; the sprite is consulted only when there is
    // none, and the object's own position is the last resort.
    if (col) {
        std::vector<Vec2> corners;
        float radius = 0;
        col->WorldShape(corners, radius);
        if (!corners.empty()) {
            Vec2 sum{0, 0};
            for (Vec2 c : corners) sum = sum + c;
            // The mean of the corners is the box centre with its offset included: (0,2), (4,2),
            // (4,0) and (0,0) give (2,1). A circle has a single corner, its centre.
            sum = sum / static_cast<float>(corners.size());
            centre = {sum.x, sum.y, centre.z};
        }
    } else if (auto* sr = o->GetComponent<SpriteRenderer>()) {
        if (const SpriteDef* def = Sprites::Find(sr->sprite)) {
            const Vec2 size = (sr->size.x > 0 || sr->size.y > 0) ? sr->size : def->size;
            // Goes from the pivot to the middle of the sprite: pivot (0,0) with size (4,2) gives
            // (2,1), and pivot (0.5,0.5) gives no shift.
            const Vec3 local{(0.5f - def->pivot.x) * size.x, (0.5f - def->pivot.y) * size.y, 0};
            centre = o->TransformPoint(local);
        }
    }
    screen = cam->WorldToScreenPoint(centre);
    const float w = static_cast<float>(Input::screenWidth()), h = static_cast<float>(Input::screenHeight());
    // Written as a negated range test so that a NaN coordinate, which fails all comparisons, is
    // reported as off the screen. The borders count as on it.
    if (!(screen.x >= 0 && screen.x <= w && screen.y >= 0 && screen.y <= h)) {
        why = "'" + path + "' is off the screen";
        return false;
    }
    return true;
}

}  // namespace engine
