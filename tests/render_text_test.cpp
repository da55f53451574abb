// The text measure: the font files of each language, sizes, rich text, layout
// of a text mesh, wrapping; and that text is drawn exactly as it is measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/TextMeasure.h"

using engine::TextMeasure;

namespace {
// Checks text measuring with real fonts: sizes, colour tags, layout and wrapping first, then that
// drawn runs end where the layout says. Most tests compare one measurement with another, such as a
// line against half of its double, so they do not depend on the exact widths of a font. The last
// test takes its lines from the game's text tables through MixedColourTexts and follows each from
// Layout through RunPen to the shaper's bitmap.
const char* kLangs[] = {"En", "Ja", "Zh_cn", "Zh_tw", "Ko", "De", "Fr", "Es"};

// A sample of each script the game shows.
struct Sample {
    const char* font;
    const char* text;
} kSamples[] = {
    {"En", "Dig here, little mole!"},  {"De", "Grabe hier, Maulwürfchen!"}, {"Fr", "Creuse ici, petite taupe !"},
    {"Es", "¡Cava aquí, topito!"},     {"Ja", "ここを掘ってね、モグラくん"},   {"Zh_cn", "在这里挖吧，小鼹鼠"},
    {"Zh_tw", "在這裡挖吧，小鼴鼠"},    {"Ko", "여기를 파 봐, 두더지야"},
};

class TextMeasureTest : public ::testing::Test {
protected:
    // Reset before and after, so that no test starts with what another has left in the measure.
    void SetUp() override { TextMeasure::Reset(); }
    void TearDown() override { TextMeasure::Reset(); }
};
}  // namespace

TEST_F(TextMeasureTest, EveryLanguageHasAFontFileThatMeasures) {
    for (const char* lang : kLangs) {
        engine::FontFile f;
        ASSERT_TRUE(TextMeasure::Resolve(lang, f)) << lang;
        EXPECT_TRUE(std::filesystem::exists(f.file)) << lang << ": " << f.file << " (scripts/setup.sh installs it)";
    }
    for (const Sample& s : kSamples) {
        engine::Vec2 size = TextMeasure::MeasurePixels(s.text, s.font, 32);
        // Loose bounds that hold across scripts: each sample is wider than five ems, and its
        // single line is between one and two ems high.
        EXPECT_GT(size.x, 32.0f * 5) << s.font;
        EXPECT_GT(size.y, 32.0f) << s.font;
        EXPECT_LT(size.y, 32.0f * 2) << s.font;
    }
}

TEST_F(TextMeasureTest, SizesAreLinearAndAdditiveAndLinesStack) {
    float a = TextMeasure::MeasurePixels("mole", "En", 20).x;
    // Doubling the size or the text doubles the width, which holds only if widths are not rounded
    // to whole pixels and the join between the two words adds nothing.
    EXPECT_NEAR(TextMeasure::MeasurePixels("mole", "En", 40).x, 2 * a, 1e-3);
    EXPECT_NEAR(TextMeasure::MeasurePixels("molemole", "En", 20).x, 2 * a, 1e-3);
    EXPECT_EQ(TextMeasure::MeasurePixels("", "En", 20).x, 0.0f);
    // A blank has width; full-width characters are an em wide.
    EXPECT_GT(TextMeasure::MeasurePixels(" ", "En", 20).x, 0.0f);
    EXPECT_NEAR(TextMeasure::MeasurePixels("もぐら", "Ja", 20).x, 60.0f, 1e-3);

    float lh = TextMeasure::LineHeightPixels("En", 20);
    EXPECT_GT(lh, 20.0f);
    engine::Vec2 two = TextMeasure::MeasurePixels("mole\nmo", "En", 20, 1.5f);
    EXPECT_NEAR(two.x, a, 1e-3);  // the widest line
    // The first line counts once and the second 1.5 times, by the spacing given: 2.5 line heights
    // in all.
    EXPECT_NEAR(two.y, lh * 2.5f, 1e-3);
    // An unknown font falls back to the default, with a warning.
    EXPECT_NEAR(TextMeasure::MeasurePixels("mole", "Klingon", 20).x, a, 1e-3);
}

TEST_F(TextMeasureTest, RichTextColourTags) {
    engine::Color base{1, 1, 1, 0.5f};
    // One string for many cases: a quoted and a bare colour, tags in capitals, a colour nested in
    // another, a tag that is dropped (b) and one that is kept as text (x).
    auto lines = TextMeasure::ParseRich("a<color=\"#72C9FAFF\">b<COLOR=#ff0000>c</COLOR>d</color>e\n<b>f</b><x>", base);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 5u);
    std::string joined;
    for (auto& r : lines[0]) joined += r.text + "|";
    EXPECT_EQ(joined, "a|b|c|d|e|");
    EXPECT_EQ(lines[0][0].color, base);
    EXPECT_NEAR(lines[0][1].color.r, 0x72 / 255.0f, 1e-6);
    EXPECT_NEAR(lines[0][1].color.a, 0.5f, 1e-6);  // the base alpha still counts
    // Six digits give no alpha, so the colour counts as opaque and the base's 0.5 remains.
    EXPECT_EQ(lines[0][2].color, (engine::Color{1, 0, 0, 0.5f}));
    // Closing the inner tag goes back to the enclosing colour, not to the base.
    EXPECT_EQ(lines[0][3].color, lines[0][1].color);
    EXPECT_EQ(lines[0][4].color, base);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_EQ(lines[1][0].text, "f<x>");  // unknown tags are text
    // A known colour name is taken out with its tags, while a tag with an unknown name stays in
    // the text.
    EXPECT_EQ(TextMeasure::PlainText("<color=red>x</color>y<color=nope>"), "xy<color=nope>");
    // Without rich text the tags are plain text.
    auto raw = TextMeasure::ParseRich("<color=red>x</color>", base, false);
    EXPECT_EQ(raw[0][0].text, "<color=red>x</color>");
}

TEST_F(TextMeasureTest, MeshLayoutFollowsAnchorAndAlignment) {
    engine::TextMesh m;
    m.text = "mole\nmo";
    m.fontSize = 40;
    m.characterSize = 0.5f;  // a font pixel is 0.05 units
    m.font = "En";
    // 40 font pixels at 0.05 units each make an em of 2 units; the expected sizes are scaled from
    // pixels in the same way.
    float wide = TextMeasure::MeasurePixels("mole", "En", 40).x * 0.05f;
    float narrow = TextMeasure::MeasurePixels("mo", "En", 40).x * 0.05f;
    float lh = TextMeasure::LineHeightPixels("En", 40) * 0.05f;
    // Expected positions relative to the object: the block's left edge, its top edge with y
    // upwards, and the start of the shorter second line.
    struct Row {
        engine::TextAnchor anchor;
        engine::TextAlignment align;
        float left, top, second_x;
    } rows[] = {
        {engine::TextAnchor::UpperLeft, engine::TextAlignment::Left, 0, 0, 0},
        {engine::TextAnchor::MiddleCenter, engine::TextAlignment::Center, -wide / 2, lh, -narrow / 2},
        {engine::TextAnchor::LowerRight, engine::TextAlignment::Right, -wide, 2 * lh, -narrow},
        {engine::TextAnchor::UpperRight, engine::TextAlignment::Left, -wide, 0, -wide},
    };
    // The anchor places the block and the alignment places lines within it. The last row tells
    // them apart: the block hangs to the left of the anchor, yet its second line starts at the
    // block's left edge.
    for (const Row& r : rows) {
        m.anchor = r.anchor;
        m.alignment = r.align;
        engine::TextLayout L = TextMeasure::Layout(m);
        ASSERT_EQ(L.lines.size(), 2u);
        EXPECT_NEAR(L.width, wide, 1e-4);
        EXPECT_NEAR(L.height, 2 * lh, 1e-4);
        EXPECT_NEAR(L.left, r.left, 1e-4);
        EXPECT_NEAR(L.top, r.top, 1e-4);
        EXPECT_NEAR(L.lines[1].x, r.second_x, 1e-4);
    }
    engine::Vec2 size = TextMeasure::MeshSize(m);
    EXPECT_NEAR(size.x, wide, 1e-4);
    EXPECT_NEAR(size.y, 2 * lh, 1e-4);
}

TEST_F(TextMeasureTest, Wrapping) {
    // The limit is exactly the width of "one two", so a line that just fits must not be broken.
    float w = TextMeasure::MeasurePixels("one two", "En", 20).x;
    EXPECT_EQ(TextMeasure::WrapWords("one two three", "En", 20, w),
              (std::vector<std::string>{"one two", "three"}));
    // A word wider than the limit is kept whole on a line of its own, with no empty line before
    // it.
    EXPECT_EQ(TextMeasure::WrapWords("unbreakablewordhere x", "En", 20, 10),
              (std::vector<std::string>{"unbreakablewordhere", "x"}));
    // A newline in the text breaks the line however much room is left.
    EXPECT_EQ(TextMeasure::WrapWords("a b\nc", "En", 20, 1000), (std::vector<std::string>{"a b", "c"}));
    // Japanese by character: three full-width characters to a line.
    EXPECT_EQ(TextMeasure::WrapCharacters("もぐらがほる", "Ja", 20, 60.5f),
              (std::vector<std::string>{"もぐら", "がほる"}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(TextMeasure::WrapCharacters("", "Ja", 20, 60), (std::vector<std::string>{""}));
}

TEST_F(TextMeasureTest, DecodeReplacesBadBytes) {
    EXPECT_EQ(TextMeasure::Decode("a\xC3\xA9"), (std::u32string{U'a', U'é'}));
    EXPECT_EQ(TextMeasure::Decode("\xE3\x82"), (std::u32string{0xFFFD, 0xFFFD}));  // cut short
    // The literal is split because the hex escape would otherwise take in the b as another digit.
    EXPECT_EQ(TextMeasure::Decode("\xFF" "b"), (std::u32string{0xFFFD, U'b'}));
    // Four bytes make one code point beyond 16 bits, which needs the 32-bit string.
    EXPECT_EQ(TextMeasure::Decode("\xF0\x9F\x90\xBE"), (std::u32string{0x1F43E}));
}

// The texts of the tables that mix colours, for each font key.
std::vector<std::pair<std::string, std::string>> MixedColourTexts() {
    const std::pair<const char*, const char*> files[] = {{"En", "en"}, {"Ja", "ja"}, {"Zh_cn", "zh_cn"},
                                                         {"Zh_tw", "zh_tw"}, {"Ko", "ko"}, {"De", "de"},
                                                         {"Fr", "fr"}, {"Es", "es"}};
    std::vector<std::pair<std::string, std::string>> out;
    for (auto [font, file] : files) {
        std::ifstream in(std::string(engine::Application::contentPath()) + "/texts/" + file + ".json");
        // A file that cannot be read or parsed adds no texts instead of throwing; the caller
        // notices by counting the fonts.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // A std::function, since the lambda has to call itself to go down into nested objects and
        // arrays. It collects whole strings, which may hold several lines.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_string() && v.get<std::string>().find("<color") != std::string::npos)
                out.emplace_back(font, v.get<std::string>());
            else if (v.is_structured())
                for (const auto& e : v) walk(e);
        };
        walk(j);
    }
    return out;
}

// Every run of a mixed-colour line, drawn at any size where the layout puts
// it, ends where the next one starts, and the last one at the line's measured
// width; the ink stays within the measured block but for the side bearings.
TEST_F(TextMeasureTest, MixedColourLinesAreDrawnAsWideAsMeasuredInEveryLanguage) {
    auto texts = MixedColourTexts();
    std::set<std::string> fonts;
    for (auto& [font, text] : texts) fonts.insert(font);
    // All eight languages must supply at least one such text, or the loops below would pass
    // without having tested them.
    ASSERT_EQ(fonts.size(), 8u);
    engine::TextMesh m;
    m.fontSize = 32;
    m.characterSize = 1;  // an em is 3.2 units
    int lines = 0;
    for (auto& [font, text] : texts) {
        m.font = font;
        m.text = text;
        const engine::TextLayout L = TextMeasure::Layout(m);
        engine::FontFile ff;
        ASSERT_TRUE(TextMeasure::Resolve(font, ff));
        for (float em : {11.3f, 16.0f, 23.71f}) {
            // Pixels per unit for the wanted size: 16 pixels over an em of 3.2 units gives 5.
            const float ppu = em / L.em;
            const float em_px = TextMeasure::DrawEm(L, ppu);
            for (const engine::TextLine& line : L.lines) {
                // A line of one run has no join to check. The others are counted once for each of
                // the three sizes.
                if (line.runs.size() < 2) continue;
                ++lines;
                for (size_t r = 0; r < line.runs.size(); ++r) {
                    SCOPED_TRACE(font + " " + line.runs[r].text + " at " + std::to_string(em));
                    int whole = 0;
                    float frac = 0;
                    TextMeasure::RunPen(L, line, r, em_px, whole, frac);
                    engine::TextBitmap bm;
                    ASSERT_TRUE(engine::TextShaper::Draw(ff, TextMeasure::Decode(line.runs[r].text), em_px, frac, bm));
                    // Where the pen stands after the run, in pixels from the start of the line.
                    const float end = static_cast<float>(whole) + frac + bm.advance;
                    const float next = r + 1 < line.runs.size() ? line.runX[r + 1] : line.width;
                    // The layout's positions are in units; dividing by its em and multiplying by
                    // the drawn em turns them into pixels. A run starting at 6.4 units is 2 ems
                    // in, or 32 pixels at an em of 16.
                    EXPECT_NEAR(end, next / L.em * em_px, 0.03f);
                }
            }
            const engine::TextInk ink = TextMeasure::DrawnInk(m, ppu);
            ASSERT_TRUE(ink.any);
            // Letters may reach a little past their advance width, so a tenth of an em is allowed
            // on either side.
            EXPECT_GE(ink.left, L.left - 0.1f * L.em) << font << " " << text;
            EXPECT_LE(ink.right, L.left + L.width + 0.1f * L.em) << font << " " << text;
        }
    }
    // Guards against a run in which nearly every line was skipped.
    EXPECT_GT(lines, 8 * 10);
}
