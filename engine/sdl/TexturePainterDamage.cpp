// What the texture painter redraws: where each item lies, and the rectangles
// that changed since the last frame.
#include "engine/sdl/TexturePainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/sdl/TexturePainterShared.h"

namespace engine::sdl {

using namespace texture_painter;

// Where an item draws on the canvas, with a margin for its soft edges.
TexturePainter::Area TexturePainter::ItemBox(const CameraList& cl, const engine::DrawItem& it) {
    Bounds bb;
    if (it.kind == engine::DrawItem::Kind::Sprite) {
        const Affine m = cl.view * it.world;
        float pad = 2;
        if (it.def->shape != SpriteShape::Rect) {
            // The clear rim of a shape's texture is a texel wide, which may be
            // several pixels for a large one.
            const float pw = std::abs(it.x1 - it.x0) * std::hypot(m.a, m.b);
            const float ph = std::abs(it.y1 - it.y0) * std::hypot(m.c, m.d);
            if (std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0) {
                int wi = 0, hi = 0;
                ShapeTexels(pw, ph, max_tex_, wi, hi);
                pad += std::max(pw / static_cast<float>(wi), ph / static_cast<float>(hi));
            }
        }
        bb.Add(m, it.x0, it.y0, it.x1, it.y1, pad);
        Painter::TextPiece label;
        if (text_.LabelPiece(cl.view, it, w_, h_, label))
            bb.Add(label.toScreen, 0, 0, static_cast<float>(label.image->img.w), static_cast<float>(label.image->img.h), 2);
    } else {
        text_.TextPieces(cl.view, it, pieces_);
        for (const Painter::TextPiece& p : pieces_)
            bb.Add(p.toScreen, 0, 0, static_cast<float>(p.image->img.w), static_cast<float>(p.image->img.h), 2);
    }
    if (!(bb.lx <= bb.hx) || !(bb.ly <= bb.hy)) return {};
    const float W = static_cast<float>(w_), H = static_cast<float>(h_);
    Area a;
    a.x0 = static_cast<int>(std::floor(std::clamp(bb.lx, 0.0f, W)));
    a.x1 = static_cast<int>(std::ceil(std::clamp(bb.hx, 0.0f, W)));
    a.y0 = static_cast<int>(std::floor(std::clamp(bb.ly, 0.0f, H)));
    a.y1 = static_cast<int>(std::ceil(std::clamp(bb.hy, 0.0f, H)));
    return a;
}

// The places to redraw: where items appeared or went since the last frame,
// or are drawn in another order than there, as a few rectangles; the whole
// canvas when `full` or when they cover much of it.
void TexturePainter::Damage(std::vector<Area>& out, bool full) {
    out.clear();
    const Area all{0, 0, w_, h_};
    if (!full) {
        std::vector<char> matched(last_shown_.size(), 0);
        size_t top = 0;
        bool any = false;
        for (const Shown& s : shown_) {
            auto f = last_at_.find(s.key);
            if (f == last_at_.end()) {
                out.push_back(s.box);
                continue;
            }
            matched[f->second] = 1;
            // Behind something it was in front of: where they overlap lies in its box.
            if (any && f->second < top) {
                out.push_back(s.box);
            } else {
                top = f->second;
                any = true;
            }
        }
        for (size_t i = 0; i < last_shown_.size(); ++i)
            if (!matched[i]) out.push_back(last_shown_[i].box);
        std::erase_if(out, [](const Area& a) { return a.Empty(); });
        auto join = [](const Area& a, const Area& b) {
            return Area{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        };
        if (out.size() > 48) {
            Area u = out[0];
            for (const Area& a : out) u = join(u, a);
            out.assign(1, u);
        }
        // Rectangles that meet, or nearly, become one; past a few, the pair
        // whose join adds least.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < out.size() && !merged; ++i)
                for (size_t j = i + 1; j < out.size() && !merged; ++j) {
                    const Area near{out[i].x0 - 8, out[i].y0 - 8, out[i].x1 + 8, out[i].y1 + 8};
                    if (!near.Meets(out[j])) continue;
                    out[i] = join(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
        }
        while (out.size() > kAreas) {
            size_t bi = 0, bj = 1;
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < out.size(); ++i)
                for (size_t j = i + 1; j < out.size(); ++j) {
                    const int64_t added = join(out[i], out[j]).Size() - out[i].Size() - out[j].Size();
                    if (added < best) {
                        best = added;
                        bi = i;
                        bj = j;
                    }
                }
            out[bi] = join(out[bi], out[bj]);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
        }
    }
    if (full) out.assign(1, all);
}

bool TexturePainter::Needed(const CameraList& cl, size_t i) const {
    const Area& b = cl.box[i];
    if (cl.hidden[i] || !b.Meets(clip_)) return false;
    const Area in{std::max(b.x0, clip_.x0), std::max(b.y0, clip_.y0), std::min(b.x1, clip_.x1), std::min(b.y1, clip_.y1)};
    const size_t c = static_cast<size_t>(&cl - lists_.data());
    for (const Over& o : overs_)
        if ((o.c > c || (o.c == c && o.i > i)) && o.inside.x0 <= in.x0 && o.inside.y0 <= in.y0 &&
            o.inside.x1 >= in.x1 && o.inside.y1 >= in.y1)
            return false;
    return true;
}

SDL_Rect TexturePainter::Within(SDL_Rect r) const {
    const int x0 = std::max(r.x, clip_.x0), y0 = std::max(r.y, clip_.y0);
    const int x1 = std::min(r.x + r.w, clip_.x1), y1 = std::min(r.y + r.h, clip_.y1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace engine::sdl
