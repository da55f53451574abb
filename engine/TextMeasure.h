#pragma once
// Text measured with the shaper on the font files that the window draws with,
// so that wrapping and sizes are the same headless and on screen, and a line
// is drawn exactly as wide as it is measured.
//
// Units: a text mesh's font pixel (its fontSize is the em in font pixels) is
// characterSize / 10 of the object's local units. Measures are linear in the
// size (unhinted advances), so they do not depend on the screen.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/TextShaper.h"

namespace engine {

// One stretch of a line in one colour, tags removed.
struct TextRun {
    std::string text;
    Color color{};
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0;      // left edge, local units
    float width = 0;  // local units
    std::vector<float> runX;  // left edge of each run
};

struct TextLayout {
    std::vector<TextLine> lines;
    float left = 0, top = 0;          // the block's top-left corner, local units
    float width = 0, height = 0;      // the block's size, local units
    float lineHeight = 0;             // distance between baselines, local units
    float ascent = 0;                 // top of a line to its baseline, local units
    float unitsPerPixel = 0;          // local units per font pixel
    float em = 0;                     // local units an em
    std::string font;                 // the font key used
};

// Where drawn text has ink, local units (y up).
struct TextInk {
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
};

class TextMeasure {
public:
    // Font keys are the language names of content/settings/fonts.json ("En",
    // "Ja", "Zh_cn", ...). An empty key means the default font.
    static bool Resolve(const std::string& key, FontFile& out);
    // The fonts of content/settings/fonts.json, read on first use.
    static int FontCount();
    static void SetDefaultFont(const std::string& key);
    static const std::string& defaultFont();

    // Advance width of the widest line and the height of all lines (line
    // height times the line count, the spacing applied between lines), in
    // pixels of a font of `pixelSize`. Rich-text tags count as text unless
    // stripped first (PlainText). Zero when the font cannot be loaded.
    static Vec2 MeasurePixels(std::string_view text, const std::string& font, float pixelSize,
                              float lineSpacing = 1.0f);
    static float LineHeightPixels(const std::string& font, float pixelSize);
    static float AscentPixels(const std::string& font, float pixelSize);

    // A text mesh's size in its local units (what its bounds would be before
    // the object's scale).
    static Vec2 MeshSize(const TextMesh& mesh);
    // Lines, runs and their places for drawing a text mesh.
    static TextLayout Layout(const TextMesh& mesh);

    // Drawing a layout at `pixelsPerUnit` canvas pixels a local unit: the em
    // in pixels that its runs are drawn at (to a 64th, at most 512).
    static float DrawEm(const TextLayout& layout, float pixelsPerUnit);
    // Where run `r` of `line` is drawn at `emPixels`: whole pixels from the
    // line's left edge to the pen's pixel, and the pen's fraction past it.
    // Every run of a line is placed from the same edge, so the runs meet as
    // measured however the line's own position rounds.
    static void RunPen(const TextLayout& layout, const TextLine& line, size_t r, float emPixels, int& whole,
                       float& fraction);
    // The ink of a text mesh drawn as the window draws it at `pixelsPerUnit`.
    static TextInk DrawnInk(const TextMesh& mesh, float pixelsPerUnit);

    // Rich text: <color=#rrggbb[aa]> (quoted or not, or a colour name) and
    // </color> in any case; <b>, <i> and their ends are dropped; anything else
    // is text. Each line of the result is a list of runs; a tag colour keeps
    // the base colour's alpha factor.
    static std::vector<std::vector<TextRun>> ParseRich(std::string_view text, Color base, bool rich = true);
    static std::string PlainText(std::string_view text);

    // Wrapping helpers: the lines of `text` no wider than `maxWidth` pixels at
    // `pixelSize`, breaking at blanks (a word wider than the line stands
    // alone) or between any two characters.
    static std::vector<std::string> WrapWords(std::string_view text, const std::string& font, float pixelSize,
                                              float maxWidth);
    static std::vector<std::string> WrapCharacters(std::string_view text, const std::string& font,
                                                   float pixelSize, float maxWidth);

    // Code points of UTF-8 text (bad bytes become U+FFFD).
    static std::u32string Decode(std::string_view text);

    // Closes the fonts and forgets the settings (tests).
    static void Reset();
};

}  // namespace engine
