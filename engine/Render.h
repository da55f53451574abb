#pragma once
// What a frame draws, independent of the backend: the placeholder sprite table
// and the draw list (every active, enabled renderer of the loaded scenes, back
// to front by sorting layer, then sorting order, then pre-order).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Components.h"
#include "engine/Math.h"

namespace engine {

enum class SpriteShape { Rect = 0, Rounded, Ellipse, Circle, Triangle };

// One entry of content/sprites.json: {"size": [w, h], "pivot": [x, y],
// "shape": "rect"|"rounded"|"ellipse"|"circle"|"triangle", "color": "#rrggbb[aa]",
// "label": "text"}. Sizes are world units; the pivot is 0..1 of the size from
// the bottom-left corner (default the centre).
struct SpriteDef {
    std::string name;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    SpriteShape shape = SpriteShape::Rect;
    Color color{};
    std::string label;
};

class Sprites {
public:
    // The entry of a name, loading the table on first use; null when unknown
    // (warned about once per name).
    static const SpriteDef* Find(const std::string& name);
    // Parses a table; bad entries are skipped with a warning naming them.
    // Returns the number of good entries.
    static int Parse(const Json& table, std::vector<SpriteDef>& out, const std::string& file);
    // Loads `file` under the content folder (default "sprites.json") in place of the table.
    static void Load(const std::string& file = "sprites.json");
    static int count();
    static void Reset();
    // Changes whenever the table is loaded or reset; never 0.
    static uint64_t generation();
};

// "#rrggbb" or "#rrggbbaa"; false (and `out` untouched) when it does not parse.
bool ParseHexColor(std::string_view text, Color& out);

struct DrawItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    const Renderer* renderer = nullptr;
    const SpriteRenderer* sprite = nullptr;  // Kind::Sprite
    const TextMesh* text = nullptr;          // Kind::Text
    int layer = 0;       // sorting layer id
    int order = 0;       // sorting order
    int preorder = 0;    // position in the walk of the scenes
    Affine world;        // the object's world matrix
    // Sprites: the sprite's entry; the picture spans x0..x1 and y0..y1 in the
    // object's local units, its left edge at x0 and its bottom at y0 (a flip
    // swaps the pair, mirroring the picture around the pivot); the entry's
    // colour times the renderer's colour.
    const SpriteDef* def = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool flipX = false, flipY = false;
    Color color{};
    // The text drawn on the sprite: its renderer's own label, else the entry's.
    std::string_view label;
    MaskInteraction mask = MaskInteraction::None;
    int maskSet = -1;  // the masks that cut it: an index into DrawList::maskSets
};

struct MaskItem {
    const SpriteMask* mask = nullptr;
    const SpriteDef* def = nullptr;
    Affine world;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DrawList {
    std::vector<DrawItem> items;  // back to front
    std::vector<MaskItem> masks;  // active sprite masks (they draw nothing themselves)
    bool anyMasked = false;       // some item interacts with masks
    // Distinct sets of masks (indexes into `masks`) that cut the masked items.
    std::vector<std::vector<int>> maskSets;
};

// What a camera sees: items whose picture falls wholly outside 0..w x 0..h
// after `view` (world to canvas pixels) are left out of the list.
struct ViewCull {
    Affine view;
    float w = 0, h = 0;
};

// Gathers the renderers of objects whose render layer is in `cullingMask`,
// in the walk order of the loaded scenes in load order and then the kept
// objects. Objects waiting to be destroyed are skipped; with `cull`, so are
// sprites and particles off the canvas (texts are always kept).
void BuildDrawList(DrawList& out, int cullingMask = -1, const ViewCull* cull = nullptr);

// One list of a frame's several (one per camera): what it gathers and where.
struct DrawRequest {
    DrawList* out = nullptr;
    int cullingMask = -1;
    const ViewCull* cull = nullptr;
};
// The lists of several cameras in one walk of the renderers: each is what
// BuildDrawList would make of its request.
void BuildDrawLists(std::span<const DrawRequest> requests);

// Cameras that draw, back to front: enabled cameras of active objects by depth
// (ties in walk order).
std::vector<Camera*> DrawingCameras();

// The camera that draws `obj`: the one on top of those whose culling mask
// holds its layer; null when none does.
Camera* CameraDrawing(const Object* obj);
// The object at a scene path ("Root/child/grandchild": a root of the loaded or
// kept scenes, then a child path), inactive ones included; null when none.
Object* FindObjectByPath(const std::string& path);
// The screen point of the centre of the object at `path` (its collider's
// centre, else its sprite's, else its position) through the camera that draws
// it. False with the reason when the path names no object, the object is
// hidden, no camera draws it, or its centre lies off the screen.
bool ObjectScreenPoint(const std::string& path, Vec2& screen, std::string& why);

}  // namespace engine
