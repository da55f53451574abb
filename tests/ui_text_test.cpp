// Text labels and digit numbers: wrapping per language, colour tags, shrinking,
// the current language's face, and digits shown with the registry's sprites.
#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "core/DataHolder.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/TextMeasure.h"
#include "media/FontAsset.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/CustomText.h"
#include "ui/Number.h"

namespace {

using Lang = Data::Lang;

// Checks how labels wrap, shrink and change fonts, and how numbers place their digit sprites.
// Label builds a text object in a booted game, Use switches the language, and the tests compare
// the text left in the mesh with the one given. Lines and Widest take that result apart again, so
// the wrapping is judged from outside. NumberTest builds on the same fixture and makes its own
// digit objects.
class LabelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot();
    }
    CustomText* Label(float width, float size = 0.1f) {
        engine::Object* o = engine::World::CreateObject("label");
        auto* mesh = o->AddComponent<engine::TextMesh>();
        mesh->characterSize = size;
        auto* t = o->AddComponent<CustomText>();
        // A width of -1 means no box and so no wrapping. The limits are set before Init.
        t->valid_area = width > 0;
        t->valid_width = width;
        t->Init();
        return t;
    }
    // Sets both the stored language and the applied font, so a label made next starts out
    // consistent.
    static void Use(Lang l) {
        DataHolder::Get()->settings.lang = l;
        FontAsset::Apply(l);
    }
    // Returns at least one line, and a trailing break yields an empty last one. The number of
    // lines is thus one more than the number of breaks, which is what line_count holds.
    static std::vector<std::string> Lines(const std::string& s) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(s.substr(start, nl - start));
        out.push_back(s.substr(start));
        return out;
    }
    static std::string Without(std::string s, char c) {
        std::erase(s, c);
        return s;
    }
    // Widest line of `s` as the label draws it.
    static float Widest(CustomText* t, const std::string& s) {
        float w = 0;
        for (auto& line : Lines(s)) {
            // Written straight to the mesh and not through SetText, which would wrap it again. The
            // whole text is put back after the loop.
            t->text->text = line;
            w = std::max(w, t->GetTextSize().x);
        }
        t->text->text = s;
        return w;
    }
};

TEST_F(LabelTest, EachLanguageWrapsItsOwnWay) {
    const std::string blue(TextAsset::TagS), yellow(TextAsset::TagYellowS), end(TextAsset::TagE);
    struct Case {
        Lang lang;
        std::string text;
        bool by_character;
    } cases[] = {
        {Lang::En, "The mole digs a long tunnel under the seaside town every morning", false},
        {Lang::De, "Der Maulwurf gräbt jeden Morgen einen langen Tunnel unter der Stadt", false},
        {Lang::Fr, "La taupe creuse un long tunnel sous la ville chaque matin", false},
        {Lang::Es, "El topo cava un túnel largo bajo el pueblo cada mañana", false},
        {Lang::Ko, "두더지는 매일 아침 바닷가 마을 아래에 긴 굴을 팝니다", false},
        {Lang::Ja, "モグラは毎朝" + yellow + "海辺の町" + end + "の下に長いトンネルを掘ります", true},
        {Lang::Zh_cn, "鼹鼠每天早上在" + yellow + "海边小镇" + end + "下面挖一条长长的隧道", true},
        {Lang::Zh_tw, "鼴鼠每天早上在" + blue + "海邊小鎮" + end + "下面挖一條長長的隧道", true},
    };
    const float width = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lang));
        Use(c.lang);
        CustomText* t = Label(width);
        t->SetText(c.text);
        const std::string out = t->text->text;
        EXPECT_EQ(t->text->font, FontAsset::GetFont(c.lang));
        // Without at least one break the checks below would hold for a label that never wraps.
        ASSERT_GT(t->line_count, 0) << out;
        EXPECT_EQ(t->line_count, static_cast<int>(Lines(out).size()) - 1);
        EXPECT_LE(Widest(t, out), width + 1e-4f) << out;
        if (c.by_character) {
            // Wrapping by character only inserts breaks, so taking them out must give back the
            // input.
            EXPECT_EQ(Without(out, '\n'), c.text) << out;  // nothing added or lost
        } else {
            // Wrapping by word puts a break in place of a blank, one for one, so turning them back
            // must restore the text.
            std::string joined = out;
            std::replace(joined.begin(), joined.end(), '\n', ' ');
            EXPECT_EQ(joined, c.text) << out;  // breaks only at blanks
        }
        // No break inside a colour tag: every tag survives whole.
        for (const std::string& tag : {yellow, blue, end})
            EXPECT_EQ(out.find(tag) != std::string::npos, c.text.find(tag) != std::string::npos) << out;
        // A tag cut by a break would leave its '<' on one line and its '>' on the next.
        for (auto& line : Lines(out)) EXPECT_EQ(std::count(line.begin(), line.end(), '<'), std::count(line.begin(), line.end(), '>')) << line;
    }
}

TEST_F(LabelTest, WrapLimitsAndMarkers) {
    Use(Lang::En);
    // No width of its own and -1 as the limit: never wrapped.
    CustomText* free = Label(-1);
    free->SetText("one two three four five six seven eight nine ten");
    EXPECT_EQ(free->line_count, 0);
    // A word longer than the line stands alone, never broken.
    CustomText* t = Label(1.0f);
    t->SetText("Supercalifragilisticexpialidocious");
    EXPECT_EQ(t->text->text, "Supercalifragilisticexpialidocious");
    // One word keeps its space markers; in longer texts they become blanks
    // after the breaks are chosen, so a text never breaks at a marker.
    t->SetText("mole@town");
    EXPECT_EQ(t->text->text, "mole@town");
    t->SetText("a mole@town b");
    EXPECT_EQ(Without(t->text->text, '\n').find('@'), std::string::npos);
    // Explicit breaks count.
    t->SetText("a\nb\nc");
    // line_count counts breaks, not lines: three lines give 2.
    EXPECT_EQ(t->line_count, 2);
    // The 101st word is the last one kept; a text that reaches it is told.
    struct Case {
        int words;
        bool warned;
    } cases[] = {{100, false}, {101, true}, {120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::string many;
        for (int i = 0; i < c.words; ++i) many += (i ? " w" : "w") + std::to_string(i);
        const int warnings = engine::Log::WarningCount();
        t->SetText(many);
        // Words are numbered from 0, so the 101st is w100. 100 words end in w99 without a warning;
        // 120 words are cut after w100 with one.
        const std::string last = "w" + std::to_string(std::min(c.words, 101) - 1);
        EXPECT_NE(t->text->text.find(last), std::string::npos);
        EXPECT_EQ(t->text->text.find("w101"), std::string::npos);
        EXPECT_EQ(engine::Log::WarningCount(), warnings + (c.warned ? 1 : 0));
    }
}

TEST_F(LabelTest, PunctuationNeverStartsALine) {
    Use(Lang::Ja);
    // Wide enough not to wrap, so that the three characters can be measured on one line.
    CustomText* t = Label(100.0f);
    t->SetText("モグラ");
    const float three = t->GetTextSize().x;
    // Room for three characters and 1% to spare. The full stop is the fourth and would open the
    // second line; it is expected to hang over the end of the first instead.
    t->valid_width = three * 1.01f;
    t->SetText("モグラ。モグラ、ちょっと");
    for (auto& line : Lines(t->text->text)) {
        // rfind with position 0 looks at the very start, so 0 means that the line begins with the
        // mark.
        EXPECT_NE(line.rfind("。", 0), 0u) << t->text->text;
        EXPECT_NE(line.rfind("、", 0), 0u) << t->text->text;
        EXPECT_NE(line.rfind("ょ", 0), 0u) << t->text->text;
    }
    EXPECT_EQ(Lines(t->text->text).front(), "モグラ。");
}

TEST_F(LabelTest, MeasuresInItsOwnUnitsWhateverTheScale) {
    Use(Lang::Ja);
    CustomText* a = Label(2.0f);
    CustomText* b = Label(2.0f);
    // If the width were measured after scaling, it would come out as 0 here and the text would
    // never wrap.
    b->transform()->SetLocalScale({0, 0, 1});  // a dialog popping in from scale 0
    const std::string s = "モグラは毎朝海辺の町の下に長いトンネルを掘ります";
    a->SetText(s);
    b->SetText(s);
    EXPECT_EQ(a->text->text, b->text->text);
    // Two unwrapped texts would also be equal, so a break is required as well.
    EXPECT_GT(b->line_count, 0);
}

TEST_F(LabelTest, ShrinksToItsBoxFromTheCurrentSize) {
    Use(Lang::En);
    CustomText* t = Label(-1, 0.1f);
    t->valid_scale = true;
    t->valid_scale_x = 1.0f;
    t->SetText("a rather long caption");
    EXPECT_LT(t->text->characterSize, 0.1f);
    EXPECT_LE(t->GetTextSize().x, 1.0f);
    // The size shrunk for the long caption must not carry over: a new text starts again from the
    // default.
    t->SetText("ok");
    EXPECT_FLOAT_EQ(t->text->characterSize, 0.1f);  // fits: the default size
    t->SetCharacterSize(0.2f);
    t->SetText("ok");
    EXPECT_FLOAT_EQ(t->text->characterSize, 0.2f);  // shrinking starts from the new size
    // A box nothing fits in: at most 100 reductions.
    t->valid_scale_x = 1e-6f;
    t->SetText("never fits");
    // Each reduction multiplies the size by 0.95, so 100 of them bring 0.2 down to about 0.0012,
    // still too wide for the box. The limit is what ends the loop.
    EXPECT_NEAR(t->text->characterSize, 0.2f * std::pow(0.95f, 100.0f), 1e-6f);
}

TEST_F(LabelTest, ALanguageSwitchRefontsEveryLabelAtOnce) {
    Use(Lang::En);
    CustomText* t = Label(-1);
    t->SetText("hello");
    EXPECT_EQ(t->text->font, "En");
    // Only the setting is changed, without Apply or SetFont: the next frame has to notice it.
    DataHolder::Get()->settings.lang = Lang::Zh_tw;
    Frames(1);
    EXPECT_EQ(t->text->font, "Zh_tw");
    EXPECT_EQ(engine::TextMeasure::defaultFont(), "Zh_tw");
    // Masked labels take the masked material and are cut by masks.
    t->mask = true;
    t->SetFont(Lang::Ko);
    EXPECT_EQ(t->text->material, FontAsset::GetMask(Lang::Ko));
    EXPECT_EQ(t->text->maskInteraction, engine::MaskInteraction::VisibleInsideMask);
}

class NumberTest : public LabelTest {
protected:
    Number* Make(int slots, Number::Anchor anchor, float spacing = 0.4f) {
        engine::Object* o = engine::World::CreateObject("number");
        for (int i = 0; i < slots; ++i) {
            engine::Object* d = engine::World::CreateObject("digit_" + std::to_string(i), o);
            d->AddComponent<engine::SpriteRenderer>();
            // A place no anchor gives, so a slot that Set left alone can be told from one it
            // moved.
            d->SetLocalPosition({-9.0f, 0, 0});
        }
        auto* n = o->AddComponent<Number>();
        n->anchor = anchor;
        n->spacing = spacing;
        n->Init();
        return n;
    }
    // Writes the last character of each slot's sprite name, '_' for an empty slot. Slot 0 comes
    // first and holds the units, so 205 reads "5,0,2,".
    static std::string Sprites(Number* n) {
        std::string s;
        for (auto& h : n->numbers) s += (h->sprite.empty() ? "_" : h->sprite.str().substr(h->sprite.size() - 1)) + ",";
        return s;
    }
    static float X(Number* n, int i) { return n->numbers[static_cast<size_t>(i)]->transform()->localPosition().x; }
};

TEST_F(NumberTest, DigitsSlotsAndAnchors) {
    Number* left = Make(3, Number::Anchor::Left);
    left->Set(0);
    EXPECT_EQ(Sprites(left), "0,_,_,");
    left->Set(7);
    EXPECT_EQ(Sprites(left), "7,_,_,");
    EXPECT_FLOAT_EQ(X(left, 0), 0.0f);
    EXPECT_FLOAT_EQ(X(left, 1), -9.0f);  // unused slots stay where they are
    left->Set(205);
    EXPECT_EQ(Sprites(left), "5,0,2,");
    // Anchored left, the highest digit stands at 0 and the units two spacings on, at 2 x 0.4 =
    // 0.8.
    EXPECT_FLOAT_EQ(X(left, 2), 0.0f);
    EXPECT_FLOAT_EQ(X(left, 0), 0.8f);
    // More digits than slots: the lowest digits that fit, and a warning.
    const int warnings = engine::Log::WarningCount();
    // Three digits fill the three slots exactly, which is not yet a reason to warn.
    left->Set(999);
    EXPECT_EQ(engine::Log::WarningCount(), warnings);
    left->Set(98765);
    EXPECT_EQ(Sprites(left), "5,6,7,");
    EXPECT_EQ(engine::Log::WarningCount(), warnings + 1);

    Number* right = Make(3, Number::Anchor::Right);
    right->Set(42);
    // Anchored right, the units stay at 0 and higher digits go left by one spacing each.
    EXPECT_FLOAT_EQ(X(right, 0), 0.0f);
    EXPECT_FLOAT_EQ(X(right, 1), -0.4f);

    Number* centre = Make(2, Number::Anchor::Center);
    centre->Set(5);
    EXPECT_FLOAT_EQ(X(centre, 0), 0.0f);
    centre->Set(35);
    // Two digits span one spacing of 0.4 around 0: units at 0.2, tens at -0.2. A single digit
    // stands at 0.
    EXPECT_FLOAT_EQ(X(centre, 0), 0.2f);
    EXPECT_FLOAT_EQ(X(centre, 1), -0.2f);
    EXPECT_EQ(centre->numbers[0]->sprite, SpriteAsset::GetNumber(5));

    centre->SetColor({1, 0, 0, 1});
    // Changes alpha alone; the red set just before must survive.
    centre->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(centre->numbers[1]->color.a, 0.5f);
    EXPECT_FLOAT_EQ(centre->numbers[1]->color.r, 1.0f);
    centre->SetDefaultColor();
    EXPECT_EQ(centre->numbers[1]->color, centre->default_color);
}

}  // namespace
