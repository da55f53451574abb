// The texture painter's masks and the blur behind a full-screen menu.
#include "engine/sdl/TexturePainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/sdl/TexturePainterShared.h"

namespace engine::sdl {

using namespace texture_painter;

// Makes and keeps the pictures that cut masked items, and the small blurred copy of the frame. A
// masked run looks its mask set up by a hash of everything that shapes the picture, draws its
// items on a scratch texture, cuts them there and lays the result on the frame. With custom blend
// factors one coverage picture serves both mask directions; without them a second, complementary
// picture is needed. All of this shares the renderer's one render target, so each step sets its
// own before drawing.
TexturePainter::MaskTex& TexturePainter::Masks(const CameraList& cl, int set) {
    Hasher h;
    h.Pod(w_);
    h.Pod(h_);
    h.Mat(cl.view);
    const std::vector<int>& members = cl.list.maskSets[static_cast<size_t>(set)];
    Bounds bb;
    for (int k : members) {
        const MaskItem& m = cl.list.masks[static_cast<size_t>(k)];
        h.Pod(m.def);
        h.Mat(m.world);
        const float r[4] = {m.x0, m.y0, m.x1, m.y1};
        h.Bytes(r, sizeof r);
        const Affine s = cl.view * m.world;
        bb.Add(s, m.x0, m.y0, m.x1, m.y1);
    }
    // A picture whose textures were never made doesn't count as a hit; the complement is asked for
    // only where the two-picture cut uses it.
    for (MaskTex& mt : masks_)
        if (mt.key == h.h && mt.in && (mt.out || custom_)) {
            mt.used = frame_;
            return mt;
        }
    // A mask that moves makes a new picture each frame: the least recently
    // used one is drawn over.
    MaskTex* slot = nullptr;
    // Pictures used in this frame are not taken over, so a frame with many mask sets can grow the
    // list past the limit. Growing it may move the entries: a reference returned earlier is not to
    // be kept across another call.
    if (masks_.size() >= kMaskPictures) {
        for (MaskTex& m : masks_)
            if (m.used < frame_ && (!slot || m.used < slot->used)) slot = &m;
    }
    if (!slot) {
        masks_.push_back({});
        slot = &masks_.back();
    }
    ++stats_.masks;
    MaskTex& mt = *slot;
    mt.key = h.h;
    mt.used = frame_;
    // Empty or non-finite bounds leave the size at zero: a run shown inside the masks then draws
    // nothing, while one shown outside them still covers the canvas.
    mt.w = mt.h = 0;
    if (bb.lx <= bb.hx && std::isfinite(bb.lx) && std::isfinite(bb.hx) && std::isfinite(bb.ly) && std::isfinite(bb.hy)) {
        // One more pixel a side keeps the soft edges: bounds from 10.4 to 50.2 give 9 to 52, a
        // width of 43.
        const int x0 = std::clamp(static_cast<int>(std::floor(bb.lx)) - 1, 0, w_), x1 = std::clamp(static_cast<int>(std::ceil(bb.hx)) + 1, 0, w_);
        const int y0 = std::clamp(static_cast<int>(std::floor(bb.ly)) - 1, 0, h_), y1 = std::clamp(static_cast<int>(std::ceil(bb.hy)) + 1, 0, h_);
        mt.x = x0;
        mt.y = y0;
        mt.w = x1 - x0;
        mt.h = y1 - y0;
    }
    if (!EnsureTarget(mt.in, w_, h_) || (!custom_ && !EnsureTarget(mt.out, w_, h_))) {
        // Key 0 marks the failure, which the callers test before using the textures.
        mt.key = 0;
        return mt;
    }
    for (int pass = 0; pass < (custom_ ? 1 : 2); ++pass) {
        const bool in = pass == 0;
        if (custom_) {
            // Coverage as alpha; the cut takes it or its complement.
            SDL_SetRenderTarget(R(), mt.in);
            SDL_SetRenderDrawColor(ren_, 255, 255, 255, 0);
            SDL_RenderClear(ren_);
            for (int k : members) {
                const MaskItem& m = cl.list.masks[static_cast<size_t>(k)];
                DrawShape(cl.view * m.world, m.def->shape, m.x0, m.y0, m.x1, m.y1, Color{1, 1, 1, 1});
            }
            continue;
        }
        SDL_SetRenderTarget(R(), in ? mt.in : mt.out);
        const Uint8 bg = in ? 0 : 255;
        SDL_SetRenderDrawColor(ren_, bg, bg, bg, 255);
        SDL_RenderClear(ren_);
        const Color ink = in ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
        for (int k : members) {
            const MaskItem& m = cl.list.masks[static_cast<size_t>(k)];
            DrawShape(cl.view * m.world, m.def->shape, m.x0, m.y0, m.x1, m.y1, ink);
        }
    }
    SetTarget(target_);
    return mt;
}

// Items cut by the same masks: drawn over a copy of the frame, the copy kept
// where the masks let it show and the frame elsewhere.
void TexturePainter::DrawMaskedRun(const CameraList& cl, size_t from, size_t to) {
    // The first item speaks for the whole run, so the range must not be empty and its items must
    // share mask set and direction.
    const engine::DrawItem& first = cl.list.items[from];
    const bool inside = first.mask == MaskInteraction::VisibleInsideMask;
    if (targets_ && custom_ && EnsureTarget(scratch_, w_, h_)) {
        // The run drawn on a clear picture, cut there and laid over the frame.
        ++stats_.runs;
        MaskTex& mt = Masks(cl, first.maskSet);
        if (!mt.in || mt.key == 0) return;
        const SDL_Rect r = Within(inside ? SDL_Rect{mt.x, mt.y, mt.w, mt.h} : SDL_Rect{0, 0, w_, h_});
        if (r.w <= 0 || r.h <= 0) return;
        // R() first draws the quads still queued, which would otherwise land in the new target.
        SDL_SetRenderTarget(R(), scratch_);
        // Without blending the clear colour replaces what an earlier run left in the scratch;
        // blended at alpha 0 it would change nothing.
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren_, 0, 0, 0, 0);
        SDL_RenderFillRect(R(), &r);
        SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
        for (size_t i = from; i < to; ++i)
            if (Needed(cl, i)) DrawItem(cl, cl.list.items[i]);
        SDL_SetTextureBlendMode(mt.in, static_cast<SDL_BlendMode>(inside ? keep_in_ : keep_out_));
        SDL_RenderCopy(R(), mt.in, &r, &r);
        SetTarget(target_);
        SDL_SetTextureBlendMode(scratch_, static_cast<SDL_BlendMode>(over_));
        SDL_RenderCopy(R(), scratch_, &r, &r);
        return;
    }
    // This way of cutting reads the frame back as a texture, so it needs the frame to be in
    // frame_tex_; otherwise the items are drawn uncut.
    if (!targets_ || target_ != frame_tex_ || !frame_tex_ || !EnsureTarget(scratch_, w_, h_)) {
        for (size_t i = from; i < to; ++i)
            if (Needed(cl, i)) DrawItem(cl, cl.list.items[i]);
        return;
    }
    ++stats_.runs;
    MaskTex& mt = Masks(cl, first.maskSet);
    if (!mt.in || !mt.out || mt.key == 0) return;
    SDL_Rect r = Within(inside ? SDL_Rect{mt.x, mt.y, mt.w, mt.h} : SDL_Rect{0, 0, w_, h_});
    if (r.w <= 0 || r.h <= 0) return;  // nothing of them shows
    SDL_SetRenderTarget(R(), scratch_);
    SDL_SetTextureBlendMode(frame_tex_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(R(), frame_tex_, &r, &r);
    for (size_t i = from; i < to; ++i)
        if (Needed(cl, i)) DrawItem(cl, cl.list.items[i]);
    // Both pictures are multiplied by complementary weights and then added. At a quarter coverage,
    // an item of 100 over a frame of 200 gives about 25 + 150 = 175. The frame is darkened only
    // after its copy was taken.
    SDL_Texture* keep = inside ? mt.in : mt.out;
    SDL_Texture* cut = inside ? mt.out : mt.in;
    SDL_SetTextureBlendMode(keep, SDL_BLENDMODE_MOD);
    SDL_RenderCopy(R(), keep, &r, &r);
    SetTarget(frame_tex_);
    SDL_SetTextureBlendMode(cut, SDL_BLENDMODE_MOD);
    SDL_RenderCopy(R(), cut, &r, &r);
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(R(), scratch_, &r, &r);
}

// Expects the frame drawn so far in frame_tex_. It leaves one of the small textures as the render
// target, so the caller must set its own again before drawing on.
bool TexturePainter::MakeBlur() {
    if (!targets_ || !EnsureTarget(frame_tex_, w_, h_)) return false;
    // The frame so far, scaled down by halves (each a 2 x 2 average) to the
    // blur's size, read back, blurred there and kept.
    int sw = w_, sh = h_;
    halves_.resize(3, nullptr);
    SDL_Texture* src = frame_tex_;
    for (int k = 0; k < 3; ++k) {
        // Rounding up keeps odd sizes from reaching zero: 1080 goes to 540, 270, 135, and 5 to 3,
        // 2, 1.
        sw = (sw + 1) / 2;
        sh = (sh + 1) / 2;
        if (!EnsureTarget(halves_[k], sw, sh)) return false;
        SDL_SetTextureScaleMode(src, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(R(), halves_[k]);
        SDL_RenderCopy(R(), src, nullptr, nullptr);
        src = halves_[k];
    }
    std::vector<uint32_t> px(static_cast<size_t>(sw) * sh);
    // Reads the target the loop left set, the smallest step.
    if (SDL_RenderReadPixels(R(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), sw * 4) != 0) return false;
    std::vector<float> rgb(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        rgb[i * 3] = static_cast<float>((px[i] >> 16) & 0xFF);
        rgb[i * 3 + 1] = static_cast<float>((px[i] >> 8) & 0xFF);
        rgb[i * 3 + 2] = static_cast<float>(px[i] & 0xFF);
    }
    BlurSmall(rgb, sw, sh);
    for (size_t i = 0; i < px.size(); ++i) {
        // Adding a half rounds to nearest, as the cast cuts off the fraction: 99.6 becomes 100.
        auto ch = [&](int c) { return static_cast<uint32_t>(std::clamp(rgb[i * 3 + c] + 0.5f, 0.0f, 255.0f)); };
        px[i] = 0xFF000000u | (ch(0) << 16) | (ch(1) << 8) | ch(2);
    }
    int bw = 0, bh = 0;
    if (blur_) SDL_QueryTexture(blur_, nullptr, nullptr, &bw, &bh);
    if (!blur_ || bw != sw || bh != sh) {
        if (blur_) SDL_DestroyTexture(blur_);
        blur_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sw, sh);
        if (!blur_) return false;
        SDL_SetTextureScaleMode(blur_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(blur_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(blur_, nullptr, px.data(), sw * 4);
    ++stats_.blurs;
    return true;
}

}  // namespace engine::sdl
