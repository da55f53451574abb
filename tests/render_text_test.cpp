// The text measure: the font files of each language, sizes, rich text, layout
// of a text mesh, wrapping; and that the window's SDL_ttf agrees with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/Components.h"
#include "engine/TextMeasure.h"

#ifdef MOLE_HAVE_SDL
#include <SDL_ttf.h>
#endif

using engine::TextMeasure;

namespace {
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
        EXPECT_GT(size.x, 32.0f * 5) << s.font;
        EXPECT_GT(size.y, 32.0f) << s.font;
        EXPECT_LT(size.y, 32.0f * 2) << s.font;
    }
}

TEST_F(TextMeasureTest, SizesAreLinearAndAdditiveAndLinesStack) {
    float a = TextMeasure::MeasurePixels("mole", "En", 20).x;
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
    EXPECT_NEAR(two.y, lh * 2.5f, 1e-3);
    // An unknown font falls back to the default, with a warning.
    EXPECT_NEAR(TextMeasure::MeasurePixels("mole", "Klingon", 20).x, a, 1e-3);
}

TEST_F(TextMeasureTest, RichTextColourTags) {
    engine::Color base{1, 1, 1, 0.5f};
    auto lines = TextMeasure::ParseRich("a<color=\"#72C9FAFF\">b<COLOR=#ff0000>c</COLOR>d</color>e\n<b>f</b><x>", base);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 5u);
    std::string joined;
    for (auto& r : lines[0]) joined += r.text + "|";
    EXPECT_EQ(joined, "a|b|c|d|e|");
    EXPECT_EQ(lines[0][0].color, base);
    EXPECT_NEAR(lines[0][1].color.r, 0x72 / 255.0f, 1e-6);
    EXPECT_NEAR(lines[0][1].color.a, 0.5f, 1e-6);  // the base alpha still counts
    EXPECT_EQ(lines[0][2].color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(lines[0][3].color, lines[0][1].color);
    EXPECT_EQ(lines[0][4].color, base);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_EQ(lines[1][0].text, "f<x>");  // unknown tags are text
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
    float wide = TextMeasure::MeasurePixels("mole", "En", 40).x * 0.05f;
    float narrow = TextMeasure::MeasurePixels("mo", "En", 40).x * 0.05f;
    float lh = TextMeasure::LineHeightPixels("En", 40) * 0.05f;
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
    float w = TextMeasure::MeasurePixels("one two", "En", 20).x;
    EXPECT_EQ(TextMeasure::WrapWords("one two three", "En", 20, w),
              (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(TextMeasure::WrapWords("unbreakablewordhere x", "En", 20, 10),
              (std::vector<std::string>{"unbreakablewordhere", "x"}));
    EXPECT_EQ(TextMeasure::WrapWords("a b\nc", "En", 20, 1000), (std::vector<std::string>{"a b", "c"}));
    // Japanese by character: three full-width characters to a line.
    EXPECT_EQ(TextMeasure::WrapCharacters("もぐらがほる", "Ja", 20, 60.5f),
              (std::vector<std::string>{"もぐら", "がほる"}));
    EXPECT_EQ(TextMeasure::WrapCharacters("", "Ja", 20, 60), (std::vector<std::string>{""}));
}

TEST_F(TextMeasureTest, DecodeReplacesBadBytes) {
    EXPECT_EQ(TextMeasure::Decode("a\xC3\xA9"), (std::u32string{U'a', U'é'}));
    EXPECT_EQ(TextMeasure::Decode("\xE3\x82"), (std::u32string{0xFFFD, 0xFFFD}));  // cut short
    EXPECT_EQ(TextMeasure::Decode("\xFF" "b"), (std::u32string{0xFFFD, U'b'}));
    EXPECT_EQ(TextMeasure::Decode("\xF0\x9F\x90\xBE"), (std::u32string{0x1F43E}));
}

#ifdef MOLE_HAVE_SDL
// The window draws with SDL_ttf: its widths stay within a few per cent of the
// measure (hinting aside), so headless wrapping fits on screen.
TEST_F(TextMeasureTest, WindowFontsAgreeWithTheMeasure) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const Sample& s : kSamples) {
        engine::FontFile f;
        ASSERT_TRUE(TextMeasure::Resolve(s.font, f));
        for (int px : {16, 48}) {
            TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), px, f.face);
            ASSERT_NE(font, nullptr) << TTF_GetError();
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, s.text, &w, &h), 0);
            float ours = TextMeasure::MeasurePixels(s.text, s.font, static_cast<float>(px)).x;
            EXPECT_NEAR(static_cast<float>(w), ours, 0.04f * ours + 2.0f) << s.font << " at " << px;
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}
#endif
