#pragma once
// Draws the loaded scenes through their cameras with an SDL renderer: each
// placeholder shape and text image is rasterised once per size into a texture
// and drawn as a textured quad with its transform, colour and alpha. Sprite
// masks go through render targets; the camera blur is made once and kept
// while what it blurs stays the same. Only what shows is drawn: items off the
// canvas are culled, and whatever lies under an opaque item covering the whole
// canvas is skipped. The frame is kept in a texture of its own: a new frame
// redraws only the places where items appeared, went or changed since the
// last one, and is then copied to the output. The picture matches the
// software Painter's.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Render.h"
#include "engine/sdl/Painter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;

namespace engine::sdl {

namespace texture_painter {
// A band of texel rows r0..r1 (inclusive) of a coverage picture and the
// columns i0..i1 solid in all of them about the centre column; none when
// i1 < i0. Neighbouring bands share their edge row.
struct SolidBand {
    int r0 = 0, r1 = 0, i0 = 0, i1 = -1;
};
}  // namespace texture_painter

class TexturePainter {
public:
    explicit TexturePainter(SDL_Renderer* renderer);
    ~TexturePainter();
    TexturePainter(const TexturePainter&) = delete;
    TexturePainter& operator=(const TexturePainter&) = delete;

    // False with a message when the text renderer cannot start.
    bool Init(std::string& error);
    // Draws a frame of w x h pixels to the renderer's output. Returns false,
    // drawing nothing, when the frame would be the same as the last one drawn
    // (unless `force`): the output still shows it. The caller presents the
    // output after each frame drawn.
    bool Paint(int w, int h, bool force = false);
    // The output no longer shows the last frame (its buffers were made anew):
    // the next one is drawn whole.
    void Forget();
    // Everything kept is let go (textures of a lost device, a new size).
    void Clear();

    struct Stats {
        int items = 0;          // drawn items of the last frame
        int skipped = 0;        // items under a covering one, not drawn
        int cameras = 0;        // cameras drawn
        int shapeTextures = 0;  // kept textures
        int blurs = 0;          // blurred backgrounds made so far
        int masks = 0;          // mask pictures made so far
        int runs = 0;           // runs of masked items of the last frame
        int drawn = 0;          // item draws of the last frame (where it was redrawn)
        int areas = 0;          // rectangles redrawn in the last frame
        int uploads = 0;        // pictures put into textures in the last frame
        double damage = 0;      // pixels redrawn in the last frame, in canvases
        double fill = 0;        // pixels covered by the last frame's quads, in canvases
        bool drew = false;      // the last Paint drew
        bool inPlace = false;   // it drew on the output's own pixels, kept from the frame before
    };
    const Stats& stats() const { return stats_; }

    // Canvas pixels x0..x1 x y0..y1 (x1, y1 excluded); empty when x1 <= x0 or y1 <= y0.
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
        bool Meets(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        int64_t Size() const { return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    };

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        int64_t used = 0;
        // Texels i0..i1 x j0..j1 (inclusive) are solid white: sampled there
        // the texture is the colour alone. Empty when i1 < i0.
        int i0 = 0, j0 = 0, i1 = -1, j1 = -1;
        // The same by bands of rows, for shapes drawn large.
        std::vector<texture_painter::SolidBand> bands;
        // In the shared texture: its part of it, texture coordinates u0 + u * us.
        bool atlas = false;
        float u0 = 0, v0 = 0, us = 1, vs = 1;
    };
    struct Shelf {
        int y = 0, h = 0, x = 0;  // x: where the next picture goes
    };
    struct CameraList {
        Camera* cam = nullptr;
        Affine view;
        DrawList list;
        size_t from = 0;  // the first item that shows
        std::vector<char> hidden;  // by item: under an opaque item drawn later
        std::vector<Area> box;     // by item: where it draws, for those that show
        std::vector<uint64_t> key; // by item: what it looks like there
    };
    // An item shown in a frame: what it looks like and where it draws.
    struct Shown {
        uint64_t key = 0;
        Area box;
        // An opaque plain rectangle's solid inside on the canvas, which one it
        // is (its renderer in its camera's list) and its colour: moved, it
        // changes only where it no longer covers the same pixels.
        Area inside;
        uint64_t id = 0;
        uint32_t look = 0;
    };
    struct MaskTex {
        uint64_t key = 0;
        SDL_Texture* in = nullptr;   // white where the masks are
        SDL_Texture* out = nullptr;  // white where they are not
        int x = 0, y = 0, w = 0, h = 0;  // the masks' bounds on the canvas
        int64_t used = 0;
    };

    Tex* ShapeTexture(SpriteShape shape, int w, int h);
    Tex* ShapeTextureFor(SpriteShape shape, float pw, float ph, int& wi, int& hi);
    Tex* TextTexture(const Painter::TextImage& img);
    bool Upload(Tex& t, const uint8_t* alpha, int w, int h);
    bool Place(int w, int h, int& x, int& y);
    void Queue(SDL_Texture* tex, int mode, const SDL_Vertex* v, int nv, const int* idx, int ni);
    void Flush();
    void QueuePlain(const SDL_Vertex (&q)[4], int mode);
    SDL_Renderer* R();  // the renderer, once the queued quads are drawn
    void DrawShape(const Affine& m, SpriteShape shape, float x0, float y0, float x1, float y1, Color c);
    void DrawImage(Tex& t, const Affine& toScreen, Color c);
    void DrawItem(const CameraList& cl, const engine::DrawItem& it);
    void Prepare(const CameraList& cl, const engine::DrawItem& it);
    void DrawMaskedRun(const CameraList& cl, size_t from, size_t to);
    MaskTex& Masks(const CameraList& cl, int set);
    bool EnsureTarget(SDL_Texture*& t, int w, int h, bool* made = nullptr);
    void SetTarget(SDL_Texture* t);
    Area ItemBox(const CameraList& cl, const engine::DrawItem& it);
    Area RectInside(const CameraList& cl, const engine::DrawItem& it) const;
    Shown ShownItem(const CameraList& cl, size_t i, const Area& solid) const;
    void Damage(std::vector<Area>& out, bool full);
    uint32_t OutputPixel();  // the output's top-left pixel, RGB
    // Item i of the list shows and draws in what is being redrawn, and not
    // only under an opaque rectangle drawn after it.
    bool Needed(const CameraList& cl, size_t i) const;
    SDL_Rect Within(SDL_Rect r) const;  // cut to what is being redrawn
    bool MakeBlur();
    void Age();

    SDL_Renderer* ren_;
    Painter text_;  // lays out and renders the text images
    int w_ = 0, h_ = 0;
    int64_t frame_ = 0;
    int max_tex_ = 4096;
    int64_t bytes_ = 0;  // in shape and text textures
    bool targets_ = true;  // the renderer can draw into textures
    bool custom_ = false;  // and blends with factors of its own
    int keep_in_ = 0, keep_out_ = 0, over_ = 0;  // SDL_BlendMode values
    std::unordered_map<uint64_t, Tex> shapes_;
    std::unordered_map<uint64_t, Tex> texts_;  // by text image id
    SDL_Texture* atlas_ = nullptr;  // small shapes and texts, side by side
    std::vector<Shelf> shelves_;
    int64_t atlas_reset_ = -1;  // the frame it was last emptied in
    // Quads waiting to be drawn with one texture and blend mode.
    std::vector<SDL_Vertex> batch_v_;
    std::vector<int> batch_i_;
    SDL_Texture* batch_tex_ = nullptr;
    int batch_mode_ = 0;
    std::vector<CameraList> lists_;
    std::vector<ViewCull> culls_;        // by camera list
    std::vector<DrawRequest> requests_;  // by camera list
    std::vector<Painter::TextPiece> pieces_;
    std::vector<MaskTex> masks_;  // by mask set of the camera being drawn
    SDL_Texture* frame_tex_ = nullptr;  // the frame, when masks need to read it
    SDL_Texture* scratch_ = nullptr;    // a masked run before it is cut
    SDL_Texture* blur_ = nullptr;       // the blurred background, small
    std::vector<SDL_Texture*> halves_;  // the steps down to the blur's size
    uint64_t blur_key_ = 0;
    uint64_t last_key_ = 0;
    SDL_Texture* target_ = nullptr;  // where the frame is being drawn
    // What the kept frame (frame_tex_) shows, to find what changed.
    std::vector<Shown> shown_, last_shown_;
    std::unordered_map<uint64_t, size_t> last_at_;  // key to index in last_shown_
    std::unordered_map<uint64_t, size_t> last_id_;  // a plain rectangle's id to index in last_shown_
    std::vector<char> tiles_;                       // the canvas by tiles: redrawn or not
    std::unordered_set<uint64_t> seen_;             // keys of the frame being drawn
    uint64_t scene_key_ = 0;  // size, background, fonts: a change redraws all
    bool kept_ = false;       // the frame's target holds the last frame
    // Whether the output keeps its pixels through a present, found by a mark
    // left in a corner for the next frame to read.
    enum class Probe { Unknown, Marked, Kept, Lost };
    Probe probe_ = Probe::Unknown;
    uint32_t mark_ = 0;
    int marks_ = 0;  // marks found
    Area clip_;               // what is being redrawn
    struct Over {
        size_t c, i;  // camera list and item
        Area inside;  // its solid inside within clip_
    };
    std::vector<Over> overs_;  // opaque rectangles over part of clip_
    bool clipping_ = false;   // only that
    // The unmasked item being drawn, whose plain insides leave out what
    // opaque rectangles drawn after it cover.
    bool plain_item_ = false;
    size_t plain_c_ = 0, plain_i_ = 0;
    struct Piece {
        float x0, y0, x1, y1;
    };
    std::vector<Piece> plain_pieces_;
    Stats stats_;
};

}  // namespace engine::sdl
