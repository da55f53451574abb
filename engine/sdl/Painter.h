#pragma once
// Draws the loaded scenes through their cameras onto a canvas in software:
// the sprites' placeholder shapes with their labels, text meshes from the
// engine's shaper, the sprite masks and the camera blur. It also lays out the
// text images that TexturePainter draws.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Render.h"
#include "engine/sdl/Raster.h"

namespace engine::sdl {

class Painter {
public:
    Painter() = default;
    ~Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // False with a message when the painter cannot start.
    bool Init(std::string& error);
    void Paint(Canvas& canvas);

    // The world-to-canvas map of a camera on a canvas of w x h pixels.
    static Affine View(const Camera& cam, int w, int h);

    struct TextImage {
        AlphaImage img;
        float ascent = 0;  // pixels from the image's top to the baseline
        int left = 0;      // pixels from the pen's start to the image's left column
        int64_t used = 0;
        uint64_t id = 0;  // never reused while the painter lives
    };
    // An image of text placed on the canvas: `toScreen` maps its pixels (x
    // right, y down from its top-left corner) to canvas pixels.
    struct TextPiece {
        const TextImage* image = nullptr;
        Affine toScreen;
        Color color{};
    };
    // The runs of a text mesh item, in order.
    void TextPieces(const Affine& view, const DrawItem& it, std::vector<TextPiece>& out);
    // The label of a sprite item; false when it has none or it does not show
    // on a canvas of w x h.
    bool LabelPiece(const Affine& view, const DrawItem& it, int w, int h, TextPiece& out);
    // Once a frame: text images unused for a while are dropped.
    void Age();

private:
    // A run at `em` pixels an em, its pen `penX` pixels into its first pixel.
    const TextImage* Render(const std::string& font, float em, const std::string& text, float penX = 0);
    void DrawSprite(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);

    std::unordered_map<std::string, TextImage> cache_;
    int64_t frame_ = 0;
    uint64_t next_id_ = 1;
    DrawList list_;
    std::vector<TextPiece> pieces_;
    std::vector<Coverage> masks_;  // by mask set of the draw list
};

}  // namespace engine::sdl
