#pragma once
// A small anti-aliased rasteriser: placeholder shapes and alpha images drawn
// through affine maps onto an opaque canvas, mask coverage and a blur.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"

namespace engine::sdl {

// Opaque pixels 0xAARRGGBB, rows top to bottom.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    void Resize(int width, int height);
    void Clear(Color c);
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Coverage of the sprite masks, 0..255 per canvas pixel.
struct Coverage {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    void Reset(int width, int height);
};

// Where a drawing may show: everywhere, inside the masks or outside them.
struct Clip {
    const Coverage* mask = nullptr;
    bool inside = true;
};

// 8-bit alpha image, rows top to bottom (a text run).
struct AlphaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

uint32_t Pack(Color c);

// A shape spanning x0..x1, y0..y1 of a local space that `toScreen` maps to
// canvas pixels (y down). x0 is the picture's left and y0 its bottom; swapped
// ends mirror it.
void FillShape(Canvas& canvas, const Affine& toScreen, SpriteShape shape, float x0, float y0, float x1, float y1,
               Color color, const Clip& clip = {});
// The same shape added to the mask coverage.
void CoverShape(Coverage& cov, const Affine& toScreen, SpriteShape shape, float x0, float y0, float x1, float y1);
// An alpha image tinted with `color`; `toScreen` maps image pixels (x right,
// y down from its top-left corner) to canvas pixels.
void DrawAlpha(Canvas& canvas, const Affine& toScreen, const AlphaImage& img, Color color, const Clip& clip = {});
// Blurs the whole canvas (the camera blur), softly darkened.
void Blur(Canvas& canvas);
// The blur's steps between its scaling down by kBlurFactor and back up:
// darkens and smooths a small image of sw x sh pixels, three floats (r, g, b
// 0..255) a pixel.
constexpr int kBlurFactor = 8;
void BlurSmall(std::vector<float>& rgb, int sw, int sh);

}  // namespace engine::sdl
