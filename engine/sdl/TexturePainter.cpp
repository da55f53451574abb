#include "engine/sdl/TexturePainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/TextMeasure.h"
#include "engine/sdl/Raster.h"
#include "engine/sdl/TexturePainterShared.h"

namespace engine::sdl {

using namespace texture_painter;

TexturePainter::TexturePainter(SDL_Renderer* renderer) : ren_(renderer) {}

TexturePainter::~TexturePainter() { Clear(); }

bool TexturePainter::Init(std::string& error) {
    if (!text_.Init(error)) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(ren_, &info) == 0) {
        targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (info.max_texture_width > 0) max_tex_ = std::min(max_tex_, info.max_texture_width);
        if (info.max_texture_height > 0) max_tex_ = std::min(max_tex_, info.max_texture_height);
    }
    if (!targets_) Log::Warning("window: the renderer cannot draw into textures; masks and blur are left out");
    // Cutting by the masks' coverage and laying premultiplied pictures over,
    // where the renderer has blend factors of its own (not the software one).
    keep_in_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    keep_out_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                           SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                           SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    over_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                       SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    custom_ = false;
    if (targets_ && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        if (SDL_Texture* t = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1)) {
            custom_ = SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(keep_in_)) == 0 &&
                      SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(keep_out_)) == 0 &&
                      SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(over_)) == 0;
            SDL_DestroyTexture(t);
        }
    }
    return true;
}

void TexturePainter::Clear() {
    auto drop = [](SDL_Texture*& t) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    };
    batch_v_.clear();
    batch_i_.clear();
    for (auto& [k, t] : shapes_)
        if (!t.atlas) drop(t.tex);
    for (auto& [k, t] : texts_)
        if (!t.atlas) drop(t.tex);
    drop(atlas_);
    shelves_.clear();
    atlas_reset_ = -1;
    shapes_.clear();
    texts_.clear();
    bytes_ = 0;
    for (MaskTex& m : masks_) {
        drop(m.in);
        drop(m.out);
    }
    masks_.clear();
    drop(frame_tex_);
    drop(scratch_);
    drop(blur_);
    for (SDL_Texture*& t : halves_) drop(t);
    halves_.clear();
    blur_key_ = 0;
    last_key_ = 0;
    kept_ = false;
    probe_ = Probe::Unknown;
    marks_ = 0;
    last_shown_.clear();
    last_at_.clear();
    last_id_.clear();
}

void TexturePainter::Age() {
    // Past the budget, whatever the last frame did not use goes at once.
    const bool full = bytes_ > kMaxBytes;
    if (frame_ % 60 != 0 && !full) return;
    auto old = [&](int64_t used) { return used < (full ? frame_ - 1 : frame_ - kKeepFrames); };
    for (auto* map : {&shapes_, &texts_})
        std::erase_if(*map, [&](auto& e) {
            if (!old(e.second.used)) return false;
            if (e.second.atlas) return true;
            bytes_ -= static_cast<int64_t>(e.second.w) * e.second.h * 4;
            SDL_DestroyTexture(e.second.tex);
            return true;
        });
    std::erase_if(masks_, [&](MaskTex& m) {
        if (!old(m.used)) return false;
        if (m.in) SDL_DestroyTexture(m.in);
        if (m.out) SDL_DestroyTexture(m.out);
        return true;
    });
}

bool TexturePainter::EnsureTarget(SDL_Texture*& t, int w, int h, bool* made) {
    if (made) *made = false;
    if (t) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return true;
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    t = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        Log::Warning(std::string("window: no drawing texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    if (made) *made = true;
    return true;
}

// A new target forgets the clip: the kept frame gets back the part being redrawn.
void TexturePainter::SetTarget(SDL_Texture* t) {
    SDL_SetRenderTarget(R(), t);
    if (t == target_ && clipping_) {
        const SDL_Rect r{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
        SDL_RenderSetClipRect(R(), &r);
    }
}

// once: each change of either costs the renderer much more than a quad.
void TexturePainter::Queue(SDL_Texture* tex, int mode, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    if (!batch_v_.empty() && (tex != batch_tex_ || mode != batch_mode_)) Flush();
    batch_tex_ = tex;
    batch_mode_ = mode;
    const int base = static_cast<int>(batch_v_.size());
    batch_v_.insert(batch_v_.end(), v, v + nv);
    for (int k = 0; k < ni; ++k) batch_i_.push_back(base + idx[k]);
    if (!custom_) Flush();
}

void TexturePainter::Flush() {
    if (batch_v_.empty()) return;
    SDL_BlendMode was = SDL_BLENDMODE_BLEND;
    if (!batch_tex_) {
        SDL_GetRenderDrawBlendMode(ren_, &was);
        SDL_SetRenderDrawBlendMode(ren_, static_cast<SDL_BlendMode>(batch_mode_));
    }
    SDL_RenderGeometry(ren_, batch_tex_, batch_v_.data(), static_cast<int>(batch_v_.size()), batch_i_.data(),
                       static_cast<int>(batch_i_.size()));
    if (!batch_tex_) SDL_SetRenderDrawBlendMode(ren_, was);
    batch_v_.clear();
    batch_i_.clear();
}

// A plain quad, corners in turn. An upright one leaves out what the solid
// insides of opaque rectangles drawn after it cover there: they replace those
// pixels whole. The cuts lie on whole pixels, between pixel centres, so the
// pieces cover the same pixels as the quad but for those.
void TexturePainter::QueuePlain(const SDL_Vertex (&q)[4], int mode) {
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    const bool upright = (q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x &&
                          q[2].position.y == q[3].position.y && q[3].position.x == q[0].position.x) ||
                         (q[0].position.x == q[1].position.x && q[1].position.y == q[2].position.y &&
                          q[2].position.x == q[3].position.x && q[3].position.y == q[0].position.y);
    // SDL's software renderer leaves seams between triangles that share an
    // edge; the others fill such pieces without a gap.
    if (!custom_ || !plain_item_ || !upright || overs_.empty()) {
        Queue(nullptr, mode, q, 4, quad, 6);
        return;
    }
    std::vector<Piece>& pieces = plain_pieces_;
    pieces.assign(1, Piece{std::min(q[0].position.x, q[2].position.x), std::min(q[0].position.y, q[2].position.y),
                           std::max(q[0].position.x, q[2].position.x), std::max(q[0].position.y, q[2].position.y)});
    for (const Over& o : overs_) {
        if (o.c < plain_c_ || (o.c == plain_c_ && o.i <= plain_i_)) continue;
        const float ox0 = static_cast<float>(o.inside.x0), oy0 = static_cast<float>(o.inside.y0);
        const float ox1 = static_cast<float>(o.inside.x1), oy1 = static_cast<float>(o.inside.y1);
        const size_t n = pieces.size();
        for (size_t k = 0; k < n; ++k) {
            const Piece p = pieces[k];
            if (!(p.x0 < ox1 && ox0 < p.x1 && p.y0 < oy1 && oy0 < p.y1)) continue;
            // What is left of it around the cover: above, below, then beside.
            const float my0 = std::max(p.y0, oy0), my1 = std::min(p.y1, oy1);
            pieces[k].x1 = pieces[k].x0;
            if (p.y0 < oy0) pieces.push_back({p.x0, p.y0, p.x1, oy0});
            if (oy1 < p.y1) pieces.push_back({p.x0, oy1, p.x1, p.y1});
            if (p.x0 < ox0) pieces.push_back({p.x0, my0, ox0, my1});
            if (ox1 < p.x1) pieces.push_back({ox1, my0, p.x1, my1});
        }
        std::erase_if(pieces, [](const Piece& p) { return !(p.x1 > p.x0) || !(p.y1 > p.y0); });
        if (pieces.size() > 16) break;  // enough: the rest is drawn over
    }
    for (const Piece& p : pieces) {
        SDL_Vertex v[4] = {q[0], q[0], q[0], q[0]};
        v[0].position = {p.x0, p.y0};
        v[1].position = {p.x1, p.y0};
        v[2].position = {p.x1, p.y1};
        v[3].position = {p.x0, p.y1};
        Queue(nullptr, mode, v, 4, quad, 6);
    }
}

SDL_Renderer* TexturePainter::R() {
    Flush();
    return ren_;
}

void TexturePainter::DrawShape(const Affine& m, SpriteShape shape, float x0, float y0, float x1, float y1, Color c) {
    if (!(c.a > 0.0f)) return;
    const float W = std::abs(x1 - x0), H = std::abs(y1 - y0);
    if (!(W > 0) || !(H > 0)) return;
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);  // pixels per local unit
    const float pw = W * sx, ph = H * sy;
    if (!std::isfinite(pw) || !std::isfinite(ph) || pw <= 0 || ph <= 0) return;
    const SDL_Color col = Sdl(c);
    Tex* t = nullptr;
    auto vertex = [&](float lx, float ly, float u, float v) {
        const Vec3 p = m.Apply({lx, ly, 0});
        SDL_Vertex vx;
        vx.position = {p.x, p.y};
        vx.color = col;
        vx.tex_coord = {t->u0 + u * t->us, t->v0 + v * t->vs};
        return vx;
    };
    // The pixels of a quad's bounds that are being redrawn.
    auto redrawn = [&](const SDL_Vertex& a, const SDL_Vertex& b) {
        const float lx = std::max(std::min(a.position.x, b.position.x), static_cast<float>(clip_.x0));
        const float hx = std::min(std::max(a.position.x, b.position.x), static_cast<float>(clip_.x1));
        const float ly = std::max(std::min(a.position.y, b.position.y), static_cast<float>(clip_.y0));
        const float hy = std::min(std::max(a.position.y, b.position.y), static_cast<float>(clip_.y1));
        return std::max(0.0f, hx - lx) * std::max(0.0f, hy - ly);
    };
    const float cx0 = static_cast<float>(clip_.x0), cy0 = static_cast<float>(clip_.y0);
    const float cx1 = static_cast<float>(clip_.x1), cy1 = static_cast<float>(clip_.y1);
    int wi = 0, hi = 0;
    t = ShapeTextureFor(shape, pw, ph, wi, hi);
    if (!t) return;
    if (RampedBox(shape, pw, ph)) {
        // Nine quads over a 4 x 4 texture clear at its rim: each edge ramps
        // over one pixel, as the exact coverage of a box does, at any size.
        const float ex = (x1 >= x0 ? 0.5f : -0.5f) / sx, ey = (y1 >= y0 ? 0.5f : -0.5f) / sy;
        const float xs[4] = {x0 - ex, x0 + ex, x1 - ex, x1 + ex};
        const float ys[4] = {y1 + ey, y1 - ey, y0 + ey, y0 - ey};  // top to bottom of the texture
        const float uv[4] = {0.125f, 0.375f, 0.625f, 0.875f};
        SDL_Vertex v[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) v[j * 4 + i] = vertex(xs[i], ys[j], uv[i], uv[j]);
        // A large inside is a plain quad, written without blending when
        // opaque, which costs less per pixel and gives the same pixels. On
        // the software renderer, whose quads are not batched, every opaque
        // inside is.
        const bool opaque = col.a == 255;
        const bool plain = custom_ ? redrawn(v[5], v[10]) >= kPlainPixels : opaque;
        int idx[54];
        int n = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (plain && i == 1 && j == 1) continue;
                const int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
                for (int k : {a, b, e, a, e, d}) idx[n++] = k;
            }
        stats_.fill += Fill(v, 16, w_, h_, cx0, cy0, cx1, cy1);
        Queue(t->tex, SDL_BLENDMODE_BLEND, v, 16, idx, n);
        if (plain) {
            const SDL_Vertex inside[4] = {v[5], v[6], v[10], v[9]};
            QueuePlain(inside, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        return;
    }
    // Texture pixels to local units: the shape fills the inside of the border.
    const float ux = (x1 - x0) / static_cast<float>(wi), uy = (y1 - y0) / static_cast<float>(hi);
    const float lx0 = x0 - ux, lx1 = x1 + ux, ly0 = y1 + uy, ly1 = y0 - uy;
    // Four triangles about the centre: SDL's software renderer takes a pair
    // for a rectangle copy, which loses a stretch across a turn.
    SDL_Vertex v[5] = {vertex(lx0, ly0, 0, 0), vertex(lx1, ly0, 1, 0), vertex(lx1, ly1, 1, 1), vertex(lx0, ly1, 0, 1),
                       vertex((lx0 + lx1) * 0.5f, (ly0 + ly1) * 0.5f, 0.5f, 0.5f)};
    stats_.fill += Fill(v, 5, w_, h_, cx0, cy0, cx1, cy1);
    // A large solid inside is filled without the texture: the rim around it
    // as eight textured quads, the inside as one plain quad.
    const float tw = static_cast<float>(t->w), th = static_cast<float>(t->h);
    const float ui0 = (static_cast<float>(t->i0) + 0.5f) / tw, ui1 = (static_cast<float>(t->i1) + 0.5f) / tw;
    const float vj0 = (static_cast<float>(t->j0) + 0.5f) / th, vj1 = (static_cast<float>(t->j1) + 0.5f) / th;
    if (custom_ && t->i1 > t->i0 && t->j1 > t->j0) {
        const float us[4] = {0, ui0, ui1, 1}, vs[4] = {0, vj0, vj1, 1};
        SDL_Vertex g[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                g[j * 4 + i] = vertex(lx0 + (lx1 - lx0) * us[i], ly0 + (ly1 - ly0) * vs[j], us[i], vs[j]);
        if (redrawn(g[5], g[10]) >= kPlainPixels && !t->bands.empty()) {
            // Band by band: the solid columns plain, textured either side.
            // The parts do not overlap, so all textured ones go first, in one
            // batch, and then the plain ones.
            auto bandCorners = [&](const SolidBand& b, SDL_Vertex (&q)[8]) {
                const float va = b.r0 == 0 ? 0.0f : (static_cast<float>(b.r0) + 0.5f) / th;
                const float vb = b.r1 == t->h - 1 ? 1.0f : (static_cast<float>(b.r1) + 0.5f) / th;
                const bool solid = b.i1 > b.i0;
                const float bu[4] = {0, solid ? (static_cast<float>(b.i0) + 0.5f) / tw : 0,
                                     solid ? (static_cast<float>(b.i1) + 0.5f) / tw : 1, 1};
                for (int i = 0; i < 4; ++i) {
                    q[i] = vertex(lx0 + (lx1 - lx0) * bu[i], ly0 + (ly1 - ly0) * va, bu[i], va);
                    q[4 + i] = vertex(lx0 + (lx1 - lx0) * bu[i], ly0 + (ly1 - ly0) * vb, bu[i], vb);
                }
                return solid;
            };
            SDL_Vertex q[8];
            for (const SolidBand& b : t->bands) {
                static const int whole[6] = {0, 3, 7, 0, 7, 4}, sides[12] = {0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6};
                if (bandCorners(b, q)) Queue(t->tex, SDL_BLENDMODE_BLEND, q, 8, sides, 12);
                else Queue(t->tex, SDL_BLENDMODE_BLEND, q, 8, whole, 6);
            }
            for (const SolidBand& b : t->bands) {
                if (!bandCorners(b, q)) continue;
                const SDL_Vertex inside[4] = {q[1], q[2], q[6], q[5]};
                QueuePlain(inside, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            }
            return;
        }
        if (redrawn(g[5], g[10]) >= kPlainPixels) {
            int idx[48];
            int n = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    if (i == 1 && j == 1) continue;
                    const int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
                    for (int k : {a, b, e, a, e, d}) idx[n++] = k;
                }
            Queue(t->tex, SDL_BLENDMODE_BLEND, g, 16, idx, n);
            const SDL_Vertex inside[4] = {g[5], g[6], g[10], g[9]};
            QueuePlain(inside, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            return;
        }
    }
    Queue(t->tex, SDL_BLENDMODE_BLEND, v, 5, kFan, 12);
}

void TexturePainter::DrawImage(Tex& t, const Affine& toScreen, Color c) {
    if (!(c.a > 0.0f)) return;
    Affine m = toScreen;
    if (std::abs(m.a - 1.0f) < 0.03f && std::abs(m.d - 1.0f) < 0.03f && std::abs(m.b) < 1e-3f && std::abs(m.c) < 1e-3f) {
        // Upright at about its own size: pixel for pixel at a whole offset.
        m.a = m.d = 1;
        m.b = m.c = 0;
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    const SDL_Color col = Sdl(c);
    const float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
    auto vertex = [&](float x, float y, float u, float v) {
        const Vec3 p = m.Apply({x, y, 0});
        SDL_Vertex vx;
        vx.position = {p.x, p.y};
        vx.color = col;
        vx.tex_coord = {t.u0 + u * t.us, t.v0 + v * t.vs};
        return vx;
    };
    SDL_Vertex v[5] = {vertex(0, 0, 0, 0), vertex(w, 0, 1, 0), vertex(w, h, 1, 1), vertex(0, h, 0, 1),
                       vertex(w * 0.5f, h * 0.5f, 0.5f, 0.5f)};
    stats_.fill += Fill(v, 5, w_, h_, static_cast<float>(clip_.x0), static_cast<float>(clip_.y0),
                        static_cast<float>(clip_.x1), static_cast<float>(clip_.y1));
    Queue(t.tex, SDL_BLENDMODE_BLEND, v, 5, kFan, 12);
}

void TexturePainter::DrawItem(const CameraList& cl, const engine::DrawItem& it) {
    ++stats_.drawn;
    if (it.kind == engine::DrawItem::Kind::Sprite) {
        DrawShape(cl.view * it.world, it.def->shape, it.x0, it.y0, it.x1, it.y1, it.color);
        Painter::TextPiece label;
        if (text_.LabelPiece(cl.view, it, w_, h_, label))
            if (Tex* t = TextTexture(*label.image)) DrawImage(*t, label.toScreen, label.color);
        return;
    }
    text_.TextPieces(cl.view, it, pieces_);
    for (const Painter::TextPiece& p : pieces_)
        if (Tex* t = TextTexture(*p.image)) DrawImage(*t, p.toScreen, p.color);
}
bool TexturePainter::Paint(int w, int h, bool force) {
    ++frame_;
    text_.Age();
    Age();
    const int blurs = stats_.blurs, made = stats_.masks;
    stats_ = Stats{};
    stats_.blurs = blurs;
    stats_.masks = made;
    if (w != w_ || h != h_) {
        w_ = w;
        h_ = h;
        blur_key_ = 0;
        if (probe_ != Probe::Lost) probe_ = Probe::Unknown;
        marks_ = 0;
        force = true;
    }
    std::vector<Camera*> all = DrawingCameras();
    const Color background = all.empty() ? Color{0, 0, 0, 1} : all[0]->backgroundColor;
    std::vector<Camera*> cams;
    for (Camera* c : all)
        if (c->orthographicSize > 0) cams.push_back(c);
    if (lists_.size() < cams.size()) lists_.resize(cams.size());
    culls_.resize(cams.size());
    requests_.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        CameraList& cl = lists_[i];
        cl.cam = cams[i];
        cl.view = Painter::View(*cams[i], w, h);
        cl.from = 0;
        culls_[i] = ViewCull{cl.view, static_cast<float>(w), static_cast<float>(h)};
        requests_[i] = DrawRequest{&cl.list, cams[i]->cullingMask, &culls_[i]};
    }
    BuildDrawLists(requests_);
    // The top-most opaque item over the whole canvas: nothing under it shows.
    size_t first_cam = 0;
    bool covered = false;
    for (size_t c = cams.size(); c-- > 0 && !covered;) {
        const CameraList& cl = lists_[c];
        for (size_t i = cl.list.items.size(); i-- > 0;) {
            const engine::DrawItem& it = cl.list.items[i];
            if (it.kind != engine::DrawItem::Kind::Sprite || it.def->shape != SpriteShape::Rect ||
                it.mask != MaskInteraction::None || !(it.color.a >= 0.999f))
                continue;
            const Affine m = cl.view * it.world;
            if (!Upright(m)) continue;
            const float ax = m.a * it.x0 + m.tx, bx = m.a * it.x1 + m.tx, ay = m.d * it.y0 + m.ty, by = m.d * it.y1 + m.ty;
            if (std::min(ax, bx) <= 0 && std::max(ax, bx) >= static_cast<float>(w) && std::min(ay, by) <= 0 &&
                std::max(ay, by) >= static_cast<float>(h)) {
                first_cam = c;
                lists_[c].from = i;
                covered = true;
                break;
            }
        }
    }
    for (size_t c = 0; c < first_cam; ++c) lists_[c].from = lists_[c].list.items.size();
    for (size_t c = 0; c < cams.size(); ++c) stats_.skipped += static_cast<int>(lists_[c].from);
    // The blur of the main camera, unless it is covered.
    size_t blur_cam = cams.size();
    Camera* main = Camera::main();
    if (targets_ && main && main->blur)
        for (size_t c = first_cam; c < cams.size(); ++c)
            if (cams[c] == main) blur_cam = c;
    // Sprites wholly under an opaque upright rectangle drawn later are left
    // out too: a few of the largest such rectangles, top down.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> occluders;
    constexpr size_t kOccluders = 12;
    for (size_t c = cams.size(); c-- > first_cam;) {
        CameraList& cl = lists_[c];
        cl.hidden.assign(cl.list.items.size(), 0);
        // What is blurred is blurred whole, covered or not.
        if (c == blur_cam) occluders.clear();
        for (size_t i = cl.list.items.size(); i-- > cl.from;) {
            const engine::DrawItem& it = cl.list.items[i];
            if (it.kind != engine::DrawItem::Kind::Sprite) continue;
            const Affine m = cl.view * it.world;
            Bounds bb;
            bb.Add(m, it.x0, it.y0, it.x1, it.y1);
            bool under = false;
            for (const Box& b : occluders)
                if (bb.lx >= b.x0 && bb.hx <= b.x1 && bb.ly >= b.y0 && bb.hy <= b.y1) {
                    under = true;
                    break;
                }
            if (under) {
                cl.hidden[i] = 1;
                ++stats_.skipped;
                continue;
            }
            if (it.def->shape != SpriteShape::Rect || it.mask != MaskInteraction::None || !(it.color.a >= 0.999f) ||
                !Upright(m))
                continue;
            // Its edges are soft for a pixel.
            const Box box{bb.lx + 1, bb.ly + 1, bb.hx - 1, bb.hy - 1};
            const float area = (box.x1 - box.x0) * (box.y1 - box.y0);
            if (!(box.x1 - box.x0 >= 16 && box.y1 - box.y0 >= 16)) continue;
            if (occluders.size() < kOccluders) {
                occluders.push_back(box);
            } else {
                auto smallest = std::min_element(occluders.begin(), occluders.end(), [](const Box& a, const Box& b) {
                    return (a.x1 - a.x0) * (a.y1 - a.y0) < (b.x1 - b.x0) * (b.y1 - b.y0);
                });
                if ((smallest->x1 - smallest->x0) * (smallest->y1 - smallest->y0) < area) *smallest = box;
            }
        }
    }
    // What each item that shows looks like and where it draws. Items cut by
    // masks depend on the masks and on the run they are drawn in, too.
    for (size_t c = first_cam; c < cams.size(); ++c) {
        CameraList& cl = lists_[c];
        const auto& items = cl.list.items;
        cl.box.assign(items.size(), Area{});
        cl.key.assign(items.size(), 0);
        std::vector<uint64_t> sets(cl.list.maskSets.size(), 0);
        for (size_t k = 0; k < sets.size(); ++k) {
            Hasher hs;
            for (int m : cl.list.maskSets[k]) {
                const MaskItem& mi = cl.list.masks[static_cast<size_t>(m)];
                hs.Pod(mi.def);
                hs.Mat(mi.world);
                const float r[4] = {mi.x0, mi.y0, mi.x1, mi.y1};
                hs.Bytes(r, sizeof r);
            }
            sets[k] = hs.h;
        }
        auto keyOf = [&](size_t i, size_t run, size_t at, size_t len) {
            const engine::DrawItem& it = items[i];
            Hasher hs;
            hs.Mat(cl.view);
            HashItem(hs, it);
            if (len > 0) {
                hs.Pod(sets[static_cast<size_t>(it.maskSet)]);
                hs.Pod(run);
                hs.Pod(at);
                hs.Pod(len);
            }
            // The same item twice in one place: told apart by its turn.
            uint64_t key = hs.h;
            while (!seen_.insert(key).second) key = key * 1099511628211ull + 0x9E3779B97F4A7C15ull;
            cl.key[i] = key;
            auto f = last_at_.find(key);
            cl.box[i] = f != last_at_.end() ? last_shown_[f->second].box : ItemBox(cl, it);
        };
        ForEachRun(items, cl.hidden, cl.from, [&](size_t i, size_t j, bool masked) {
            if (!masked) return keyOf(i, 0, 0, 0);
            for (size_t k = i; k < j; ++k)
                if (!cl.hidden[k]) keyOf(k, i, k - i, j - i);
        });
    }
    seen_.clear();
    Hasher scene;  // what every pixel depends on
    scene.Pod(w);
    scene.Pod(h);
    scene.Col(background);
    scene.Pod(covered);
    scene.Str(TextMeasure::defaultFont());
    // SDL's software renderer stretches a picture cut by the clip a little
    // otherwise than the whole one: there a camera move redraws all of it.
    if (!custom_)
        for (size_t c = first_cam; c < cams.size(); ++c) scene.Mat(lists_[c].view);
    // The blur of what stands behind the top screens: made when a screen
    // opens and kept while the same things stand behind it under the same
    // cameras; their moving about (a breath, a passing car) is not followed.
    Hasher below;
    below.Pod(scene.h);
    const size_t top_from = blur_cam < cams.size() ? blur_cam + 1 : first_cam;
    if (blur_cam < cams.size())
        for (size_t c = first_cam; c <= blur_cam; ++c) {
            const CameraList& cl = lists_[c];
            below.Pod(c);
            below.Mat(cl.view);
            for (size_t i = cl.from; i < cl.list.items.size(); ++i)
                if (!cl.hidden[i]) HashWhat(below, cl.list.items[i]);
        }

    auto drawCam = [&](size_t c, size_t from) {
        const CameraList& cl = lists_[c];
        ++stats_.cameras;
        const auto& items = cl.list.items;
        ForEachRun(items, cl.hidden, from, [&](size_t i, size_t j, bool masked) {
            if (!masked) {
                if (!Needed(cl, i)) return;
                plain_item_ = true;
                plain_c_ = c;
                plain_i_ = i;
                DrawItem(cl, items[i]);
                plain_item_ = false;
                return;
            }
            bool any = false;
            for (size_t k = i; k < j && !any; ++k) any = Needed(cl, k);
            if (any) DrawMaskedRun(cl, i, j);
        });
    };
    const Area whole{0, 0, w, h};
    clip_ = whole;
    clipping_ = false;
    SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
    bool fresh = false;
    if (!targets_ || !EnsureTarget(frame_tex_, w, h, &fresh)) {
        // Nowhere to keep the frame: the whole of it is drawn to the output
        // when anything changed.
        Hasher frame;
        frame.Pod(scene.h);
        for (size_t c = first_cam; c < cams.size(); ++c)
            for (size_t i = lists_[c].from; i < lists_[c].list.items.size(); ++i)
                if (!lists_[c].hidden[i]) {
                    frame.Pod(lists_[c].key[i]);
                    ++stats_.items;
                }
        if (!force && frame.h == last_key_) return false;
        last_key_ = frame.h;
        kept_ = false;
        stats_.drew = true;
        stats_.damage = 1;
        stats_.areas = 1;
        target_ = nullptr;
        SDL_SetRenderTarget(R(), nullptr);
        if (!covered) {
            SDL_SetRenderDrawColor(ren_, To8(background.r), To8(background.g), To8(background.b), 255);
            SDL_RenderClear(ren_);
        }
        for (size_t c = first_cam; c < cams.size(); ++c) drawCam(c, lists_[c].from);
        Flush();
        stats_.shapeTextures = static_cast<int>(shapes_.size());
        return true;
    }
    // Whether the output kept the last frame through the present: then the
    // frame is redrawn there in place, without a copy of the whole of it.
    if (probe_ == Probe::Marked) {
        const uint32_t px = OutputPixel();
        probe_ = px == mark_ ? (++marks_ >= 2 ? Probe::Kept : Probe::Unknown) : Probe::Lost;
        if (probe_ == Probe::Kept) kept_ = false;  // the output's pixels become the frame
    }
    const bool direct = probe_ == Probe::Kept;
    bool full = !kept_ || (fresh && !direct) || scene.h != scene_key_;
    target_ = frame_tex_;
    auto clearArea = [&](const Area& a) {
        const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren_, To8(background.r), To8(background.g), To8(background.b), 255);
        SDL_RenderFillRect(R(), &r);
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
    };
    for (size_t c = first_cam; c < cams.size(); ++c) {
        const CameraList& cl = lists_[c];
        for (size_t i = cl.from; i < cl.list.items.size(); ++i)
            if (!cl.hidden[i]) Prepare(cl, cl.list.items[i]);
    }
    if (blur_cam < cams.size() && (below.h != blur_key_ || !blur_)) {
        // Drawn whole into the kept frame, which is then drawn again whole.
        SetTarget(frame_tex_);
        if (!covered) clearArea(whole);
        for (size_t c = first_cam; c <= blur_cam; ++c) drawCam(c, lists_[c].from);
        blur_key_ = MakeBlur() ? below.h : 0;
        full = true;
    }
    const bool blurred = blur_cam < cams.size() && blur_ && blur_key_ == below.h;
    shown_.clear();
    if (blurred) shown_.push_back({below.h ^ 0xB1B1B1B1B1B1B1B1ull, whole, {}, 0, 0});
    // And the opaque upright rectangles that show, bottom to top, by their solid insides.
    struct Cover {
        size_t c, i;
        Area inside;
    };
    std::vector<Cover> covers;
    for (size_t c = blurred ? top_from : first_cam; c < cams.size(); ++c) {
        const CameraList& cl = lists_[c];
        for (size_t i = cl.from; i < cl.list.items.size(); ++i) {
            if (cl.hidden[i]) continue;
            const Area solid = RectInside(cl, cl.list.items[i]);
            if (!solid.Empty()) covers.push_back({c, i, solid});
            shown_.push_back(ShownItem(cl, i, solid));
            ++stats_.items;
        }
    }
    std::vector<Area> areas;
    Damage(areas, full);
    std::swap(shown_, last_shown_);
    last_at_.clear();
    last_id_.clear();
    for (size_t i = 0; i < last_shown_.size(); ++i) {
        last_at_.emplace(last_shown_[i].key, i);
        if (last_shown_[i].id == 0) continue;
        // One renderer seen twice in a list is not followed.
        auto [at, added] = last_id_.emplace(last_shown_[i].id, i);
        if (!added) at->second = SIZE_MAX;
    }
    scene_key_ = scene.h;
    kept_ = true;
    if (areas.empty() && !force) return false;
    stats_.drew = true;
    stats_.inPlace = direct;
    // Tall rectangles are redrawn in bands, each from the top-most opaque
    // rectangle over all of it: whole screens mostly are bands of ground,
    // soil and panels, each hiding what lies under it.
    {
        std::vector<Area> bands;
        const int band = std::max(64, h / 8);
        for (const Area& a : areas) {
            if (a.y1 - a.y0 <= band + band / 2) {
                bands.push_back(a);
                continue;
            }
            for (int y = a.y0; y < a.y1; y += band) bands.push_back({a.x0, y, a.x1, std::min(a.y1, y + band)});
        }
        areas.swap(bands);
    }
    stats_.areas = static_cast<int>(areas.size());

    target_ = direct ? nullptr : frame_tex_;
    SetTarget(target_);
    for (const Area& a : areas) {
        stats_.damage += static_cast<double>(a.Size()) / static_cast<double>(whole.Size());
        clip_ = a;
        clipping_ = a.x0 > 0 || a.y0 > 0 || a.x1 < w || a.y1 < h;
        const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
        SDL_RenderSetClipRect(R(), clipping_ ? &r : nullptr);
        overs_.clear();
        for (const Cover& k : covers)
            if (k.inside.Meets(a))
                overs_.push_back({k.c, k.i,
                                 Area{std::max(k.inside.x0, a.x0), std::max(k.inside.y0, a.y0),
                                      std::min(k.inside.x1, a.x1), std::min(k.inside.y1, a.y1)}});
        // Nothing under the top-most opaque rectangle over all of it shows.
        const Cover* cover = nullptr;
        for (size_t k = covers.size(); k-- > 0 && !cover;)
            if (covers[k].inside.x0 <= a.x0 && covers[k].inside.y0 <= a.y0 && covers[k].inside.x1 >= a.x1 &&
                covers[k].inside.y1 >= a.y1)
                cover = &covers[k];
        if (cover) {
            for (size_t c = cover->c; c < cams.size(); ++c) drawCam(c, c == cover->c ? cover->i : lists_[c].from);
            continue;
        }
        if (blurred) {
            SDL_RenderCopy(R(), blur_, nullptr, nullptr);
        } else {
            if (!covered) clearArea(a);
            if (blur_cam < cams.size())  // no blur could be made: drawn sharp
                for (size_t c = first_cam; c <= blur_cam; ++c) drawCam(c, lists_[c].from);
        }
        for (size_t c = top_from; c < cams.size(); ++c) drawCam(c, lists_[c].from);
    }
    clip_ = whole;
    clipping_ = false;
    overs_.clear();
    SDL_RenderSetClipRect(R(), nullptr);
    stats_.shapeTextures = static_cast<int>(shapes_.size());
    if (direct) return true;
    target_ = nullptr;
    SDL_SetRenderTarget(R(), nullptr);
    SDL_RenderSetClipRect(R(), nullptr);
    SDL_SetTextureBlendMode(frame_tex_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(R(), frame_tex_, nullptr, nullptr);
    if (custom_ && probe_ == Probe::Unknown) {
        // A mark a shade off in the corner: found there at the next frame, the
        // output keeps its pixels from one frame to the next.
        const uint32_t px = OutputPixel();
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren_, static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8),
                               static_cast<Uint8>((px & 0xFF) ^ 1), 255);
        SDL_RenderDrawPoint(R(), 0, 0);
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
        mark_ = OutputPixel();
        probe_ = mark_ != px ? Probe::Marked : Probe::Lost;
    }
    return true;
}

uint32_t TexturePainter::OutputPixel() {
    uint32_t px = 0;
    const SDL_Rect r{0, 0, 1, 1};
    SDL_SetRenderTarget(R(), nullptr);
    if (SDL_RenderReadPixels(R(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return 0;
    return px & 0xFFFFFFu;
}

void TexturePainter::Forget() { kept_ = false; }

}  // namespace engine::sdl
