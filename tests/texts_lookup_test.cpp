// Lookups of the text tables in the current language.
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>

#include "core/Data.h"
#include "texts/TextAsset.h"
#include "town/Hindrance.h"
#include "town/Item.h"
#include "ui/UIMap.h"

namespace {

using Lang = Data::Lang;

// Held as std::string so that the + chains below can join them with literals.
const std::string B(TextAsset::TagS);
const std::string E(TextAsset::TagE);

class TextLookup : public ::testing::Test {
protected:
    // The lookups read the language through this static pointer. It is cleared in TearDown, before
    // the fixture and its Data are destroyed, so no later test meets a dangling pointer. Each test
    // gets a new fixture and with it new settings.
    void SetUp() override { TextAsset::data = &data; }
    void TearDown() override { TextAsset::data = nullptr; }
    void Use(Lang lang) { data.settings.lang = lang; }

    Data data;
};

TEST_F(TextLookup, ItemFoundSentenceJoinsThePiecesInEachLanguagesOrder) {
    // The item stands behind the piece in English, before it in Japanese, and between two pieces
    // in Chinese. The final "!" of English, French and Spanish is not part of their table piece,
    // so GetItemMsg has to add it.
    struct Case {
        Lang lang;
        std::string expected;
    };
    const Case cases[] = {
        {Lang::En, "Found " + B + "Candy" + E + "!"},
        {Lang::Ja, B + "あめ玉" + E + "を\n見つけたよ～"},
        {Lang::Zh_cn, "找到" + B + "糖果" + E + "啦～"},
        {Lang::Zh_tw, "發現了" + B + "糖果" + E + "喔～"},
        {Lang::Ko, B + "사탕" + E + " 발견~"},
        {Lang::De, B + "Bonbon" + E + "\nentdeckt!"},
        {Lang::Fr, "Trouvé\u00a0: \n" + B + "Bonbon" + E + " !"},
        {Lang::Es, "Has encontrado \n" + B + "Caramelo" + E + "!"},
    };
    for (const auto& c : cases) {
        Use(c.lang);
        EXPECT_EQ(TextAsset::GetItemMsg(Item::Type::Candy_0), c.expected) << static_cast<int>(c.lang);
    }
}

TEST_F(TextLookup, LanguageNamesDoNotDependOnTheCurrentLanguage) {
    // The same name must come back whichever language is current, since a language list shows each
    // one in its own script.
    for (int l = 0; l < TextAsset::LangCount; ++l) {
        Use(static_cast<Lang>(l));
        EXPECT_EQ(TextAsset::GetLang(Lang::Ja), "日本語");
    }
    Use(Lang::De);
    const char* names[] = {"English", "日本語", "简体中文", "繁體中文", "한국어", "Deutsch", "Français", "Español"};
    for (int l = 0; l < TextAsset::LangCount; ++l) EXPECT_EQ(TextAsset::GetLang(static_cast<Lang>(l)), names[l]);
    // Needs no game state.
    TextAsset::data = nullptr;
    // Other lookups throw when there is no data; this one takes the language from its argument and
    // must still answer.
    EXPECT_EQ(TextAsset::GetLang(Lang::Ja), "日本語");
}

TEST_F(TextLookup, KeysAndLanguagesOutsideTheTablesFail) {
    Use(Lang::En);
    // Max is one past the last key, which makes it the first value that has to fail.
    EXPECT_THROW(TextAsset::GetWord(TextAsset::Word::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetMsg(TextAsset::Msg::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetDesc(TextAsset::Desc::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetSituation(TextAsset::Situation::None), std::out_of_range);
    EXPECT_THROW(TextAsset::GetItem(Item::Type::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetItem(Item::Type::None), std::out_of_range);
    EXPECT_THROW(TextAsset::GetItemMsg(Item::Type::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetMapName(UIMap::Type::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetAbilityName(TextAsset::AbilityType::None), std::out_of_range);
    EXPECT_THROW(TextAsset::GetHindranceName(Hindrance::Type::Max), std::out_of_range);
    // There are three sleep texts, 0 to 2, so 3 and -1 are the nearest values outside on either
    // side.
    EXPECT_THROW(TextAsset::GetSleepMsg(3), std::out_of_range);
    EXPECT_THROW(TextAsset::GetSleepMsg(-1), std::out_of_range);
    EXPECT_THROW(TextAsset::GetLang(Lang::Max), std::out_of_range);
    EXPECT_THROW(TextAsset::GetLang(Lang::None), std::out_of_range);

    // Now the keys are valid and the current language is not. It comes from the settings, so every
    // table lookup has to check it as well as the key.
    for (Lang bad : {Lang::None, Lang::Max}) {
        Use(bad);
        EXPECT_THROW(TextAsset::GetWord(TextAsset::Word::OK), std::out_of_range);
        EXPECT_THROW(TextAsset::GetMsg(TextAsset::Msg::Start), std::out_of_range);
        EXPECT_THROW(TextAsset::GetNeedAcorn(), std::out_of_range);
        EXPECT_THROW(TextAsset::GetAbilityDesc(), std::out_of_range);
        EXPECT_THROW(TextAsset::GetItemMsg(Item::Type::Candy_0), std::out_of_range);
        // The composed captions read no table: no text.
        EXPECT_EQ(TextAsset::GetPowerSpeed(1.5f), "");
        EXPECT_EQ(TextAsset::GetSmellRange(3), "");
    }

    TextAsset::data = nullptr;
    // std::out_of_range derives from std::logic_error, so this check would accept either of them.
    EXPECT_THROW(TextAsset::GetWord(TextAsset::Word::OK), std::logic_error);
    // No data is a different case from a bad language: there this caption came back empty, here it
    // must throw.
    EXPECT_THROW(TextAsset::GetPowerSpeed(1.5f), std::logic_error);
}

TEST_F(TextLookup, EveryLookupReadsTheLanguageAtTheCall) {
    Use(Lang::En);
    EXPECT_EQ(TextAsset::GetWord(TextAsset::Word::Settings), "Settings");
    Use(Lang::De);
    EXPECT_EQ(TextAsset::GetWord(TextAsset::Word::Settings), "Einstellungen");
    EXPECT_EQ(TextAsset::GetAbilityDesc(), "Mit Eicheln aufleveln");
    // The stored text itself, not a copy.
    EXPECT_EQ(&TextAsset::GetWord(TextAsset::Word::Go), &TextAsset::GetWord(TextAsset::Word::Go));
    // Taking the address compiles only because the lookup returns a reference. Returning by value
    // would break this line and any caller that keeps the reference.
    EXPECT_EQ(&TextAsset::GetMsg(TextAsset::Msg::Start), &TextAsset::GetMsg(TextAsset::Msg::Start));
}

TEST_F(TextLookup, EnglishCellsKeepTheirExactText) {
    Use(Lang::En);
    EXPECT_EQ(TextAsset::GetWord(TextAsset::Word::TakeOff), "Remove");
    // TakeOff and Removed are separate keys that happen to share their English text; other
    // languages may tell them apart.
    EXPECT_EQ(TextAsset::GetWord(TextAsset::Word::Removed), "Remove");
    EXPECT_EQ(TextAsset::GetWord(TextAsset::Word::SpeedValue), TextAsset::Mph);
    EXPECT_EQ(TextAsset::GetItem(Item::Type::GoldSuit), "Gold Suit");
    EXPECT_EQ(TextAsset::GetItem(Item::Type::Garnet), "Garnet");
    EXPECT_EQ(TextAsset::GetMapName(UIMap::Type::Road_1), "Road");
    EXPECT_EQ(TextAsset::GetMapName(UIMap::Type::SubwayStair), "Subway Stairs");
    // The blank before the line break belongs to the text and must survive editing.
    EXPECT_EQ(TextAsset::GetHindranceName(Hindrance::Type::SubwayRock), "A cracked stone. \nMaybe it'll break soon.");
    EXPECT_EQ(TextAsset::GetHindranceName(Hindrance::Type::CatSubway),
              "It's the kitty from the bridge.\nIsn't it noisy here?");
    EXPECT_EQ(TextAsset::GetAbilityDesc(TextAsset::AbilityType::Speed), "Movement speed. \nLevel up to move faster.");
    EXPECT_EQ(TextAsset::GetAbilityName(TextAsset::AbilityType::Acorn), "Acorn Drop Rate");
    // The blank before "10 minutes" sits inside the yellow span, not in front of it. The outfit
    // text below is built the same way.
    EXPECT_EQ(TextAsset::GetSleepMsg(0),
              B + "Your mole" + E + " looks sleepy,\nlet it rest for " + std::string(TextAsset::TagYellowS) +
                  " 10 minutes" + E + ".");
    EXPECT_EQ(TextAsset::GetFindClothes(),
              B + "Your mole" + E + " found\nan " + std::string(TextAsset::TagYellowS) + " outfit item" + E + ".");
    EXPECT_EQ(TextAsset::GetSituation(TextAsset::Situation::SelectDigNode), "Moving to tunnel near destination");
    EXPECT_EQ(TextAsset::GetDesc(TextAsset::Desc::FreeVideoLimit), "You've watched all of\ntoday's free videos.");
    const auto& help = TextAsset::GetMsg(TextAsset::Msg::HelpParameter);
    // An ASSERT, because the next line indexes the seventh page.
    ASSERT_EQ(help.size(), 7u);
    EXPECT_EQ(help[6], "Take your time with\nmole-raising, 'kay?");
}

TEST_F(TextLookup, StaminaAndSmellCaptions) {
    // Each row holds two independent samples: seconds with the stamina caption, moles with the
    // smell caption.
    struct Case {
        Lang lang;
        float seconds;
        const char* power;
        int moles;
        const char* smell;
    };
    // At most two decimals are shown and trailing zeros are dropped, so 4.0 reads "4". 1.2345 must
    // give 1.24 while 1.234 gives 1.23; plain rounding to the nearest hundredth would turn both
    // into 1.23.
    const Case cases[] = {
        {Lang::En, 1.5f, "Every 1.5 seconds.", 3, "Range: Equivalent to 3 moles"},
        {Lang::Ja, 1.5f, "1.5秒ごと", 3, "範囲:もぐら3匹分"},
        {Lang::Zh_cn, 4.0f, "每4秒", 12, "范围：相当于12只鼹鼠"},
        {Lang::Zh_tw, 1.1f, "每1.1秒", 12, "範圍：12隻鼴鼠的距離"},
        {Lang::Ko, 2.3f, "2.3초마다", 7, "범위: 두더지7마리 분"},
        {Lang::De, 1.2345f, "Alle 1.24 Sekunden", 20, "Reichweite: 20 Maulwürfe"},
        {Lang::Fr, 1.234f, "Toutes les 1.23 secondes.", 5, "Portée\u00a0: 5 taupes"},
        {Lang::Es, 3.9f, "Cada 3.9 segundos.", 65, "Rango: 65 topos"},
    };
    for (const auto& c : cases) {
        Use(c.lang);
        EXPECT_EQ(TextAsset::GetPowerSpeed(c.seconds), c.power);
        EXPECT_EQ(TextAsset::GetSmellRange(c.moles), c.smell);
    }
}

// A locale that writes 1234567.5 as "1.234.567,5".
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 is a group size, not the digit, and the last size repeats:
    // 1234567 is split as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(TextLookup, NumbersInCaptionsIgnoreTheProcessLocale) {
    // The new locale owns the facet, so nothing deletes it here. Streams created from now on take
    // this locale and would write 2,5 and 1.234.567.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Use(Lang::De);
    std::string power = TextAsset::GetPowerSpeed(2.5f);
    std::string smell = TextAsset::GetSmellRange(1234567);
    // Put back before the checks, so their output and the tests that follow run under the old
    // locale.
    std::locale::global(old);
    EXPECT_EQ(power, "Alle 2.5 Sekunden");
    EXPECT_EQ(smell, "Reichweite: 1234567 Maulwürfe");
}

}  // namespace
