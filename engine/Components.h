#pragma once
// Built-in engine components: renderers, cameras, colliders, audio sources.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Object.h"

namespace engine {

// Sorting layers, back to front.
enum class SortingLayer { GroundBack = 0, Ground, GroundFront, SceneryBack, Scenery, SceneryFront, Front, UI, UIFront, Exception, Count };
int SortingLayerId(const std::string& name);  // -1 when unknown
const char* SortingLayerName(int id);          // "" when unknown

class Renderer : public Component {
public:
    std::string sortingLayer = "Ground";
    int sortingOrder = 0;
    bool visible = true;  // a renderer's own switch (the component's enabled flag also counts)
    void Fields(FieldVisitor& v) override {
        v("sortingLayer", sortingLayer);
        v("sortingOrder", sortingOrder);
    }
    int sortingLayerId() const { return SortingLayerId(sortingLayer); }
    void SetSortingLayerId(int id) { sortingLayer = SortingLayerName(id); }
    Renderer() { SetNoFrameWork(); }
};

// A material: a name and shader properties the game sets (the window may use them).
struct Material {
    std::string name;
    std::map<std::string, float> floats;
    void SetFloat(const std::string& prop, float v) { floats[prop] = v; }
    float GetFloat(const std::string& prop) const {
        auto it = floats.find(prop);
        return it == floats.end() ? 0.0f : it->second;
    }
};

enum class MaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

// Draws the live particles of the particle system on the same object, each a
// square of the sprite's shape and colour in the object's local units.
class ParticleSystemRenderer : public Renderer {
public:
    std::string sprite;  // placeholder sprite of every particle
    Color color{1, 1, 1, 1};
    void Fields(FieldVisitor& v) override {
        Renderer::Fields(v);
        v("sprite", sprite);
        v("color", color);
    }
};

class SpriteRenderer : public Renderer {
public:
    SpriteName sprite;  // name of a placeholder sprite in content/sprites.json
    Color color{};
    bool flipX = false, flipY = false;
    Vec2 size{0, 0};  // (0, 0): the sprite's own size
    MaskInteraction maskInteraction = MaskInteraction::None;
    std::string material;
    // Drawn in place of the sprite's own label when not empty.
    std::string label;
    // This renderer's own material instance, made on first use.
    Material* GetMaterial() {
        if (!material_) material_ = std::make_shared<Material>(Material{material, {}});
        return material_.get();
    }
    void Fields(FieldVisitor& v) override {
        Renderer::Fields(v);
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("size", size);
        v("maskInteraction", maskInteraction);
        v("material", material);
        v("label", label);
    }

private:
    std::shared_ptr<Material> material_;
};

// A mask cuts the renderers that ask for it (their mask interaction). With a
// custom range it cuts only those whose sorting lies above its back end and up
// to its front end (layer, then order), so a dialog's mask leaves the world
// beneath it alone.
class SpriteMask : public Renderer {
public:
    std::string sprite;
    Vec2 size{0, 0};
    bool isCustomRangeActive = false;
    std::string frontSortingLayer = "Exception";
    int frontSortingOrder = 32767;
    std::string backSortingLayer = "GroundBack";
    int backSortingOrder = -32768;
    void Fields(FieldVisitor& v) override {
        Renderer::Fields(v);
        v("sprite", sprite);
        v("size", size);
        v("isCustomRangeActive", isCustomRangeActive);
        v("frontSortingLayer", frontSortingLayer);
        v("frontSortingOrder", frontSortingOrder);
        v("backSortingLayer", backSortingLayer);
        v("backSortingOrder", backSortingOrder);
    }
    // Whether the mask cuts a renderer drawn at sorting layer id `layer` and `order`.
    bool Cuts(int layer, int order) const;
};

enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Renderer {
public:
    std::string text;
    std::string font;  // font key; empty: the current language's font
    float characterSize = 1.0f;
    int fontSize = 32;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color{};
    int fontStyle = 0;
    bool richText = true;
    MaskInteraction maskInteraction = MaskInteraction::None;  // cut by masks as sprites are
    std::string material;
    void Fields(FieldVisitor& v) override {
        Renderer::Fields(v);
        v("maskInteraction", maskInteraction);
        v("material", material);
        v("text", text);
        v("font", font);
        v("characterSize", characterSize);
        v("fontSize", fontSize);
        v("lineSpacing", lineSpacing);
        v("anchor", anchor);
        v("alignment", alignment);
        v("color", color);
        v("fontStyle", fontStyle);
        v("richText", richText);
    }
};

class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the view height in world units
    float depth = 0.0f;
    int cullingMask = -1;
    Color backgroundColor{0.5f, 0.75f, 0.95f, 1.0f};
    bool blur = false;  // the switchable blur effect
    void Fields(FieldVisitor& v) override {
        v("orthographicSize", orthographicSize);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("backgroundColor", backgroundColor);
        v("blur", blur);
        v("isMain", isMain);
    }
    static Camera* main();  // the first enabled camera tagged main, else the lowest depth
    bool isMain = false;

    // Screen pixels have y down from the top-left corner; the screen is the
    // window (or the headless screen) of engine::Input.
    float aspect() const;           // width / height
    float halfWidth() const { return orthographicSize * aspect(); }
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // The world point under a screen point, at the camera's z.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    struct Ray {
        Vec3 origin;
        Vec3 direction;
    };
    Ray ScreenPointToRay(Vec2 screen) const { return {ScreenToWorldPoint(screen), {0, 0, 1}}; }
};

class Collider2D : public Component {
public:
    Vec2 offset{0, 0};
    bool isTrigger = false;
    void Fields(FieldVisitor& v) override {
        v("offset", offset);
        v("isTrigger", isTrigger);
    }
    // Whether the collider contains a world point (through the object's transform).
    virtual bool OverlapPoint(Vec2 world) const = 0;
    // The collider's outline in world space: box corners, or the circle's centre
    // and radius (for circles `corners` holds the centre only).
    virtual void WorldShape(std::vector<Vec2>& corners, float& radius) const = 0;
    bool usable() const { return isActiveAndEnabled(); }
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    void Fields(FieldVisitor& v) override {
        Collider2D::Fields(v);
        v("size", size);
    }
    bool OverlapPoint(Vec2 world) const override;
    void WorldShape(std::vector<Vec2>& corners, float& radius) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override {
        Collider2D::Fields(v);
        v("radius", radius);
    }
    bool OverlapPoint(Vec2 world) const override;
    void WorldShape(std::vector<Vec2>& corners, float& radius) const override;
    Vec2 worldCenter() const;
    float worldRadius() const;
};

}  // namespace engine
