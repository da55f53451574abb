// The texture painter's pictures: shapes and text images rasterised into
// textures, small ones side by side in one shared texture, made before a
// frame is drawn.
#include "engine/sdl/TexturePainter.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sdl/Raster.h"
#include "engine/sdl/TexturePainterShared.h"

namespace engine::sdl {

using namespace texture_painter;

TexturePainter::Tex* TexturePainter::ShapeTexture(SpriteShape shape, int w, int h) {
    const uint64_t key = (static_cast<uint64_t>(shape) << 48) | (static_cast<uint64_t>(w) << 24) | static_cast<uint64_t>(h);
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        // The shape at w x h inside a clear border of one pixel, white with
        // its coverage as alpha.
        Coverage cov;
        const int tw = w + 2, th = h + 2;
        cov.Reset(tw, th);
        Affine a;
        a.a = 1;
        a.b = 0;
        a.c = 0;
        a.d = -1;
        a.tx = 1;
        a.ty = static_cast<float>(h + 1);
        if (shape == SpriteShape::Rect) {
            for (int y = 1; y <= h; ++y) std::memset(&cov.a[static_cast<size_t>(y) * tw + 1], 255, static_cast<size_t>(w));
        } else {
            CoverShape(cov, a, shape, 0, 0, static_cast<float>(w), static_cast<float>(h));
        }
        Tex t;
        SolidInside(cov.a, tw, th, t.i0, t.j0, t.i1, t.j1);
        if (shape != SpriteShape::Rect) SolidBands(cov.a, tw, th, kBandRows, t.bands);
        if (!Upload(t, cov.a.data(), tw, th)) return nullptr;
        it = shapes_.emplace(key, t).first;
    }
    it->second.used = frame_;
    return &it->second;
}

// The texture a shape of pw x ph pixels is drawn from: a box's ramp at any
// size, else the shape at wi x hi texels.
TexturePainter::Tex* TexturePainter::ShapeTextureFor(SpriteShape shape, float pw, float ph, int& wi, int& hi) {
    if (RampedBox(shape, pw, ph)) {
        wi = hi = 2;
        return ShapeTexture(SpriteShape::Rect, 2, 2);
    }
    ShapeTexels(pw, ph, max_tex_, wi, hi);
    return ShapeTexture(shape, wi, hi);
}

// A coverage picture of w x h as white with that alpha: in the shared texture
// when it fits there, inside a clear ring a texel wide, else in its own.
bool TexturePainter::Upload(Tex& t, const uint8_t* a, int w, int h) {
    ++stats_.uploads;
    t.w = w;
    t.h = h;
    if (custom_ && w <= kAtlasMax && h <= kAtlasMax) {
        int x = 0, y = 0;
        if (!Place(w + 2, h + 2, x, y) && atlas_reset_ != frame_) {
            // Full: everything in it goes and is put back as it is drawn again.
            Flush();
            atlas_reset_ = frame_;
            shelves_.clear();
            std::erase_if(shapes_, [](const auto& e) { return e.second.atlas; });
            std::erase_if(texts_, [](const auto& e) { return e.second.atlas; });
            if (!Place(w + 2, h + 2, x, y)) x = -1;
        } else if (x < 0) {
            x = -1;
        }
        if (x >= 0 && atlas_) {
            std::vector<uint32_t> px(static_cast<size_t>(w + 2) * (h + 2), 0x00FFFFFFu);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    px[static_cast<size_t>(j + 1) * (w + 2) + i + 1] =
                        (static_cast<uint32_t>(a[static_cast<size_t>(j) * w + i]) << 24) | 0xFFFFFFu;
            const SDL_Rect r{x, y, w + 2, h + 2};
            SDL_UpdateTexture(atlas_, &r, px.data(), (w + 2) * 4);
            t.tex = atlas_;
            t.atlas = true;
            t.u0 = static_cast<float>(x + 1) / kAtlas;
            t.v0 = static_cast<float>(y + 1) / kAtlas;
            t.us = static_cast<float>(w) / kAtlas;
            t.vs = static_cast<float>(h) / kAtlas;
            return true;
        }
    }
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (static_cast<uint32_t>(a[i]) << 24) | 0xFFFFFFu;
    t.tex = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t.tex) return false;
    SDL_UpdateTexture(t.tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    bytes_ += static_cast<int64_t>(w) * h * 4;
    return true;
}

// Room for w x h in the shared texture, on shelves filled left to right.
bool TexturePainter::Place(int w, int h, int& x, int& y) {
    x = y = -1;
    if (!atlas_) {
        atlas_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
        if (!atlas_) return false;
        SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    }
    Shelf* best = nullptr;
    for (Shelf& sh : shelves_)
        if (sh.h >= h && sh.h <= h + h / 4 + 2 && sh.x + w <= kAtlas && (!best || sh.h < best->h)) best = &sh;
    if (!best) {
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().h;
        if (top + h > kAtlas) return false;
        shelves_.push_back({top, h, 0});
        best = &shelves_.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

// Quads queued while the texture and the blend stay the same are drawn at
TexturePainter::Tex* TexturePainter::TextTexture(const Painter::TextImage& img) {
    auto it = texts_.find(img.id);
    if (it == texts_.end()) {
        if (img.img.w <= 0 || img.img.h <= 0) return nullptr;
        Tex t;
        if (!Upload(t, img.img.a.data(), img.img.w, img.img.h)) return nullptr;
        it = texts_.emplace(img.id, t).first;
    }
    it->second.used = frame_;
    return &it->second;
}


// Makes the textures an item draws from, so that no picture is put into a
// texture once drawing has begun: a texture changed under queued draws makes
// the renderer finish them first.
void TexturePainter::Prepare(const CameraList& cl, const engine::DrawItem& it) {
    if (it.kind == engine::DrawItem::Kind::Sprite) {
        const Affine m = cl.view * it.world;
        const float pw = std::abs(it.x1 - it.x0) * std::hypot(m.a, m.b);
        const float ph = std::abs(it.y1 - it.y0) * std::hypot(m.c, m.d);
        if (it.color.a > 0.0f && std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0) {
            int wi = 0, hi = 0;
            ShapeTextureFor(it.def->shape, pw, ph, wi, hi);
        }
        Painter::TextPiece label;
        if (text_.LabelPiece(cl.view, it, w_, h_, label)) TextTexture(*label.image);
        return;
    }
    text_.TextPieces(cl.view, it, pieces_);
    for (const Painter::TextPiece& p : pieces_) TextTexture(*p.image);
}

}  // namespace engine::sdl
