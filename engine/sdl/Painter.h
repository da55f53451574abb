#pragma once
// Draws the loaded scenes through their cameras onto a canvas: the sprites'
// placeholder shapes with their labels, text meshes from the engine's shaper,
// the sprite masks and the camera blur.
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

private:
    struct TextImage {
        AlphaImage img;
        float ascent = 0;  // pixels from the image's top to the baseline
        int left = 0;      // pixels from the pen's start to the image's left column
        int64_t used = 0;
    };
    // A run at `em` pixels an em, its pen `penX` pixels into its first pixel.
    const TextImage* Render(const std::string& font, float em, const std::string& text, float penX = 0);
    void DrawSprite(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);
    void DrawLabel(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);
    void DrawText(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);

    std::unordered_map<std::string, TextImage> cache_;
    int64_t frame_ = 0;
    DrawList list_;
    std::vector<const DrawItem*> labels_;  // sprite labels waiting for the end of their layer
    std::vector<Coverage> masks_;  // by mask set of the draw list
};

}  // namespace engine::sdl
