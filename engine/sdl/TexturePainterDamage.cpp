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

// The solid inside of an opaque, upright, unmasked rectangle on the canvas
// (its edges are soft for a pixel; what is left is the colour alone), at
// least 16 pixels a side; empty for any other item.
TexturePainter::Area TexturePainter::RectInside(const CameraList& cl, const engine::DrawItem& it) const {
    if (it.kind != engine::DrawItem::Kind::Sprite || it.def->shape != SpriteShape::Rect ||
        it.mask != MaskInteraction::None || !(it.color.a >= 0.999f))
        return {};
    const Affine m = cl.view * it.world;
    if (!Upright(m)) return {};
    const float ax = m.a * it.x0 + m.tx, bx = m.a * it.x1 + m.tx, ay = m.d * it.y0 + m.ty, by = m.d * it.y1 + m.ty;
    const float lim = 1e7f;
    const Area in{static_cast<int>(std::ceil(std::clamp(std::min(ax, bx) + 1, -lim, lim))),
                  static_cast<int>(std::ceil(std::clamp(std::min(ay, by) + 1, -lim, lim))),
                  static_cast<int>(std::floor(std::clamp(std::max(ax, bx) - 1, -lim, lim))),
                  static_cast<int>(std::floor(std::clamp(std::max(ay, by) - 1, -lim, lim)))};
    if (in.x1 - in.x0 < 16 || in.y1 - in.y0 < 16) return {};
    return in;
}

// What an item that shows is: where it draws, what it looks like there and,
// for an unlabelled one of those rectangles, its solid inside within the canvas.
TexturePainter::Shown TexturePainter::ShownItem(const CameraList& cl, size_t i, const Area& solid) const {
    Shown s{cl.key[i], cl.box[i], {}, 0, 0};
    const engine::DrawItem& it = cl.list.items[i];
    if (solid.Empty() || !it.label.empty()) return s;
    const Area in{std::max(solid.x0, 0), std::max(solid.y0, 0), std::min(solid.x1, w_), std::min(solid.y1, h_)};
    if (in.x1 - in.x0 < 16 || in.y1 - in.y0 < 16) return s;
    s.inside = in;
    if (!custom_) return s;  // moved, redrawn whole: see the scene key
    Hasher id;
    id.Pod(it.renderer);
    id.Pod(static_cast<size_t>(&cl - lists_.data()));
    s.id = id.h | 1;
    const SDL_Color c = Sdl(it.color);
    s.look = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    return s;
}

namespace {

using Area = TexturePainter::Area;

Area Intersect(const Area& a, const Area& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Area Join(const Area& a, const Area& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What changed, or may have: an item's place in this frame (`now`) or in the
// last one, at its turn `at` in that frame.
struct Source {
    Area a;
    size_t at;
    bool now;
};

// A solid inside that showed the same colour in both frames, at its turns in each.
struct Stable {
    Area in;
    size_t now, last;
};

// The parts of `box` outside `in`.
void AddOutside(std::vector<Source>& out, const Area& box, const Area& in, size_t at, bool now) {
    if (box.Empty()) return;
    if (!box.Meets(in)) {
        out.push_back({box, at, now});
        return;
    }
    const int my0 = std::max(box.y0, in.y0), my1 = std::min(box.y1, in.y1);
    const Area parts[4] = {{box.x0, box.y0, box.x1, in.y0},
                           {box.x0, in.y1, box.x1, box.y1},
                           {box.x0, my0, in.x0, my1},
                           {in.x1, my0, box.x1, my1}};
    for (const Area& p : parts)
        if (!p.Empty()) out.push_back({p, at, now});
}

constexpr int kTile = 16;          // the canvas is redrawn by tiles of this many pixels a side
constexpr size_t kStables = 24;    // the largest stable insides that hide what changed under them
constexpr size_t kTileAreas = 64;  // more rectangles of tiles than this are redrawn as their bounds

}  // namespace

// The places to redraw, as a few rectangles: where items appeared, went or
// are drawn in another order than in the last frame, but for what the solid
// insides of opaque rectangles drawn over them hid in both frames; an opaque
// rectangle that moved, but where it covers the same pixels. The whole
// canvas when `full`.
void TexturePainter::Damage(std::vector<Area>& out, bool full) {
    out.clear();
    const Area all{0, 0, w_, h_};
    if (full) {
        out.assign(1, all);
        return;
    }
    constexpr size_t kNone = SIZE_MAX;
    const size_t n = shown_.size();
    // What each item was in the last frame: the same picture in the same
    // place, else the same opaque rectangle of the same colour.
    std::vector<size_t> was(n, kNone);
    std::vector<char> matched(last_shown_.size(), 0);
    for (size_t p = 0; p < n; ++p) {
        auto f = last_at_.find(shown_[p].key);
        if (f == last_at_.end()) continue;
        was[p] = f->second;
        matched[f->second] = 1;
    }
    std::vector<char> moved(n, 0);
    for (size_t p = 0; p < n; ++p) {
        const Shown& s = shown_[p];
        if (was[p] != kNone || s.id == 0) continue;
        auto f = last_id_.find(s.id);
        if (f == last_id_.end() || f->second == kNone || matched[f->second] || last_shown_[f->second].look != s.look)
            continue;
        was[p] = f->second;
        matched[f->second] = 1;
        moved[p] = 1;
    }
    std::vector<Source> src;
    std::vector<Stable> stable;
    size_t top = 0;
    bool any = false;
    for (size_t p = 0; p < n; ++p) {
        const Shown& s = shown_[p];
        const size_t q = was[p];
        if (q == kNone) {
            src.push_back({s.box, p, true});
            continue;
        }
        const Shown& l = last_shown_[q];
        if (any && q < top) {
            // Behind something it was in front of.
            src.push_back({s.box, p, true});
            src.push_back({l.box, q, false});
            continue;
        }
        top = q;
        any = true;
        if (!moved[p]) {
            if (!s.inside.Empty()) stable.push_back({s.inside, p, q});
            continue;
        }
        const Area in = Intersect(s.inside, l.inside);
        if (in.Empty()) {
            src.push_back({s.box, p, true});
            src.push_back({l.box, q, false});
            continue;
        }
        AddOutside(src, s.box, in, p, true);
        AddOutside(src, l.box, in, q, false);
        stable.push_back({in, p, q});
    }
    for (size_t q = 0; q < last_shown_.size(); ++q)
        if (!matched[q]) src.push_back({last_shown_[q].box, q, false});
    std::erase_if(src, [](const Source& s) { return s.a.Empty(); });
    if (src.empty()) return;
    if (stable.size() > kStables) {
        std::nth_element(stable.begin(), stable.begin() + kStables, stable.end(),
                         [](const Stable& a, const Stable& b) { return a.in.Size() > b.in.Size(); });
        stable.resize(kStables);
    }

    // Tiles a source touches are redrawn but for those wholly inside a stable
    // inside drawn over it, in the frame the source belongs to.
    const int gw = (w_ + kTile - 1) / kTile, gh = (h_ + kTile - 1) / kTile;
    struct Cut {
        int x0, y0, x1, y1;  // tiles, inclusive
        size_t now, last;
    };
    std::vector<Cut> cuts;
    for (const Stable& s : stable) {
        const Cut c{(s.in.x0 + kTile - 1) / kTile, (s.in.y0 + kTile - 1) / kTile,
                    (s.in.x1 >= w_ ? gw : s.in.x1 / kTile) - 1, (s.in.y1 >= h_ ? gh : s.in.y1 / kTile) - 1, s.now,
                    s.last};
        if (c.x0 <= c.x1 && c.y0 <= c.y1) cuts.push_back(c);
    }
    tiles_.assign(static_cast<size_t>(gw) * gh, 0);
    std::vector<const Cut*> over;
    std::vector<std::pair<int, int>> spans, rest;
    for (const Source& s : src) {
        const Area a = Intersect(s.a, all);
        if (a.Empty()) continue;
        const int tx0 = a.x0 / kTile, tx1 = (a.x1 - 1) / kTile, ty0 = a.y0 / kTile, ty1 = (a.y1 - 1) / kTile;
        over.clear();
        for (const Cut& c : cuts)
            if ((s.now ? c.now : c.last) > s.at && c.x0 <= tx1 && tx0 <= c.x1 && c.y0 <= ty1 && ty0 <= c.y1)
                over.push_back(&c);
        for (int ty = ty0; ty <= ty1; ++ty) {
            spans.assign(1, {tx0, tx1});
            for (const Cut* c : over) {
                if (ty < c->y0 || ty > c->y1) continue;
                rest.clear();
                for (const auto& [x0, x1] : spans) {
                    if (c->x1 < x0 || x1 < c->x0) {
                        rest.push_back({x0, x1});
                        continue;
                    }
                    if (x0 < c->x0) rest.push_back({x0, c->x0 - 1});
                    if (c->x1 < x1) rest.push_back({c->x1 + 1, x1});
                }
                spans.swap(rest);
                if (spans.empty()) break;
            }
            char* row = tiles_.data() + static_cast<size_t>(ty) * gw;
            for (const auto& [x0, x1] : spans) std::fill(row + x0, row + x1 + 1, 1);
        }
    }
    // The marked tiles as rectangles: runs along each row, a run below one
    // of the same span adding to it.
    struct Run {
        int x0, x1, y0, y1;  // tiles, inclusive
    };
    std::vector<Run> open, next, done;
    for (int ty = 0; ty < gh; ++ty) {
        const char* row = tiles_.data() + static_cast<size_t>(ty) * gw;
        next.clear();
        for (int tx = 0; tx < gw;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int x0 = tx;
            while (tx < gw && row[tx]) ++tx;
            auto o = std::find_if(open.begin(), open.end(), [&](const Run& r) { return r.x0 == x0 && r.x1 == tx - 1; });
            if (o != open.end()) {
                next.push_back({x0, tx - 1, o->y0, ty});
                open.erase(o);
            } else {
                next.push_back({x0, tx - 1, ty, ty});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    for (const Run& r : done)
        out.push_back(Intersect({r.x0 * kTile, r.y0 * kTile, (r.x1 + 1) * kTile, (r.y1 + 1) * kTile}, all));
    if (out.size() > kTileAreas) {
        Area u = out[0];
        for (const Area& a : out) u = Join(u, a);
        out.assign(1, u);
    }
    // Past a few, the pair whose join adds least becomes one.
    while (out.size() > kAreas) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                const int64_t added = Join(out[i], out[j]).Size() - out[i].Size() - out[j].Size();
                if (added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = Join(out[bi], out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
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
