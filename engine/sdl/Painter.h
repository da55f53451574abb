#pragma once
// Draws the loaded scenes through their cameras onto a canvas: the sprites'
// placeholder shapes with their labels, text meshes through SDL_ttf, the
// sprite masks and the camera blur.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Render.h"
#include "engine/sdl/Raster.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class Painter {
public:
    Painter() = default;
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // False with a message when SDL_ttf cannot start.
    bool Init(std::string& error);
    void Paint(Canvas& canvas);

    // The world-to-canvas map of a camera on a canvas of w x h pixels.
    static Affine View(const Camera& cam, int w, int h);

private:
    struct TextImage {
        AlphaImage img;
        float ascent = 0;  // pixels from the image's top to the baseline
        int64_t used = 0;
    };
    TTF_Font* Font(const std::string& key);
    const TextImage* Render(const std::string& font, int px, const std::string& text);
    void DrawSprite(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);
    void DrawLabel(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);
    void DrawText(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip);

    bool ttf_ = false;
    std::map<std::string, TTF_Font*> fonts_;  // by file and face
    std::unordered_map<std::string, TextImage> cache_;
    int64_t frame_ = 0;
    DrawList list_;
    std::vector<const DrawItem*> labels_;  // sprite labels waiting for the end of their layer
    std::vector<Coverage> masks_;  // by mask set of the draw list
};

}  // namespace engine::sdl
