#pragma once
// What the texture painter's files share: its limits, the frame hash and
// small conversions. Internal to engine/sdl.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Render.h"
#include "engine/sdl/Raster.h"

namespace engine::sdl::texture_painter {

inline constexpr int64_t kKeepFrames = 300;           // textures unused this long are dropped
inline constexpr int64_t kMaxShapePixels = 1 << 22;   // a bigger shape is rasterised smaller and stretched
inline constexpr int64_t kMaxBytes = 256ll << 20;     // kept shape and text textures
inline constexpr int kBandRows = 24;                  // rows of a shape's bands of solid columns
inline constexpr size_t kMaskPictures = 4;            // kept mask pictures (pairs of canvas-sized textures)
inline constexpr size_t kAreas = 16;                   // at most this many rectangles redrawn a frame
inline constexpr int kAtlas = 2048;                   // the side of the texture small pictures share
inline constexpr int kAtlasMax = 256;                 // pictures larger than this get a texture of their own
// A solid inside of this many pixels (redrawn) is filled plainly, without the
// texture; smaller ones are drawn with the rest of the batch, since a change
// of state costs the renderer more than their pixels.
inline constexpr float kPlainPixels = 4096.0f;

// FNV-1a over what a frame shows.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void Pod(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Str(const std::string& s) {
        Pod(s.size());
        Bytes(s.data(), s.size());
    }
    void Mat(const Affine& m) {
        const float f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        Bytes(f, sizeof f);
    }
    void Col(const Color& c) {
        const float f[4] = {c.r, c.g, c.b, c.a};
        Bytes(f, sizeof f);
    }
};

// What an item is, without where it stands or its colour.
inline void HashWhat(Hasher& h, const DrawItem& it) {
    h.Pod(static_cast<int>(it.kind));
    h.Pod(static_cast<int>(it.mask));
    if (it.kind == DrawItem::Kind::Sprite) h.Pod(it.def);
    else if (it.text) h.Str(it.text->text);
}

inline void HashItem(Hasher& h, const DrawItem& it) {
    h.Pod(static_cast<int>(it.kind));
    h.Pod(it.label.size());
    h.Bytes(it.label.data(), it.label.size());
    h.Mat(it.world);
    h.Col(it.color);
    h.Pod(static_cast<int>(it.mask));
    h.Pod(it.maskSet);
    if (it.kind == DrawItem::Kind::Sprite) {
        h.Pod(it.def);
        const float r[4] = {it.x0, it.y0, it.x1, it.y1};
        h.Bytes(r, sizeof r);
    } else if (const TextMesh* t = it.text) {
        h.Str(t->text);
        h.Str(t->font);
        h.Pod(t->characterSize);
        h.Pod(t->fontSize);
        h.Pod(t->lineSpacing);
        h.Pod(static_cast<int>(t->anchor));
        h.Pod(static_cast<int>(t->alignment));
        h.Pod(t->richText);
        h.Pod(t->fontStyle);
    }
}

inline Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline SDL_Color Sdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }

// Sizes step finely when small and by about 3 % when large, so that a shape
// scaled by an animation does not make a texture every frame.
inline int Quantise(float v) {
    if (v <= 48.0f) return std::max(1, static_cast<int>(std::lround(v)));
    const int step = 1 << std::max(0, static_cast<int>(std::floor(std::log2(v))) - 5);
    return std::max(step, static_cast<int>(std::lround(v / static_cast<float>(step))) * step);
}

// The size of the texture a shape of pw x ph pixels is rasterised at.
inline void ShapeTexels(float pw, float ph, int max_tex, int& wi, int& hi) {
    wi = Quantise(pw);
    hi = Quantise(ph);
    const float big = std::max(static_cast<float>(std::max(wi, hi)) / static_cast<float>(max_tex - 2),
                               std::sqrt(static_cast<float>(wi) * static_cast<float>(hi) / kMaxShapePixels));
    if (big > 1.0f) {
        wi = std::max(1, static_cast<int>(static_cast<float>(wi) / big));
        hi = std::max(1, static_cast<int>(static_cast<float>(hi) / big));
    }
}

// Boxes of a pixel or more are drawn from one small texture whose edges ramp.
inline bool RampedBox(SpriteShape shape, float pw, float ph) {
    return shape == SpriteShape::Rect && pw >= 1.0f && ph >= 1.0f;
}

// The part of a quad's bounds inside `clip` on a canvas of w x h, in canvases.
inline double Fill(const SDL_Vertex* v, int n, int w, int h, float cx0, float cy0, float cx1, float cy1) {
    float lx = v[0].position.x, hx = lx, ly = v[0].position.y, hy = ly;
    for (int i = 1; i < n; ++i) {
        lx = std::min(lx, v[i].position.x);
        hx = std::max(hx, v[i].position.x);
        ly = std::min(ly, v[i].position.y);
        hy = std::max(hy, v[i].position.y);
    }
    const double a = std::max(0.0f, std::min(hx, cx1) - std::max(lx, cx0)) *
                     static_cast<double>(std::max(0.0f, std::min(hy, cy1) - std::max(ly, cy0)));
    return w > 0 && h > 0 ? a / (static_cast<double>(w) * h) : 0.0;
}

// The largest rectangle of solid texels about the centre of a coverage
// picture of w x h: texels i0..i1 x j0..j1, left as they are when none.
inline void SolidInside(const std::vector<uint8_t>& a, int w, int h, int& i0, int& j0, int& i1, int& j1) {
    const int cx = w / 2, cy = h / 2;
    auto solid = [&](int x, int y) { return a[static_cast<size_t>(y) * w + x] == 255; };
    if (w < 3 || h < 3 || !solid(cx, cy)) return;
    // The half-width of the solid run about the centre column in row y.
    auto half = [&](int y) {
        if (!solid(cx, y)) return -1;
        int k = 0;
        while (cx - k - 1 >= 0 && cx + k + 1 < w && solid(cx - k - 1, y) && solid(cx + k + 1, y)) ++k;
        return k;
    };
    int hw = half(cy), best = -1;
    int64_t area = 0;
    for (int k = 0; cy - k >= 0 && cy + k < h; ++k) {
        if (k > 0) hw = std::min({hw, half(cy - k), half(cy + k)});
        if (hw < 0) break;
        const int64_t ak = static_cast<int64_t>(2 * hw + 1) * (2 * k + 1);
        if (ak > area) {
            area = ak;
            best = k;
            i0 = cx - hw;
            i1 = cx + hw;
        }
    }
    if (best < 0) return;
    j0 = cy - best;
    j1 = cy + best;
}

// The picture of w x h cut into bands of about `rows` rows, each with its
// solid columns: a curved shape's solid part is drawn plain band by band.
inline void SolidBands(const std::vector<uint8_t>& a, int w, int h, int rows, std::vector<SolidBand>& out) {
    out.clear();
    if (w < 3 || h < 3) return;
    const int cx = w / 2;
    const int n = std::clamp((h - 1) / std::max(2, rows), 1, 16);
    auto run = [&](int y, int& lo, int& hi) {
        const uint8_t* row = &a[static_cast<size_t>(y) * w];
        if (row[cx] != 255) return false;
        lo = cx;
        hi = cx;
        while (lo > 0 && row[lo - 1] == 255) --lo;
        while (hi + 1 < w && row[hi + 1] == 255) ++hi;
        return true;
    };
    for (int k = 0; k < n; ++k) {
        SolidBand b;
        b.r0 = static_cast<int>(static_cast<int64_t>(k) * (h - 1) / n);
        b.r1 = static_cast<int>(static_cast<int64_t>(k + 1) * (h - 1) / n);
        int lo = 0, hi = w - 1;
        bool solid = true;
        for (int y = b.r0; y <= b.r1 && solid; ++y) {
            int l = 0, r = 0;
            solid = run(y, l, r);
            lo = std::max(lo, l);
            hi = std::min(hi, r);
        }
        if (solid && hi > lo) {
            b.i0 = lo;
            b.i1 = hi;
        }
        out.push_back(b);
    }
}

const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};  // a quad of corners 0..3 and centre 4

inline bool Upright(const Affine& m) { return std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f; }

// The screen bounds of rectangles drawn through transforms, each corner grown
// by `pad`; empty (low above high) until the first is added.
struct Bounds {
    float lx = 1e30f, hx = -1e30f, ly = 1e30f, hy = -1e30f;
    void Add(const Affine& m, float x0, float y0, float x1, float y1, float pad = 0.0f) {
        for (float cx : {x0, x1})
            for (float cy : {y0, y1}) {
                const Vec3 p = m.Apply({cx, cy, 0});
                lx = std::min(lx, p.x - pad);
                hx = std::max(hx, p.x + pad);
                ly = std::min(ly, p.y - pad);
                hy = std::max(hy, p.y + pad);
            }
    }
};


// Walks the draw items from `from`, passing over hidden ones: a run of items
// under one mask set comes as `run(i, j, true)` (items i to j - 1, hidden ones
// among them), any other item as `run(i, i + 1, false)`.
template <typename Run>
void ForEachRun(const std::vector<DrawItem>& items, const std::vector<char>& hidden, size_t from, Run&& run) {
    for (size_t i = from; i < items.size();) {
        if (hidden[i]) {
            ++i;
            continue;
        }
        const DrawItem& it = items[i];
        if (it.mask != MaskInteraction::None && it.maskSet >= 0) {
            size_t j = i + 1;
            while (j < items.size() && items[j].mask == it.mask && items[j].maskSet == it.maskSet) ++j;
            run(i, j, true);
            i = j;
        } else {
            run(i, i + 1, false);
            ++i;
        }
    }
}

}  // namespace engine::sdl::texture_painter
