// The text tables as shipped: every cell of every language checked against the table
// rules, against each other and against the font of its language; and the loader's
// answers to broken table files.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "ui/UIMap.h"

namespace {

using Tables = TextAsset::Tables;
using Lang = Data::Lang;
constexpr int LangCount = TextAsset::LangCount;

// The order must be that of Data::Lang, because callers pass the enum's number unchecked. The
// names also serve as the keys looked up in settings/fonts.json.
const char* LangName(int lang) {
    static const char* names[] = {"En", "Ja", "Zh_cn", "Zh_tw", "Ko", "De", "Fr", "Es"};
    return names[lang];
}

// One text of the tables, with where it sits.
struct Cell {
    int lang;
    std::string table;
    int key;   // -1 for a list
    int line;  // message page, -1 elsewhere
    // Points into the Tables the cell was collected from, which must outlive it.
    const std::string* text;
    // For failure messages: page 0 of message 1 in Japanese reads "Ja MsgT[1][0]", a list entry
    // just "En LangT".
    std::string Where() const {
        std::string w = std::string(LangName(lang)) + " " + table;
        if (key >= 0) w += "[" + std::to_string(key) + "]";
        if (line >= 0) w += "[" + std::to_string(line) + "]";
        return w;
    }
    // Same place in another language.
    std::string Place() const { return table + "/" + std::to_string(key) + "/" + std::to_string(line); }
};

// Flattens the tables so that the rule check and the font check can walk them in one loop. Nothing
// finds new tables by itself: one that is not added here is skipped by both checks without a
// failure.
std::vector<Cell> AllCells(const Tables& t) {
    std::vector<Cell> cells;
    auto grid = [&](const char* name, const TextAsset::Grid<std::string>& g) {
        for (int l = 0; l < LangCount; ++l)
            for (int k = 0; k < g.Keys(); ++k) cells.push_back({l, name, k, -1, &g.At(l, k)});
    };
    auto list = [&](const char* name, const TextAsset::List& li) {
        for (int l = 0; l < LangCount; ++l) cells.push_back({l, name, -1, -1, &li[l]});
    };
    grid("WordT", t.WordT);
    list("LangT", t.LangT);
    grid("ItemName", t.ItemName);
    list("MapNameCaveT", t.MapNameCaveT);
    list("MapNameRoadT", t.MapNameRoadT);
    grid("MapNameT", t.MapNameT);
    for (int l = 0; l < LangCount; ++l)
        for (int k = 0; k < t.MsgT.Keys(); ++k) {
            // Page counts are taken per language and message, so a language with too many pages
            // still has them all collected.
            const auto& lines = t.MsgT.At(l, k);
            for (size_t i = 0; i < lines.size(); ++i) cells.push_back({l, "MsgT", k, static_cast<int>(i), &lines[i]});
        }
    grid("DescT", t.DescT);
    list("FindItemMsgT", t.FindItemMsgT);
    list("FindClothesMsgT", t.FindClothesMsgT);
    list("GetItemMsgT", t.GetItemMsgT);
    // This piece is optional, and languages without it contribute no cell. That is why the rule
    // check accepts a missing English counterpart for this table.
    for (int l = 0; l < LangCount; ++l)
        if (t.GetItemMsgPostT[l]) cells.push_back({l, "GetItemMsgPostT", -1, -1, &*t.GetItemMsgPostT[l]});
    grid("SituationT", t.SituationT);
    list("AbilityTitle", t.AbilityTitle);
    grid("AbilityName", t.AbilityName);
    grid("AbilityDesc", t.AbilityDesc);
    list("NeedAcorn", t.NeedAcorn);
    list("ErrorLevelup", t.ErrorLevelup);
    grid("SleepMsgT", t.SleepMsgT);
    list("HindranceNameRock", t.HindranceNameRock);
    list("HindranceNamePipe", t.HindranceNamePipe);
    list("HindranceNameB1F", t.HindranceNameB1F);
    grid("HindranceNameT", t.HindranceNameT);
    list("ReviewText", t.ReviewText);
    list("ReviewThanksText", t.ReviewThanksText);
    return cells;
}

// The colour spans of a text, 'b' or 'y' each, in order; an error text when the markup
// is not well formed.
std::string Spans(const std::string& s, std::string& error) {
    // Walks the text once, tag by tag. A blue-or-yellow sequence of TagS, text, TagE, TagYellowS,
    // text, TagE gives "by". On an error it stops and returns the spans found up to there.
    const std::string_view b = TextAsset::TagS, y = TextAsset::TagYellowS, e = TextAsset::TagE;
    std::string spans;
    bool open = false;
    for (size_t i = 0; i < s.size();) {
        std::string_view rest(s.data() + i, s.size() - i);
        if (rest.starts_with(b) || rest.starts_with(y)) {
            // The comma operator sets the error first and then returns the spans. An opener inside
            // an open span is refused, as one flag cannot track nesting.
            if (open) return error = "nested span", spans;
            open = true;
            spans += rest.starts_with(b) ? 'b' : 'y';
            // One length serves both openers, so TagS and TagYellowS must be equally long;
            // otherwise the scan would resume inside or beyond a tag.
            i += static_cast<size_t>(TextAsset::TagSLength);
        } else if (rest.starts_with(e)) {
            if (!open) return error = "closer without opener", spans;
            open = false;
            i += static_cast<size_t>(TextAsset::TagELength);
        } else if (s[i] == '<' || s[i] == '>') {
            // Any angle bracket outside the three known tags counts as markup, so texts cannot
            // show a plain < or >.
            return error = "other markup", spans;
        } else {
            // Stepping by bytes is fine for UTF-8: the bytes of a multi-byte character are all
            // 0x80 or above and never look like a bracket.
            ++i;
        }
    }
    if (open) error = "unclosed span";
    return spans;
}

std::string Plain(std::string s) {
    // Works on its own copy of the text. Each pass removes one occurrence and searches again from
    // the start, so the loop ends when the tag is gone.
    for (std::string_view tag : {TextAsset::TagS, TextAsset::TagYellowS, TextAsset::TagE})
        for (size_t p; (p = s.find(tag)) != std::string::npos;) s.erase(p, tag.size());
    return s;
}

int Breaks(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Expects well-formed UTF-8, as it does not validate. "を" is E3 82 92: the first byte gives 3,
// then (3 << 6) | 0x02 is 0xC2, and (0xC2 << 6) | 0x12 is U+3092.
std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask strips the length bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        // The second bound keeps a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

TEST(TextTables, EveryCellFollowsTheTableRules) {
    const Tables& t = TextAsset::GetTables();
    std::vector<Cell> cells = AllCells(t);
    // Holds pointers into cells, so that vector must not grow or be sorted from here on.
    std::map<std::string, const Cell*> english;
    for (const Cell& c : cells)
        if (c.lang == 0) english[c.Place()] = &c;

    for (const Cell& c : cells) {
        const std::string& s = *c.text;
        // Tags are removed first, so a coloured span around nothing counts as empty, too. The
        // search goes by bytes, which is why the two bytes of the no-break space each count as
        // blank.
        EXPECT_NE(Plain(s).find_first_not_of(" \n\u00a0"), std::string::npos) << c.Where() << ": empty";
        std::string error;
        std::string spans = Spans(s, error);
        EXPECT_EQ(error, "") << c.Where() << ": " << s;
        EXPECT_EQ(s.find("COLOR"), std::string::npos) << c.Where();
        EXPECT_EQ(s.find(TextAsset::TagSpace), std::string::npos) << c.Where();
        // The same spans (by colour) as the English cell: the same words are coloured.
        auto en = english.find(c.Place());
        if (en != english.end()) {
            std::string error_en, en_spans = Spans(*en->second->text, error_en);
            // Word order differs between languages, so the spans are compared as a collection:
            // "yb" against an English "by" is equal, "bb" is not.
            std::sort(spans.begin(), spans.end());
            std::sort(en_spans.begin(), en_spans.end());
            EXPECT_EQ(spans, en_spans) << c.Where() << ": " << s;
        } else {
            // Also catches a message page that English lacks, such as a third page where English
            // has two.
            EXPECT_EQ(c.table, "GetItemMsgPostT") << c.Where() << ": no English counterpart";
        }
        // Japanese and Chinese texts break by character, with no blanks.
        if (c.lang == 1 || c.lang == 2 || c.lang == 3) {
            // Languages 1 to 3 are Ja, Zh_cn and Zh_tw. Blanks within the tags themselves do not
            // count.
            EXPECT_EQ(Plain(s).find(' '), std::string::npos) << c.Where() << ": " << s;
        }
    }
}

TEST(TextTables, MessagesHaveTheSameLinesInEveryLanguage) {
    const Tables& t = TextAsset::GetTables();
    using M = TextAsset::Msg;
    // Only the exceptions are listed; a message not named here must have two pages. A new message
    // with another count needs an entry.
    std::map<M, size_t> lines = {{M::HelpParameter, 7}, {M::Start, 4},        {M::NearestNode, 3},
                                 {M::MoreAcorn, 3},     {M::PostLevelup, 1},  {M::GetClothes, 1},
                                 {M::RemoveHindrance, 1}, {M::AttentionRoad, 1}, {M::LoginBonus, 1}};
    for (int k = 0; k < static_cast<int>(M::Max); ++k) {
        auto it = lines.find(static_cast<M>(k));
        size_t expected = it == lines.end() ? 2 : it->second;
        for (int l = 0; l < LangCount; ++l)
            EXPECT_EQ(t.MsgT.At(l, k).size(), expected) << LangName(l) << " Msg " << k;
    }
    // GetSleepMsg is expected to accept 0 to 2, so the table needs exactly three keys.
    EXPECT_EQ(t.SleepMsgT.Keys(), 3);
}

TEST(TextTables, HindranceCaptionsFitTheirPanel) {
    const Tables& t = TextAsset::GetTables();
    // Two breaks make three lines, the most a caption may take.
    for (int l = 0; l < LangCount; ++l)
        for (int k = 0; k < t.HindranceNameT.Keys(); ++k)
            EXPECT_LE(Breaks(t.HindranceNameT.At(l, k)), 2) << LangName(l) << " hindrance " << k;
}

TEST(TextTables, SharedCellsHoldTheirSourceText) {
    const Tables& t = TextAsset::GetTables();
    using H = Hindrance::Type;
    using P = UIMap::Type;
    // Both helpers return references, so a mismatch is judged on the stored cells without copying
    // them.
    auto h = [&](int l, H k) -> const std::string& { return t.HindranceNameT.At(l, static_cast<int>(k)); };
    auto m = [&](int l, P k) -> const std::string& { return t.MapNameT.At(l, static_cast<int>(k)); };
    for (int l = 0; l < LangCount; ++l) {
        // These cells are filled from one text per language. A file that gives one of them its own
        // text is refused, as the Cave_2 case further down shows.
        for (P k : {P::Cave_0, P::Cave_1, P::Cave_2, P::Cave_3}) EXPECT_EQ(m(l, k), t.MapNameCaveT[l]) << LangName(l);
        for (P k : {P::Road_0, P::Road_1}) EXPECT_EQ(m(l, k), t.MapNameRoadT[l]) << LangName(l);
        for (H k : {H::ForestRockLower, H::ForestRockUpper, H::RockB1FLower, H::SeaCalm, H::SeaRock, H::SubwayRock})
            EXPECT_EQ(h(l, k), t.HindranceNameRock[l]) << LangName(l);
        for (H k : {H::ForestPipe, H::SeaPipe}) EXPECT_EQ(h(l, k), t.HindranceNamePipe[l]) << LangName(l);
        for (H k : {H::StoreB1FL, H::StoreB1FR}) EXPECT_EQ(h(l, k), t.HindranceNameB1F[l]) << LangName(l);
    }
    // Comparing cells with each other would also pass if both were wrong, so the English source
    // text is pinned as well.
    EXPECT_EQ(t.MapNameCaveT[0], "Cave");
    EXPECT_EQ(t.MapNameRoadT[0], "Road");
}

TEST(TextTables, FixedCellsHoldTheirFixedText) {
    const Tables& t = TextAsset::GetTables();
    const int speed = static_cast<int>(TextAsset::Word::SpeedValue);
    EXPECT_EQ(t.WordT.At(0, speed), TextAsset::Mph);
    // Starts at 1, since English is the one language with Mph.
    for (int l = 1; l < LangCount; ++l) EXPECT_EQ(t.WordT.At(l, speed), TextAsset::Kmh) << LangName(l);

    // The line breaks belong to the pieces: German starts with one because the item stands before
    // it, French ends with one because the item follows.
    const char* pieces[] = {"Found ", "を\n見つけたよ～", "找到", "發現了", " 발견~", "\nentdeckt!", "Trouvé\u00a0: \n",
                            "Has encontrado \n"};
    for (int l = 0; l < LangCount; ++l) {
        EXPECT_EQ(t.GetItemMsgT[l], pieces[l]) << LangName(l);
        bool chinese = l == static_cast<int>(Lang::Zh_cn) || l == static_cast<int>(Lang::Zh_tw);
        EXPECT_EQ(t.GetItemMsgPostT[l].has_value(), chinese) << LangName(l);
    }
    // value_or turns a missing piece into a plain mismatch instead of an access to an empty
    // optional.
    EXPECT_EQ(t.GetItemMsgPostT[2].value_or(""), "啦～");
    EXPECT_EQ(t.GetItemMsgPostT[3].value_or(""), "喔～");
}

// The font settings the window uses, per language.
struct FontChoice {
    std::string file;
    // A font file can hold several faces; this is the index passed to FT_New_Face.
    int face = 0;
};

// Throws when the file cannot be read, and so do parse and at() on bad JSON or a missing field.
// The test framework reports the exception as a failure of the calling test.
std::map<std::string, FontChoice> ReadFontSettings() {
    std::string path = engine::files::Join(engine::Application::contentPath(), "settings/fonts.json");
    auto text = engine::files::ReadAll(path);
    if (!text) throw std::runtime_error(path + " cannot be read");
    auto j = nlohmann::json::parse(*text);
    std::map<std::string, FontChoice> out;
    for (const auto& [lang, v] : j.at("languages").items()) out[lang] = {v.at("file"), v.at("face")};
    return out;
}

TEST(TextTables, EveryCharacterIsInTheFontOfItsLanguage) {
    std::map<std::string, FontChoice> fonts = ReadFontSettings();
    // The exact count also catches a surplus entry; a misspelt language name shows up later, when
    // its font is looked up.
    ASSERT_EQ(fonts.size(), static_cast<size_t>(LangCount));

    // What each language shows: its cells, the names of all languages (the language list)
    // and the composed captions.
    const Tables& t = TextAsset::GetTables();
    // Sets, so that each character is looked up in the font once however often it occurs.
    std::vector<std::set<char32_t>> chars(LangCount);
    for (const Cell& c : AllCells(t))
        for (char32_t cp : Decode(Plain(*c.text))) chars[c.lang].insert(cp);
    // The captions read the current language through TextAsset::data, so a local Data lends them
    // one. The pointer is cleared again before this object goes out of scope.
    Data data;
    TextAsset::data = &data;
    for (int l = 0; l < LangCount; ++l) {
        data.settings.lang = static_cast<Lang>(l);
        // The odd arguments are chosen for their characters: 1.5 brings the decimal point, the
        // negative number the minus sign.
        std::string extra = TextAsset::GetPowerSpeed(1.5f) + TextAsset::GetSmellRange(-1234567890) + "0123456789";
        // The language list shows all names together, so each font must cover the names of the
        // other languages, too.
        for (const std::string& name : t.LangT) extra += name;
        for (char32_t cp : Decode(extra)) chars[l].insert(cp);
    }
    TextAsset::data = nullptr;

    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (int l = 0; l < LangCount; ++l) {
        auto it = fonts.find(LangName(l));
        if (it == fonts.end()) {
            // A failure followed by continue rather than an ASSERT, so that one run reports the
            // trouble of all languages and the library is still released at the end.
            ADD_FAILURE() << "content/settings/fonts.json names no font for " << LangName(l);
            continue;
        }
        const FontChoice& font = it->second;
        // Checked before opening, to tell a font that is not installed from one that FreeType
        // cannot read.
        if (!std::filesystem::exists(font.file)) {
            ADD_FAILURE() << "font file " << font.file << " for " << LangName(l)
                          << " is missing; scripts/setup.sh installs it (fonts-noto-cjk)";
            continue;
        }
        FT_Face face;
        if (FT_New_Face(lib, font.file.c_str(), font.face, &face) != 0) {
            ADD_FAILURE() << "font " << font.file << " face " << font.face << " cannot be opened";
            continue;
        }
        std::string missing;
        // FreeType returns glyph index 0 for a character the face does not have. Line breaks are
        // skipped because they are never drawn.
        for (char32_t cp : chars[l])
            if (cp != U'\n' && FT_Get_Char_Index(face, cp) == 0) {
                char buf[16];
                std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(cp));
                missing += buf;
            }
        // The family name belongs to the face, so the check has to come before FT_Done_Face.
        EXPECT_EQ(missing, "") << LangName(l) << ": characters not in " << face->family_name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// Copies of the shipped tables in a scratch folder, to break one on purpose.
class TextTableFiles : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Fresh copies of the shipped files.
    void Reset() {
        // Named after the running test, so that tests running side by side do not work in each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("mole_texts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier round or an aborted run left behind; copy_file throws when its
        // target already exists.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string src = engine::files::Join(engine::Application::contentPath(), "texts");
        for (int l = 0; l < LangCount; ++l) {
            std::string name = TextAsset::FileName(static_cast<Lang>(l));
            std::filesystem::copy_file(std::filesystem::path(src) / name, dir / name);
        }
    }

    // Edits one language's file.
    template <class F>
    void Edit(const char* file, F edit) {
        auto path = dir / file;
        // Dereferenced unchecked, so the file must be one that Reset has copied.
        nlohmann::json j = nlohmann::json::parse(*engine::files::ReadAll(path.string()));
        edit(j);
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // written before LoadError reads it.
        std::ofstream(path) << j.dump(1);
    }

    // The loader's error text; empty when it loads.
    std::string LoadError() {
        // Only std::runtime_error counts as the loader's answer; another kind of exception escapes
        // and fails the test.
        try {
            TextAsset::Load(dir.string());
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir;
};

// The baseline for the test below: since untouched copies load, a refusal there comes from the
// edit.
TEST_F(TextTableFiles, CopiesOfTheShippedTablesLoad) { EXPECT_EQ(LoadError(), ""); }

TEST_F(TextTableFiles, BrokenFilesAreRefusedNamingFileAndKey) {
    struct Case {
        const char* file;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*edit)(nlohmann::json&);
        const char* expected;
    };
    // One row for each kind of mistake: a missing, unknown or shared key, an empty list, one too
    // short, a wrong type, a missing section and an unknown one.
    const Case cases[] = {
        {"ko.json", [](nlohmann::json& j) { j["Item"].erase("GoldSuit"); }, "ko.json: Item.GoldSuit: missing"},
        {"de.json", [](nlohmann::json& j) { j["Item"]["GoldSuite"] = "x"; }, "de.json: Item: unknown key GoldSuite"},
        {"fr.json", [](nlohmann::json& j) { j["MapName"]["Cave_2"] = "Grotte"; },
         "fr.json: MapName.Cave_2: takes the shared text"},
        {"ja.json", [](nlohmann::json& j) { j["Msg"]["Start"] = nlohmann::json::array(); },
         "ja.json: Msg.Start: not a list of 1 to 7 texts"},
        {"es.json", [](nlohmann::json& j) { j["SleepMsg"].erase(2); }, "es.json: SleepMsg: not a list of 3 texts"},
        {"zh_tw.json", [](nlohmann::json& j) { j["Word"]["OK"] = 1; }, "zh_tw.json: Word.OK: not a text"},
        {"en.json", [](nlohmann::json& j) { j.erase("HindranceNameRock"); }, "en.json: HindranceNameRock: missing"},
        {"zh_cn.json", [](nlohmann::json& j) { j["Words"] = j["Word"]; }, "zh_cn.json: Words: unknown section"},
    };
    for (const auto& c : cases) {
        // Without fresh copies the earlier edits would pile up, and the loader could report a
        // previous round's file instead of this one.
        Reset();
        Edit(c.file, c.edit);
        std::string error = LoadError();
        // The expected text only has to occur somewhere in the message, which may say more around
        // it.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    Reset();
    std::filesystem::remove(dir / "de.json");
    EXPECT_NE(LoadError().find("de.json: cannot be read"), std::string::npos);
    // Creates the removed file again, this time with JSON that breaks off. Only the file name is
    // expected here; the rest of the message is left open.
    std::ofstream(dir / "de.json") << "{ \"Lang\": ";
    EXPECT_NE(LoadError().find("de.json: "), std::string::npos);
}

}  // namespace
