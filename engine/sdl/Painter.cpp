/*
 * Draws the cameras' views onto one canvas, later cameras over earlier ones. Paint ages the text
 * cache, clears once, then for each camera builds a culled draw list and draws its items in list
 * order: a sprite as a shape followed by its label, a text as pieces. Pieces hold plain pointers
 * into the text cache, which stay good while images are added but not once Age drops the image, so
 * pieces must not be kept across an Age call. Mask coverage is filled on demand and holds for one
 * camera.
 */
#include "engine/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/TextMeasure.h"

namespace engine::sdl {

namespace {
constexpr int64_t kCacheFrames = 300;  // text images unused this long are dropped

// The root of the area scale, so turns and mirrors do not matter and uneven scales are averaged: 2
// by 8 gives 4.
float Scale(const Affine& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

// Maps image pixels to local units. Image rows run down while local y runs up, hence -k: with k
// 0.5, left 1 and top 3, pixel (4, 2) lands at (3, 2).
Affine ImageToLocal(float k, float left, float top) {
    Affine a;
    a.a = k;
    a.b = 0;
    a.c = 0;
    a.d = -k;
    a.tx = left;
    a.ty = top;
    return a;
}
}  // namespace

bool Painter::Init(std::string&) { return true; }

Affine Painter::View(const Camera& cam, int w, int h) {
    // The orthographic size is half the visible height: 5 on a canvas 600 high gives 60 pixels a
    // unit. A size of zero or less gives scale 0; Paint skips such cameras.
    float ppu = cam.orthographicSize > 0 ? static_cast<float>(h) / (2.0f * cam.orthographicSize) : 0.0f;
    Vec3 p = cam.gameObject()->position();
    Affine v;
    v.a = ppu;
    v.b = 0;
    v.c = 0;
    v.d = -ppu;
    v.tx = static_cast<float>(w) * 0.5f - p.x * ppu;
    v.ty = static_cast<float>(h) * 0.5f + p.y * ppu;
    return v;
}

// Returns a cached image, drawing it on the first request. Null for empty text, an unresolved font
// or a failed draw; failures are not cached, so the next call tries again.
const Painter::TextImage* Painter::Render(const std::string& font, float em, const std::string& text, float penX) {
    // Size and pen are rounded to 64ths, and the drawing below uses the same rounded values, so a
    // key always matches its bitmap: 12.3 becomes 787 / 64.
    const long em64 = std::lround(em * 64.0f), pen64 = std::lround(penX * 64.0f);
    std::string key = font + '\x1f' + std::to_string(em64) + '\x1f' + std::to_string(pen64) + '\x1f' + text;
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    FontFile ff;
    if (text.empty() || !TextMeasure::Resolve(font, ff)) return nullptr;
    TextBitmap bm;
    if (!TextShaper::Draw(ff, TextMeasure::Decode(text), static_cast<float>(em64) / 64.0f,
                          static_cast<float>(pen64) / 64.0f, bm))
        return nullptr;
    TextImage ti;
    ti.img.w = bm.w;
    ti.img.h = bm.h;
    ti.img.a = std::move(bm.alpha);
    ti.ascent = static_cast<float>(bm.top);
    ti.left = bm.left;
    ti.used = frame_;
    ti.id = next_id_++;
    return &cache_.emplace(std::move(key), std::move(ti)).first->second;
}

void Painter::DrawSprite(Canvas& cv, const Affine& view, const DrawItem& it, const Clip& clip) {
    FillShape(cv, view * it.world, it.def->shape, it.x0, it.y0, it.x1, it.y1, it.color, clip);
}

// The sprite's label, centred on it along its width, in its colour's contrast
// (dark on light, light on dark). It reads left to right whatever the object's
// turn, mirror or flips: a label turned past a quarter is turned half round.
bool Painter::LabelPiece(const Affine& view, const DrawItem& it, int cw, int ch, TextPiece& out) {
    if (it.kind != DrawItem::Kind::Sprite || !it.def || it.label.empty()) return false;
    Affine m = view * it.world;
    float s = Scale(m);
    float W = std::abs(it.x1 - it.x0), H = std::abs(it.y1 - it.y0);
    // A sprite under 10 canvas pixels high gets no label.
    if (s * H < 10.0f) return false;
    // Off the canvas: no text to lay out.
    float lx = 1e30f, hx = -1e30f, ly = 1e30f, hy = -1e30f;
    for (float cx : {it.x0, it.x1})
        for (float cy : {it.y0, it.y1}) {
            Vec3 p = m.Apply({cx, cy, 0});
            lx = std::min(lx, p.x);
            hx = std::max(hx, p.x);
            ly = std::min(ly, p.y);
            hy = std::max(hy, p.y);
        }
    if (hx < 0 || hy < 0 || lx > static_cast<float>(cw) || ly > static_cast<float>(ch)) return false;
    const std::string label(it.label);
    // The label's em is 0.42 of the height, shrunk if the text would pass 86% of the width. For a
    // 2 x 1 sprite whose text measures 500 at 100 pixels, the width 2.1 exceeds 1.72, so em drops
    // from 0.42 to 0.344.
    float em = 0.42f * H;
    float w100 = TextMeasure::MeasurePixels(label, "", 100.0f).x;
    if (w100 <= 0) return false;
    float wl = w100 / 100.0f * em;
    if (wl > 0.86f * W) em *= 0.86f * W / wl;
    // Whole pixel sizes let nearby zooms share a cached image; k below makes up the difference, as
    // 20.64 drawn at 21 gives k 0.983.
    int px = std::min(256, static_cast<int>(std::lround(em * s)));
    if (px < 7) return false;
    const TextImage* ti = Render("", static_cast<float>(px), label);
    if (!ti) return false;
    // The reading direction: the object's x axis on the canvas, pointing right
    // (or up when it stands straight up or down); lines run down from it.
    float ux = m.a, uy = m.b;
    float len = std::sqrt(ux * ux + uy * uy);
    if (len <= 0 || !std::isfinite(len)) return false;
    ux /= len;
    uy /= len;
    // Canvas y runs down, so uy > 0 points down. The tolerance makes a nearly upright axis count
    // as upright.
    if (ux < -1e-3f || (std::abs(ux) <= 1e-3f && uy > 0)) {
        ux = -ux;
        uy = -uy;
    }
    // Built from u rather than from the sprite's own y axis, so a mirrored sprite still gets
    // unmirrored letters.
    const float vx = -uy, vy = ux;
    const float k = em * s / static_cast<float>(px);  // canvas pixels per image pixel
    Vec3 c = m.Apply({(it.x0 + it.x1) * 0.5f, (it.y0 + it.y1) * 0.5f, 0});
    // Capitals centred on the sprite: the image top sits its ascent above the
    // baseline, which lies 0.36 em below the centre.
    const float down = 0.36f * em * s - ti->ascent * k;
    const float half = static_cast<float>(ti->img.w) * k * 0.5f;
    Affine a;
    a.a = ux * k;
    a.b = uy * k;
    a.c = vx * k;
    a.d = vy * k;
    // From the centre, back half the image width along the reading direction, then `down` across
    // it; a negative `down` moves up.
    a.tx = c.x - ux * half + vx * down;
    a.ty = c.y - uy * half + vy * down;
    Color col = it.color;
    // Perceived brightness: yellow scores 0.886 and gets dark ink, blue 0.114 and gets light ink.
    float lum = 0.299f * col.r + 0.587f * col.g + 0.114f * col.b;
    Color ink = lum > 0.55f ? Color{0.12f, 0.09f, 0.07f, 1} : Color{1.0f, 0.98f, 0.94f, 1};
    ink.a = 0.92f * col.a;
    out = {ti, a, ink};
    return true;
}

void Painter::TextPieces(const Affine& view, const DrawItem& it, std::vector<TextPiece>& out) {
    out.clear();
    const TextMesh& t = *it.text;
    TextLayout L = TextMeasure::Layout(t);
    if (L.lines.empty() || L.unitsPerPixel <= 0) return;
    Affine m = view * it.world;
    const float em_px = TextMeasure::DrawEm(L, Scale(m));
    if (em_px < 3) return;
    float k = L.em / em_px;  // local units per image pixel
    float step = L.lineHeight * t.lineSpacing;
    for (size_t i = 0; i < L.lines.size(); ++i) {
        const TextLine& line = L.lines[i];
        // Local y runs up, so each line lies a step lower: top 1, ascent 0.8 and step 1.2 give
        // baselines 0.2 and -1.0.
        float baseline = L.top - L.ascent - static_cast<float>(i) * step;
        for (size_t r = 0; r < line.runs.size(); ++r) {
            int whole = 0;
            float frac = 0;
            // The pen's fraction is drawn into the image and its whole pixels go into the
            // placement, so both must be used together.
            TextMeasure::RunPen(L, line, r, em_px, whole, frac);
            const TextImage* ti = Render(t.font, em_px, line.runs[r].text, frac);
            if (!ti || ti->img.w <= 0) continue;
            float left = line.x + static_cast<float>(whole + ti->left) * k;
            out.push_back({ti, m * ImageToLocal(k, left, baseline + ti->ascent * k), line.runs[r].color});
        }
    }
}

void Painter::Age() {
    ++frame_;
    // The sweep runs every 60th frame, so an image last used in frame 10 goes in frame 360.
    if (frame_ % 60 == 0)
        std::erase_if(cache_, [&](const auto& e) { return e.second.used < frame_ - kCacheFrames; });
}

void Painter::Paint(Canvas& cv) {
    // Must come before any piece is made, since it may free images that pieces point to.
    Age();
    std::vector<Camera*> cams = DrawingCameras();
    if (cams.empty()) {
        cv.Clear({0, 0, 0, 1});
        return;
    }
    cv.Clear(cams[0]->backgroundColor);
    Camera* main = Camera::main();
    for (Camera* cam : cams) {
        if (cam->orthographicSize <= 0) continue;
        Affine view = View(*cam, cv.w, cv.h);
        const ViewCull cull{view, static_cast<float>(cv.w), static_cast<float>(cv.h)};
        BuildDrawList(list_, cam->cullingMask, &cull);
        // One coverage per distinct set of masks, made when first needed.
        if (masks_.size() < list_.maskSets.size()) masks_.resize(list_.maskSets.size());
        // Starts afresh for each camera, as coverage depends on its view; masks_ itself only
        // grows, to keep its buffers.
        std::vector<bool> covered(list_.maskSets.size(), false);
        auto clipOf = [&](const DrawItem& it) {
            Clip clip;
            if (it.mask != MaskInteraction::None && it.maskSet >= 0) {
                const size_t k = static_cast<size_t>(it.maskSet);
                if (!covered[k]) {
                    masks_[k].Reset(cv.w, cv.h);
                    for (int m : list_.maskSets[k]) {
                        const MaskItem& mi = list_.masks[static_cast<size_t>(m)];
                        CoverShape(masks_[k], view * mi.world, mi.def->shape, mi.x0, mi.y0, mi.x1, mi.y1);
                    }
                    covered[k] = true;
                }
                clip.mask = &masks_[k];
                clip.inside = it.mask == MaskInteraction::VisibleInsideMask;
            }
            return clip;
        };
        // A label is drawn with its sprite, under whatever is drawn over it.
        for (const DrawItem& it : list_.items) {
            const Clip clip = clipOf(it);
            if (it.kind == DrawItem::Kind::Sprite) {
                DrawSprite(cv, view, it, clip);
                TextPiece label;
                if (LabelPiece(view, it, cv.w, cv.h, label))
                    DrawAlpha(cv, label.toScreen, label.image->img, label.color, clip);
            } else {
                TextPieces(view, it, pieces_);
                for (const TextPiece& p : pieces_) DrawAlpha(cv, p.toScreen, p.image->img, p.color, clip);
            }
        }
        // Blurs all that is on the canvas so far, earlier cameras included; cameras drawn after
        // the main one stay sharp.
        if (cam == main && cam->blur) Blur(cv);
    }
}

}  // namespace engine::sdl
