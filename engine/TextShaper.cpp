/*
 * Shapes lines of text with HarfBuzz on FreeType outlines, and both measures and draws from that
 * shaping. Faces open on first use and stay cached in one process-wide state, together with a
 * single shaping buffer that every call reuses. Glyph positions stay in font units until the last
 * step: Advance divides a line's sum by the units per em, while Draw scales outlines into pixels
 * and merges the glyph bitmaps into one coverage image. A font that cannot be opened makes Metrics
 * and Draw return false and Advance return zero.
 */
#include "engine/TextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr size_t kWidthCacheMax = 8192;  // measured lines kept per face

// One opened font face with its cached line widths. Widths are kept in font units, so one entry
// serves every pixel size.
struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float upem = 1000;
    float ascender = 0, height = 0;  // font units
    std::unordered_map<std::u32string, double> widths;  // line -> advance, font units

    // The HarfBuzz font goes first because its face holds a reference on the FreeType face;
    // FT_Done_Face then drops this struct's own reference.
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

struct State {
    FT_Library lib = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;  // null when it cannot open
    std::set<std::string> warned;
};
State& S() {
    static State s;
    return s;
}

// Returns the cached face, or null on failure. The pointer belongs to the cache and dangles after
// TextShaper::Reset. A failed library start is not cached, so the next call tries again.
Face* Open(const FontFile& f) {
    auto& s = S();
    auto id = std::make_pair(f.file, f.face);
    if (auto it = s.faces.find(id); it != s.faces.end()) return it->second.get();
    if (!s.lib && FT_Init_FreeType(&s.lib) != 0) {
        s.lib = nullptr;
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(s.lib, f.file.c_str(), f.face, &face) != 0) {
        // Keyed by file alone, so several failing faces of one file log a single warning.
        if (s.warned.insert(f.file).second)
            Log::Warning("text: font " + f.file + " face " + std::to_string(f.face) +
                         " cannot be opened (scripts/setup.sh installs fonts-noto-cjk)");
        // The null entry remembers the failure, so later calls return at the lookup above without
        // trying the file again.
        s.faces[id] = nullptr;
        return nullptr;
    }
    auto fc = std::make_unique<Face>();
    fc->ft = face;
    fc->upem = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    fc->ascender = static_cast<float>(face->ascender);
    fc->height = static_cast<float>(face->height);
    hb_face_t* hf = hb_ft_face_create_referenced(face);
    fc->hb = hb_font_create(hf);
    hb_face_destroy(hf);
    // HarfBuzz's own metrics at one unit a font unit: exact and unhinted.
    hb_ot_font_set_funcs(fc->hb);
    // With the scale equal to the units per em, shaped positions come back directly as font units.
    hb_font_set_scale(fc->hb, static_cast<int>(fc->upem), static_cast<int>(fc->upem));
    Face* raw = fc.get();
    s.faces[id] = std::move(fc);
    return raw;
}

// The glyphs of one line, positions in font units.
unsigned Shape(Face& f, std::u32string_view line, hb_glyph_info_t*& info, hb_glyph_position_t*& pos) {
    // The returned arrays live inside the shared buffer, so they hold only until the next call to
    // this function. Script, direction and language are guessed from the text on each call.
    auto& s = S();
    if (!s.buffer) s.buffer = hb_buffer_create();
    hb_buffer_reset(s.buffer);
    hb_buffer_add_utf32(s.buffer, reinterpret_cast<const uint32_t*>(line.data()), static_cast<int>(line.size()), 0,
                        static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(s.buffer);
    hb_shape(f.hb, s.buffer, nullptr, 0);
    unsigned n = 0;
    info = hb_buffer_get_glyph_infos(s.buffer, &n);
    pos = hb_buffer_get_glyph_positions(s.buffer, nullptr);
    return n;
}

// One glyph's coverage, held aside until the size of the whole line's image is known.
struct Piece {
    int x = 0, y = 0, w = 0, h = 0;  // left column, top row (down from the baseline)
    std::vector<uint8_t> a;
};
}  // namespace

bool TextShaper::Metrics(const FontFile& font, float& ascender, float& height) {
    Face* f = Open(font);
    if (!f) return false;
    ascender = f->ascender / f->upem;
    height = f->height / f->upem;
    return true;
}

double TextShaper::Advance(const FontFile& font, std::u32string_view line) {
    Face* f = Open(font);
    if (!f || line.empty()) return 0.0;
    std::u32string key(line);
    if (auto it = f->widths.find(key); it != f->widths.end()) return it->second / f->upem;
    hb_glyph_info_t* info = nullptr;
    hb_glyph_position_t* pos = nullptr;
    unsigned n = Shape(*f, line, info, pos);
    double w = 0;
    for (unsigned i = 0; i < n; ++i) w += pos[i].x_advance;
    // A full cache is emptied at once instead of evicting single entries; the cost is only shaping
    // those lines again.
    if (f->widths.size() >= kWidthCacheMax) f->widths.clear();
    f->widths.emplace(std::move(key), w);
    return w / f->upem;
}

bool TextShaper::Draw(const FontFile& font, std::u32string_view line, float emPixels, float penX, TextBitmap& out) {
    out = TextBitmap{};
    Face* f = Open(font);
    if (!f) return false;
    // Nothing to draw still counts as success with an empty image. Writing the test as !(emPixels
    // > 0) also catches NaN.
    if (line.empty() || !(emPixels > 0) || !std::isfinite(emPixels) || !std::isfinite(penX)) return true;
    hb_glyph_info_t* info = nullptr;
    hb_glyph_position_t* pos = nullptr;
    unsigned n = Shape(*f, line, info, pos);
    // Font units to 26.6 pixels, through the outline's 16.16 transform.
    const double k = 64.0 * emPixels / f->upem;
    FT_Matrix scale{};
    // For example, 20 pixels an em with 1000 units an em gives k = 1.28, stored as 83886 in 16.16.
    scale.xx = scale.yy = static_cast<FT_Fixed>(std::lround(k * 65536.0));
    std::vector<Piece> pieces;
    int64_t pen = 0;  // font units
    for (unsigned i = 0; i < n; ++i) {
        // Each position is computed from the unrounded pen, so rounding to a 64th of a pixel never
        // builds up along the line.
        const double gx = penX * 64.0 + static_cast<double>(pen + pos[i].x_offset) * k;
        const double gy = static_cast<double>(pos[i].y_offset) * k;
        // The pen moves before any of the skips below, so a blank or a glyph that fails to load
        // still takes up its width.
        pen += pos[i].x_advance;
        if (FT_Load_Glyph(f->ft, info[i].codepoint, FT_LOAD_NO_SCALE) != 0) continue;
        FT_GlyphSlot slot = f->ft->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) continue;
        FT_Outline_Transform(&slot->outline, &scale);
        FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround(gx)), static_cast<FT_Pos>(std::lround(gy)));
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        Piece p;
        p.x = slot->bitmap_left;
        // FreeType gives the top row as a height above the baseline; the sign flips because rows
        // here count downwards.
        p.y = -slot->bitmap_top;
        p.w = static_cast<int>(bm.width);
        p.h = static_cast<int>(bm.rows);
        p.a.resize(static_cast<size_t>(p.w) * p.h);
        // Rows are copied one by one because the bitmap's pitch may differ from its width.
        for (int r = 0; r < p.h; ++r)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, p.w, &p.a[static_cast<size_t>(r) * p.w]);
        pieces.push_back(std::move(p));
    }
    // Counted from the pen's start, so penX is not part of it.
    out.advance = static_cast<float>(static_cast<double>(pen) * emPixels / f->upem);
    if (pieces.empty()) return true;
    int x0 = pieces[0].x, y0 = pieces[0].y, x1 = x0, y1 = y0;
    for (const Piece& p : pieces) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x + p.w);
        y1 = std::max(y1, p.y + p.h);
    }
    out.w = x1 - x0;
    out.h = y1 - y0;
    out.left = x0;
    out.top = -y0;
    out.alpha.assign(static_cast<size_t>(out.w) * out.h, 0);
    // Overlapping glyphs combine as coverage over coverage.
    for (const Piece& p : pieces)
        for (int r = 0; r < p.h; ++r) {
            uint8_t* row = &out.alpha[static_cast<size_t>(p.y - y0 + r) * out.w + (p.x - x0)];
            const uint8_t* src = &p.a[static_cast<size_t>(r) * p.w];
            for (int c = 0; c < p.w; ++c) {
                const int a = row[c], b = src[c];
                // The +127 rounds the division by 255. Two coverages of 128 give 256 - 64 = 192,
                // and full coverage stays 255 whatever is laid over it, so the sum cannot overflow
                // a byte.
                row[c] = static_cast<uint8_t>(a + b - (a * b + 127) / 255);
            }
        }
    return true;
}

void TextShaper::Reset() {
    auto& s = S();
    // Faces must go before the library: FT_Done_FreeType frees the faces it still owns, and their
    // destructors would then touch freed memory.
    s.faces.clear();
    if (s.buffer) hb_buffer_destroy(s.buffer);
    s.buffer = nullptr;
    if (s.lib) FT_Done_FreeType(s.lib);
    s.lib = nullptr;
    s.warned.clear();
}

}  // namespace engine
