#pragma once
// Text shaped with HarfBuzz on FreeType faces, measured and drawn from the
// same shaping. Unhinted throughout: advances are linear in the size, and a
// line drawn at any pixel size is exactly as wide as its measure at that size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFile {
    std::string file;
    int face = 0;
};

// Shaped text drawn as 8-bit coverage, rows top to bottom.
struct TextBitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
    int left = 0;       // pixels from the pen's start to the image's left column
    int top = 0;        // pixels from the image's top row down to the baseline
    float advance = 0;  // where the pen ends, pixels from its start
};

class TextShaper {
public:
    // Ascender and line height (baseline to baseline) in ems. False when the
    // font cannot be opened (warned once).
    static bool Metrics(const FontFile& font, float& ascender, float& height);
    // Advance of one line (no line feeds) in ems.
    static double Advance(const FontFile& font, std::u32string_view line);
    // One line drawn at `emPixels` pixels an em, its pen starting `penX`
    // pixels right of the image origin's whole pixel. False when the font
    // cannot be opened; an empty image when nothing has ink.
    static bool Draw(const FontFile& font, std::u32string_view line, float emPixels, float penX, TextBitmap& out);

    // Closes the faces and drops the measure cache.
    static void Reset();
};

}  // namespace engine
