/*
 * Software drawing on an opaque canvas: antialiased shapes, mask coverage, alpha images and a
 * blur. FillShape and CoverShape share Rasterise, which finds the pixel box, maps each pixel
 * centre back into the shape and hands its coverage to a callback that blends or records it.
 * DrawAlpha maps pixels back in the same way but samples an image. A clip's coverage is indexed
 * with canvas coordinates, so it must be as large as the canvas. The blends write full alpha and
 * never read the old one.
 */
#include "engine/sdl/Raster.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {
inline int To8(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Blends an opaque destination toward `src` by alpha 0..256.
inline uint32_t BlendSafe(uint32_t dst, uint32_t src, int a) {
    // The ends are exact. Between them the shift rounds down, so half of 255 over 0 gives 127, and
    // no channel can pass its target and spill into its neighbour.
    if (a >= 256) return src;
    if (a <= 0) return dst;
    auto ch = [&](int s) {
        int d = static_cast<int>((dst >> s) & 0xFF), v = static_cast<int>((src >> s) & 0xFF);
        return static_cast<uint32_t>(d + (((v - d) * a) >> 8)) << s;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

struct Bounds {
    int x0, y0, x1, y1;  // pixels, x1/y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Bounds ScreenBounds(const Affine& m, float x0, float y0, float x1, float y1, int w, int h) {
    Vec3 c[4] = {m.Apply({x0, y0, 0}), m.Apply({x1, y0, 0}), m.Apply({x0, y1, 0}), m.Apply({x1, y1, 0})};
    float lx = c[0].x, hx = c[0].x, ly = c[0].y, hy = c[0].y;
    for (auto& p : c) {
        lx = std::min(lx, p.x);
        hx = std::max(hx, p.x);
        ly = std::min(ly, p.y);
        hy = std::max(hy, p.y);
    }
    // Infinite or NaN corners give an empty box, as they cannot be converted to int.
    if (!std::isfinite(lx) || !std::isfinite(hx) || !std::isfinite(ly) || !std::isfinite(hy)) return {0, 0, 0, 0};
    Bounds b;
    b.x0 = static_cast<int>(std::max(0.0f, std::floor(lx) - 1));
    b.y0 = static_cast<int>(std::max(0.0f, std::floor(ly) - 1));
    b.x1 = static_cast<int>(std::min(static_cast<float>(w), std::ceil(hx) + 1));
    b.y1 = static_cast<int>(std::min(static_cast<float>(h), std::ceil(hy) + 1));
    return b;
}

Affine Inverse(const Affine& m) {
    float det = m.a * m.d - m.b * m.c;
    Affine r;
    // A map without area has no inverse. This one sends every point to (1e9, 1e9), which DrawAlpha
    // skips as outside its image.
    if (det == 0.0f || !std::isfinite(det)) {
        r.a = r.b = r.c = r.d = 0;
        r.tx = r.ty = 1e9f;
        return r;
    }
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    // The offset is undone after the scale: for a scale of 2 and an offset of 10 it is -5, so 20
    // maps back to 5.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

// Signed distance (negative inside) to a shape of size W x H centred on 0.
float Distance(SpriteShape shape, float qx, float qy, float W, float H) {
    float hw = W * 0.5f, hh = H * 0.5f;
    switch (shape) {
        case SpriteShape::Rect:
            // Beyond a corner this is less than the true distance, which keeps corners square.
            return std::max(std::abs(qx) - hw, std::abs(qy) - hh);
        case SpriteShape::Rounded: {
            // The corner radius is a quarter of the shorter side. The distance is taken to the box
            // shrunk by r, less r: for 4 x 2, r is 0.5 and the point (2, 0) gives 0.5 - 0.5 = 0,
            // on the edge.
            float r = 0.25f * std::min(W, H);
            float dx = std::abs(qx) - (hw - r), dy = std::abs(qy) - (hh - r);
            float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
        }
        case SpriteShape::Ellipse: {
            // An estimate, not the true distance: zero on the edge and good near it, where
            // coverage is decided. With equal half axes it is exact.
            if (hw <= 0 || hh <= 0) return 1e9f;
            float ux = qx / hw, uy = qy / hh;
            float k0 = std::sqrt(ux * ux + uy * uy);
            float vx = qx / (hw * hw), vy = qy / (hh * hh);
            float k1 = std::sqrt(vx * vx + vy * vy);
            // At the centre k1 is 0 and the division below would fail.
            if (k1 < 1e-12f) return -std::min(hw, hh);
            return k0 * (k0 - 1.0f) / k1;
        }
        case SpriteShape::Circle:
            // The radius comes from the shorter side, so a 4 x 2 box holds a circle of radius 1,
            // not a stretched one.
            return std::sqrt(qx * qx + qy * qy) - std::min(hw, hh);
        case SpriteShape::Triangle: {
            // Apex up at (0, hh), base along y = -hh.
            float len = std::sqrt(H * H + hw * hw);
            if (len <= 0) return 1e9f;
            float py = qy - hh;
            // Distances to the lines through the slanted sides; the largest of the three wins, so
            // a point is inside only if it is inside all of them. For 2 x 2 the centre gives
            // -0.447 for both sides and -1 for the base.
            float left = (-H * qx + hw * py) / len;
            float right = (H * qx + hw * py) / len;
            return std::max({-qy - hh, left, right});
        }
    }
    return 1e9f;
}

// Calls fn(x, y, coverage 0..1) for every canvas pixel the shape touches.
template <typename Fn>
void Rasterise(int cw, int ch, const Affine& m, SpriteShape shape, float x0, float y0, float x1, float y1, Fn&& fn) {
    // The corners may come in either order; a flipped item has them swapped.
    float W = std::abs(x1 - x0), H = std::abs(y1 - y0);
    if (W <= 0 || H <= 0) return;
    Bounds b = ScreenBounds(m, x0, y0, x1, y1, cw, ch);
    if (b.empty()) return;
    bool axis = std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f;
    if (axis && shape == SpriteShape::Rect) {
        // Exact box coverage: per column times per row.
        float sx0 = m.a * x0 + m.tx, sx1 = m.a * x1 + m.tx, sy0 = m.d * y0 + m.ty, sy1 = m.d * y1 + m.ty;
        // The camera's view turns y over, so the mapped edges often arrive reversed.
        if (sx0 > sx1) std::swap(sx0, sx1);
        if (sy0 > sy1) std::swap(sy0, sy1);
        // Kept per thread to save an allocation on each call.
        static thread_local std::vector<float> colc;
        colc.assign(static_cast<size_t>(b.x1 - b.x0), 0.0f);
        // Each column's share of the box: edges at 2.25 and 4.5 give 0.75, 1 and 0.5 for columns 2
        // to 4.
        for (int x = b.x0; x < b.x1; ++x)
            colc[x - b.x0] = std::clamp(std::min(sx1, x + 1.0f) - std::max(sx0, static_cast<float>(x)), 0.0f, 1.0f);
        for (int y = b.y0; y < b.y1; ++y) {
            float rc = std::clamp(std::min(sy1, y + 1.0f) - std::max(sy0, static_cast<float>(y)), 0.0f, 1.0f);
            if (rc <= 0) continue;
            for (int x = b.x0; x < b.x1; ++x) {
                float c = colc[x - b.x0] * rc;
                if (c > 0) fn(x, y, c);
            }
        }
        return;
    }
    // Screen pixel -> picture coordinates centred on the shape.
    Affine inv = Inverse(m);
    // Swapped corners mirror the shape. Only the triangle shows it: with y0 above y1 its apex
    // points down.
    float sgx = x1 >= x0 ? 1.0f : -1.0f, sgy = y1 >= y0 ? 1.0f : -1.0f;
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float det = std::abs(m.a * m.d - m.b * m.c);
    // Turns local distances into pixels. Under uneven scaling it is an average, so the edge's
    // softness is then approximate.
    float scale = std::sqrt(det);  // pixels per local unit
    for (int y = b.y0; y < b.y1; ++y) {
        float py = y + 0.5f;
        for (int x = b.x0; x < b.x1; ++x) {
            float px = x + 0.5f;
            float lx = inv.a * px + inv.c * py + inv.tx;
            float ly = inv.b * px + inv.d * py + inv.ty;
            float d = Distance(shape, sgx * (lx - cx), sgy * (ly - cy), W, H) * scale;
            // The edge fades over one pixel: a centre half a pixel inside counts 1, on the edge
            // 0.5, half a pixel outside 0.
            float c = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (c > 0) fn(x, y, c);
        }
    }
}

// How much of a pixel the clip lets through. Partly covered mask pixels give a soft edge both
// inside and outside the mask.
inline float ClipFactor(const Clip& clip, int x, int y) {
    if (!clip.mask) return 1.0f;
    float m = clip.mask->a[static_cast<size_t>(y) * clip.mask->w + x] * (1.0f / 255.0f);
    return clip.inside ? m : 1.0f - m;
}
}  // namespace

// Drops the colour's alpha; callers pass it on separately as the blend weight.
uint32_t Pack(Color c) {
    return 0xFF000000u | (static_cast<uint32_t>(To8(c.r)) << 16) | (static_cast<uint32_t>(To8(c.g)) << 8) |
           static_cast<uint32_t>(To8(c.b));
}

// The old picture is lost: all pixels become opaque black. Negative sizes count as 0.
void Canvas::Resize(int width, int height) {
    w = std::max(0, width);
    h = std::max(0, height);
    px.assign(static_cast<size_t>(w) * h, 0xFF000000u);
}

void Canvas::Clear(Color c) { std::fill(px.begin(), px.end(), Pack(c)); }

// Clears the coverage, since CoverShape only ever raises it.
void Coverage::Reset(int width, int height) {
    w = width;
    h = height;
    a.assign(static_cast<size_t>(w) * h, 0);
}

void FillShape(Canvas& cv, const Affine& m, SpriteShape shape, float x0, float y0, float x1, float y1, Color color,
               const Clip& clip) {
    float alpha = std::clamp(color.a, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    uint32_t src = Pack(color);
    bool axis = std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f;
    if (axis && shape == SpriteShape::Rect && !clip.mask && alpha >= 0.999f) {
        // Opaque, unrotated rectangle: whole rows filled, blended only at the edges.
        float sx0 = m.a * x0 + m.tx, sx1 = m.a * x1 + m.tx, sy0 = m.d * y0 + m.ty, sy1 = m.d * y1 + m.ty;
        if (sx0 > sx1) std::swap(sx0, sx1);
        if (sy0 > sy1) std::swap(sy0, sy1);
        // Written as a negated test so that a NaN edge also returns here, before the conversions
        // to int.
        if (!(sx1 > 0 && sy1 > 0 && sx0 < cv.w && sy0 < cv.h)) return;
        // The whole pixels only: edges at 2.3 and 6.6 fill columns 3 to 5, leaving column 2 at 0.7
        // and column 6 at 0.6 to `edge`. A box within one pixel, 2.3 to 2.6, gives ix0 3 and ix1
        // 2, hence the test before the fill.
        int ix0 = static_cast<int>(std::ceil(std::max(sx0, 0.0f))), ix1 = static_cast<int>(std::floor(std::min(sx1, static_cast<float>(cv.w))));
        int iy0 = static_cast<int>(std::ceil(std::max(sy0, 0.0f))), iy1 = static_cast<int>(std::floor(std::min(sy1, static_cast<float>(cv.h))));
        if (ix0 < ix1)
            for (int y = iy0; y < iy1; ++y)
                std::fill(cv.px.begin() + static_cast<size_t>(y) * cv.w + ix0, cv.px.begin() + static_cast<size_t>(y) * cv.w + ix1, src);
        // The fractional border around the filled block.
        auto edge = [&](int x, int y) {
            float c = std::clamp(std::min(sx1, x + 1.0f) - std::max(sx0, static_cast<float>(x)), 0.0f, 1.0f) *
                      std::clamp(std::min(sy1, y + 1.0f) - std::max(sy0, static_cast<float>(y)), 0.0f, 1.0f);
            if (c <= 0.0f) return;
            uint32_t& d = cv.px[static_cast<size_t>(y) * cv.w + x];
            d = c >= 0.999f ? src : BlendSafe(d, src, static_cast<int>(c * 256.0f + 0.5f));
        };
        int bx0 = std::max(0, static_cast<int>(std::floor(sx0))), bx1 = std::min(cv.w, static_cast<int>(std::ceil(sx1)));
        int by0 = std::max(0, static_cast<int>(std::floor(sy0))), by1 = std::min(cv.h, static_cast<int>(std::ceil(sy1)));
        for (int y = by0; y < by1; ++y) {
            // Rows through the filled block need only their side columns; other rows, or all rows
            // when there is no block, are blended across.
            if (y >= iy0 && y < iy1 && ix0 < ix1) {
                for (int x = bx0; x < ix0; ++x) edge(x, y);
                for (int x = ix1; x < bx1; ++x) edge(x, y);
            } else {
                for (int x = bx0; x < bx1; ++x) edge(x, y);
            }
        }
        return;
    }
    Rasterise(cv.w, cv.h, m, shape, x0, y0, x1, y1, [&](int x, int y, float c) {
        // Colour alpha, shape coverage and clip multiply, so 0.5 of each leaves 0.125.
        float a = alpha * c * ClipFactor(clip, x, y);
        if (a <= 0.0f) return;
        uint32_t& d = cv.px[static_cast<size_t>(y) * cv.w + x];
        d = a >= 0.999f ? src : BlendSafe(d, src, static_cast<int>(a * 256.0f + 0.5f));
    });
}

void CoverShape(Coverage& cov, const Affine& m, SpriteShape shape, float x0, float y0, float x1, float y1) {
    Rasterise(cov.w, cov.h, m, shape, x0, y0, x1, y1, [&](int x, int y, float c) {
        uint8_t& d = cov.a[static_cast<size_t>(y) * cov.w + x];
        // The larger value wins, so overlapping masks form a union and two half covered edges stay
        // at half.
        d = std::max<uint8_t>(d, static_cast<uint8_t>(std::lround(c * 255.0f)));
    });
}

// `m` maps image pixels, y down, to canvas pixels.
void DrawAlpha(Canvas& cv, const Affine& m, const AlphaImage& img, Color color, const Clip& clip) {
    float alpha = std::clamp(color.a, 0.0f, 1.0f);
    if (alpha <= 0.0f || img.w <= 0 || img.h <= 0) return;
    uint32_t src = Pack(color);
    Bounds b = ScreenBounds(m, 0, 0, static_cast<float>(img.w), static_cast<float>(img.h), cv.w, cv.h);
    if (b.empty()) return;
    // The 3% leeway takes in images drawn at a rounded pixel size. Both scales must be near +1, so
    // mirrored images go the long way round.
    if (std::abs(m.a - 1.0f) < 0.03f && std::abs(m.d - 1.0f) < 0.03f && std::abs(m.b) < 1e-3f && std::abs(m.c) < 1e-3f) {
        // Upright at (about) its own size, as labels and texts mostly are:
        // pixel for pixel at the nearest whole offset.
        const int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
        const int y0 = std::max(0, oy), y1 = std::min(cv.h, oy + img.h);
        const int x0 = std::max(0, ox), x1 = std::min(cv.w, ox + img.w);
        const float k = alpha * (1.0f / 255.0f);
        for (int y = y0; y < y1; ++y) {
            // The clipped y0 and x0 keep y - oy and x - ox within the image.
            const uint8_t* row = &img.a[static_cast<size_t>(y - oy) * img.w];
            uint32_t* out = &cv.px[static_cast<size_t>(y) * cv.w];
            for (int x = x0; x < x1; ++x) {
                const uint8_t s = row[x - ox];
                if (!s) continue;
                const float a = k * s * ClipFactor(clip, x, y);
                // So faint a blend would move a channel by one level at most.
                if (a <= 0.002f) continue;
                out[x] = a >= 0.999f ? src : BlendSafe(out[x], src, static_cast<int>(a * 256.0f + 0.5f));
            }
        }
        return;
    }
    Affine inv = Inverse(m);
    auto at = [&](int x, int y) -> float {
        // Outside the image counts as clear, so its border fades out under the interpolation.
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) return 0.0f;
        return img.a[static_cast<size_t>(y) * img.w + x];
    };
    for (int y = b.y0; y < b.y1; ++y) {
        float py = y + 0.5f;
        for (int x = b.x0; x < b.x1; ++x) {
            float px = x + 0.5f;
            // The last 0.5 puts whole numbers on image pixel centres: unscaled, canvas centre 0.5
            // gives u = 0, exactly the first pixel.
            float u = inv.a * px + inv.c * py + inv.tx - 0.5f;
            float v = inv.b * px + inv.d * py + inv.ty - 0.5f;
            if (u < -1 || v < -1 || u > img.w || v > img.h) continue;
            // Floor, not a plain cast, which would round -0.25 up to 0. Here it gives iu -1 and fu
            // 0.75, so pixel 0 counts three quarters.
            int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            float fu = u - iu, fv = v - iv;
            float s = (at(iu, iv) * (1 - fu) + at(iu + 1, iv) * fu) * (1 - fv) +
                      (at(iu, iv + 1) * (1 - fu) + at(iu + 1, iv + 1) * fu) * fv;
            float a = alpha * s * (1.0f / 255.0f) * ClipFactor(clip, x, y);
            if (a <= 0.002f) continue;
            uint32_t& d = cv.px[static_cast<size_t>(y) * cv.w + x];
            d = a >= 0.999f ? src : BlendSafe(d, src, static_cast<int>(a * 256.0f + 0.5f));
        }
    }
}

// Darkens and blurs in place. `small` holds sw * sh pixels of three floats, and both sizes must be
// at least 1.
void BlurSmall(std::vector<float>& small, int sw, int sh) {
    constexpr float kDim = 0.88f;
    // Applied once, before the passes, so white ends at 224.4 rather than being dimmed in each
    // round.
    for (float& v : small) v *= kDim;
    std::vector<float> tmp(small.size());
    // Running-sum box blurs of radius R, edges held.
    constexpr int R = 2;
    constexpr float kNorm = 1.0f / (2 * R + 1);
    auto horizontal = [&] {
        for (int y = 0; y < sh; ++y) {
            const float* in = &small[static_cast<size_t>(y) * sw * 3];
            float* out = &tmp[static_cast<size_t>(y) * sw * 3];
            for (int c = 0; c < 3; ++c) {
                // Indexes past an end read the end pixel, so the borders do not darken.
                auto at = [&](int i) { return in[std::clamp(i, 0, sw - 1) * 3 + c]; };
                float sum = 0;
                for (int k = -R; k <= R; ++k) sum += at(k);
                for (int x = 0; x < sw; ++x) {
                    out[x * 3 + c] = sum * kNorm;
                    // Slides the window by adding the pixel that enters and taking off the one
                    // that leaves. For 10 0 0 0 the first sum is 30, giving 6; the next is 20,
                    // giving 4.
                    sum += at(x + R + 1) - at(x - R);
                }
            }
        }
        // The result moves into `small`, where the next pass reads it.
        small.swap(tmp);
    };
    std::vector<float> sum(static_cast<size_t>(sw) * 3);
    // Keeps a running sum for every column at once, so memory is walked row by row.
    auto vertical = [&] {
        size_t line = static_cast<size_t>(sw) * 3;
        auto row = [&](int y) { return &small[static_cast<size_t>(std::clamp(y, 0, sh - 1)) * line]; };
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = -R; k <= R; ++k) {
            const float* r = row(k);
            for (size_t i = 0; i < line; ++i) sum[i] += r[i];
        }
        for (int y = 0; y < sh; ++y) {
            float* out = &tmp[static_cast<size_t>(y) * line];
            const float* add = row(y + R + 1);
            const float* sub = row(y - R);
            for (size_t i = 0; i < line; ++i) {
                out[i] = sum[i] * kNorm;
                sum[i] += add[i] - sub[i];
            }
        }
        small.swap(tmp);
    };
    // Repeated box blurs come close to a Gaussian. Three rounds of radius 2 reach 6 small pixels.
    for (int i = 0; i < 3; ++i) {
        horizontal();
        vertical();
    }
}

void Blur(Canvas& cv) {
    // Box-filter down by 8, blur the small image three times, scale back up.
    constexpr int F = kBlurFactor;
    // Rounded up, so a width of 100 with a factor of 8 makes 13 columns, the last averaging only 4
    // pixels across.
    int sw = (cv.w + F - 1) / F, sh = (cv.h + F - 1) / F;
    if (sw <= 0 || sh <= 0) return;
    std::vector<float> small(static_cast<size_t>(sw) * sh * 3);
    // Red and blue summed side by side in one word (up to 256 samples fit), green apart.
    std::vector<uint32_t> rb(sw), gg(sw);
    for (int sy = 0; sy < sh; ++sy) {
        std::fill(rb.begin(), rb.end(), 0u);
        std::fill(gg.begin(), gg.end(), 0u);
        int y0 = sy * F, y1 = std::min(cv.h, y0 + F);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* row = cv.px.data() + static_cast<size_t>(y) * cv.w;
            for (int sx = 0; sx < sw; ++sx) {
                uint32_t a = 0, g = 0;
                for (int x = sx * F, e = std::min(cv.w, x + F); x < e; ++x) {
                    // Blue sums in the low 16 bits and red above: 64 samples of 255 make 16320, so
                    // blue never carries into red.
                    a += row[x] & 0xFF00FFu;
                    g += row[x] & 0x00FF00u;
                }
                rb[sx] += a;
                gg[sx] += g >> 8;
            }
        }
        float* out = &small[static_cast<size_t>(sy) * sw * 3];
        for (int sx = 0; sx < sw; ++sx) {
            // Counts the pixels really in the block; dividing cut-off blocks by the full number
            // would darken the right and bottom edges.
            int n = (std::min(cv.w, sx * F + F) - sx * F) * (y1 - y0);
            float inv = 1.0f / static_cast<float>(std::max(1, n));
            out[sx * 3] = static_cast<float>(rb[sx] >> 16) * inv;
            out[sx * 3 + 1] = static_cast<float>(gg[sx]) * inv;
            out[sx * 3 + 2] = static_cast<float>(rb[sx] & 0xFFFFu) * inv;
        }
    }
    BlurSmall(small, sw, sh);
    // Bilinear scale-up in 8-bit fixed point: each output row from two small
    // rows, then along it.
    std::vector<uint32_t> packed(static_cast<size_t>(sw) * sh);
    for (size_t i = 0; i < packed.size(); ++i) {
        // The 0.5 makes the cast round to nearest, and the clamp keeps each channel in its byte.
        auto ch = [&](int c) { return static_cast<uint32_t>(std::clamp(small[i * 3 + c] + 0.5f, 0.0f, 255.0f)); };
        packed[i] = (ch(0) << 16) | (ch(1) << 8) | ch(2);
    }
    auto lerp = [](uint32_t a, uint32_t b, uint32_t t) {
        // Red and blue are mixed in one multiplication. The weights add up to 256, so a channel
        // reaches at most 65280 and stays within its 16 bits. From 100 to 200 with t 64 gives 125.
        uint32_t rb = (((a & 0xFF00FFu) * (256 - t) + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
        uint32_t g = (((a & 0x00FF00u) * (256 - t) + (b & 0x00FF00u) * t) >> 8) & 0x00FF00u;
        return rb | g;
    };
    // Every small row widened to the canvas width, then each canvas row mixed
    // from two widened rows.
    std::vector<uint32_t> wide(static_cast<size_t>(sh) * cv.w);
    for (int sy = 0; sy < sh; ++sy) {
        const uint32_t* in = &packed[static_cast<size_t>(sy) * sw];
        uint32_t* out = &wide[static_cast<size_t>(sy) * cv.w];
        for (int x = 0; x < cv.w; ++x) {
            // The canvas pixel's centre in small pixels: with a factor of 8, x = 12 gives 1.0625,
            // so column 1 with t 16. The clamp holds the outermost half blocks at the border
            // colour.
            float fx = std::clamp((x + 0.5f) / F - 0.5f, 0.0f, static_cast<float>(sw - 1));
            int i = std::min(static_cast<int>(fx), sw - 1);
            out[x] = lerp(in[i], in[std::min(i + 1, sw - 1)], static_cast<uint32_t>((fx - static_cast<float>(i)) * 256.0f));
        }
    }
    for (int y = 0; y < cv.h; ++y) {
        float fy = std::clamp((y + 0.5f) / F - 0.5f, 0.0f, static_cast<float>(sh - 1));
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, sh - 1);
        uint32_t t = static_cast<uint32_t>((fy - static_cast<float>(y0)) * 256.0f);
        const uint32_t* r0 = &wide[static_cast<size_t>(y0) * cv.w];
        const uint32_t* r1 = &wide[static_cast<size_t>(y1) * cv.w];
        uint32_t* out = cv.px.data() + static_cast<size_t>(y) * cv.w;
        // Alpha is put back here because the mixing drops it. The canvas can be overwritten in
        // place, as only the widened rows are read.
        for (int x = 0; x < cv.w; ++x) out[x] = 0xFF000000u | lerp(r0[x], r1[x], t);
    }
}

}  // namespace engine::sdl
