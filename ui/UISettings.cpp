/*
 * Runs the settings screen. Init finds the child objects by path and binds the taps once; Set
 * redraws the rows from the stored settings, and the switch handlers change one setting and call
 * Set again. The language list and the tunnel clean-up are panels that hide "contents" while open
 * and, on hiding, bring it back and redraw through the owner. Show and OnClose are a pair: the
 * blur, the manager's UI state and the update registration taken in one are given back in the
 * other. A missing child leaves an empty handle, so handles are tested before use.
 */
#include "ui/UISettings.h"

#include <cstdio>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "media/DisplayManager.h"
#include "media/SpriteAsset.h"
#include "services/GPGS.h"
#include "services/WebMediator.h"
#include "ui/CustomText.h"
#include "ui/LinkEvent.h"
#include "ui/Message.h"
#include "ui/UI.h"
#include "ui/UICloudSave.h"
#include "ui/UISleeping.h"
#include "world/Mole.h"

// Static, so the count carries on over all instances of the screen.
int UISettings::ranking_opens = 0;

namespace {
using W = TextAsset::Word;
constexpr int LangCount = static_cast<int>(Data::Lang::Max);
// The place in this table is the Data::Lang value, so the order must follow the enum. A language
// added to the enum without a name here would leave a null path for SelectLang::Init to look up.
constexpr const char* kLangButtons[LangCount] = {"b_en", "b_ja", "b_zh_cn", "b_zh_tw", "b_ko", "b_de", "b_fr", "b_es"};

// A null parent counts as a missing child: it is logged and gives null, so lookups can be chained
// without a test in between.
engine::Object* Child(engine::Object* parent, const char* path) {
    engine::Object* o = parent ? parent->Find(path) : nullptr;
    if (!o) Utils::Warning(std::string("UISettings: no child ") + path);
    return o;
}

template <class T>
T* Get(engine::Object* parent, const char* path) {
    engine::Object* o = Child(parent, path);
    return o ? o->GetComponent<T>() : nullptr;
}

// Binds a release on the receiver at `path`; the receiver, or null.
TouchEvent* Bind(engine::Object* parent, const char* path, std::function<void()> fn) {
    // Null has two causes: no object at the path, which Child logs, or an object without a
    // TouchEvent, which passes without a log line.
    auto* t = Get<TouchEvent>(parent, path);
    if (t) t->ClickUp.AddListener(std::move(fn));
    return t;
}

// A label that was not found is skipped, so one missing child does not stop the rest of a redraw.
void SetText(CustomText* label, const std::string& text) {
    if (label) label->SetText(text, -1);
}

// Languages whose glyphs fill the em: they take more room between lines.
bool IsCjk(Data::Lang l) {
    return l == Data::Lang::Ja || l == Data::Lang::Zh_cn || l == Data::Lang::Zh_tw || l == Data::Lang::Ko;
}

void SetAlpha(engine::SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = a;
}
}  // namespace

// ---- Set-up -------------------------------------------------------------------

void UISettings::Init(UI* owner_ui) {
    ui = owner_ui;
    data = DataHolder::Get();
    // The two pointers above are renewed at each call, but the binding runs once: a second pass
    // would add every listener again and each tap would run its handler twice.
    if (initialized_) return;
    initialized_ = true;
    engine::Object* self = gameObject();
    contents = Child(self, "contents");
    engine::Object* c = contents.get();
    title = Get<CustomText>(c, "title");
    b_close = Bind(c, "b_close", [this] { OnClose(); });
    play_time = Get<CustomText>(c, "play_time/text");
    bgm_sr = Get<engine::SpriteRenderer>(c, "bgm/button");
    // The two receivers pass the wanted state, 0 or 1, and do not toggle; OnTouchBgm drops a tap
    // on the state already set.
    Bind(c, "bgm/touch_0", [this] { OnTouchBgm(0); });
    Bind(c, "bgm/touch_1", [this] { OnTouchBgm(1); });
    se_sr = Get<engine::SpriteRenderer>(c, "se/button");
    Bind(c, "se/touch_0", [this] { OnTouchSe(0); });
    Bind(c, "se/touch_1", [this] { OnTouchSe(1); });
    text_mole_sounds = Get<CustomText>(c, "mole_sounds/text");
    mole_sounds_sr = Get<engine::SpriteRenderer>(c, "mole_sounds/button");
    Bind(c, "mole_sounds/touch_0", [this] { OnTouchMoleSounds(Data::MoleSounds::Off); });
    Bind(c, "mole_sounds/touch_1", [this] { OnTouchMoleSounds(Data::MoleSounds::Few); });
    Bind(c, "mole_sounds/touch_2", [this] { OnTouchMoleSounds(Data::MoleSounds::Many); });
    text_lang = Get<CustomText>(c, "lang/text");
    text_lang_label = Get<CustomText>(c, "lang/button/text");
    Bind(c, "lang/button", [this] { OnTouchLang(); });
    text_dev = Get<CustomText>(c, "dev/text");
    Bind(c, "dev/b_x", [] { LinkEvent::GoToSns(); });
    Bind(c, "dev/b_games", [] { LinkEvent::GoToApps(); });
    text_data = Get<CustomText>(c, "data/text");
    Bind(c, "data/b_save", [this] { OnSave(); });
    Bind(c, "data/b_load", [this] { OnLoad(); });
    if (engine::Object* android = Child(c, "android")) android->SetActive(true);
    b_login = Bind(c, "android/b_login", [this] { OnLogin(); });
    login_icon = Get<engine::SpriteRenderer>(c, "android/b_login/icon");
    Bind(c, "android/b_ranking", [this] { OnRanking(); });
    b_hole_cleanup = Bind(c, "b_cleanup", [this] { OnHoleCleanup(); });
    hole_cleanup_sr = Get<engine::SpriteRenderer>(c, "b_cleanup");
    text_hole_cleanup = Get<CustomText>(c, "b_cleanup/text");
    text_policy = Get<CustomText>(c, "b_policy/text");
    // The region is asked at the tap, as the label is at each refresh: the
    // host may learn it only after start-up.
    Bind(c, "b_policy", [] {
        if (WebMediator::IsEEA()) WebMediator::SetConsentForm();
        else LinkEvent::GoToPrivacyPolicy();
    });
    text_version = Get<CustomText>(c, "version_text");
    for (auto* t : {title.get(), play_time.get(), text_mole_sounds.get(), text_lang.get(), text_lang_label.get(),
                    text_dev.get(), text_data.get(), text_hole_cleanup.get(), text_policy.get(), text_version.get()})
        if (t) t->Init();
    // Both panels copy `data` from this object in their Init, so it has to be set before this
    // point.
    select_lang.Init(this, Child(self, "select_lang"));
    hole_cleanup.Init(this, Child(self, "hole_cleanup"));
    // Written once here; Set leaves this label alone.
    SetText(text_version.get(), "ver." + WebMediator::GetVersion());
    self->SetActive(false);
}

void UISettings::SelectLang::Init(UISettings* o, engine::Object* r) {
    // Owner and data are stored before the null test because Hide uses the owner without testing
    // it, even when the panel has no root.
    owner = o;
    data = o->data;
    root = r;
    if (!r) return;
    for (int i = 0; i < LangCount; ++i) {
        engine::Object* b = Child(r, kLangButtons[i]);
        buttons[i] = b ? b->GetComponent<engine::SpriteRenderer>() : nullptr;
        texts[i] = Get<CustomText>(b, "text");
        if (texts[i]) {
            texts[i]->Init();
            // SetButton lowers the current language's label from this resting height. Starting
            // from the live position instead would sink the label further at each redraw.
            text_y[i] = texts[i]->gameObject()->localPosition().y;
            texts[i]->SetText(TextAsset::GetLang(static_cast<Data::Lang>(i)), -1);
        }
        // Captured by value, since the loop counter has moved on and is gone by the time of a tap.
        const auto lang = static_cast<Data::Lang>(i);
        Bind(r, kLangButtons[i], [this, lang] { Select(lang); });
    }
    Bind(r, "b_close", [this] { Hide(); });
    for (int i = 0; i < LangCount; ++i) SetButton(static_cast<Data::Lang>(i));
    r->SetActive(false);
}

void UISettings::HoleCleanup::Init(UISettings* o, engine::Object* r) {
    owner = o;
    data = o->data;
    root = r;
    if (!r) return;
    desc = Get<CustomText>(r, "text");
    b_ok = Bind(r, "b_ok", [this] { Execute(); });
    text = Get<CustomText>(r, "b_ok/text");
    // The labels are only prepared here. Show writes their texts at each opening, so they follow
    // the language then in use.
    if (desc) desc->Init();
    if (text) text->Init();
    Bind(r, "b_close", [this] { Hide(); });
    r->SetActive(false);
}

// ---- Showing and closing ----------------------------------------------------------

void UISettings::Show() {
    data = DataHolder::Get();
    gameObject()->SetActive(true);
    Set();
    DisplayManager::SetMainCamBlur(true);
    Manager::SetUI();
    // Keeps the play time row moving through _Update until OnClose takes the screen off the list
    // again.
    Manager::AddUpdate(this);
}

void UISettings::OnClose() {
    gameObject()->SetActive(false);
    DisplayManager::SetMainCamBlur(false);
    Manager::RemoveUpdate(this);
    Manager::UnsetUI();
    // With a UI present, what follows the closing is left to ClosedMenu; the direct flush serves a
    // screen that was set up without one.
    if (ui) ui->ClosedMenu(UI::Menu::Settings);
    else Data::Flush();
}

bool UISettings::OnCloseSelect() {
    // One call closes at most one panel. Either Hide brings the rows back, so the user returns to
    // the settings and does not leave them.
    if (select_lang.IsOpen()) {
        select_lang.Hide();
        return true;
    }
    if (hole_cleanup.IsOpen()) {
        hole_cleanup.Hide();
        return true;
    }
    return false;
}

// Asks for the state in the hierarchy, so a hidden parent counts as closed. A panel covering the
// rows does not: it hides "contents", not this object.
bool UISettings::IsOpen() const { return gameObject() && gameObject()->activeInHierarchy(); }

void UISettings::SetEnabled(bool on) {
    gameObject()->SetActive(on);
    DisplayManager::SetMainCamBlur(on);
}

// ---- Rows -------------------------------------------------------------------

void UISettings::Set() {
    ++refreshes;
    if (!data) data = DataHolder::Get();
    SetText(title.get(), TextAsset::GetWord(W::Settings));
    SetText(text_mole_sounds.get(), TextAsset::GetWord(W::MoleSounds));
    SetText(text_lang.get(), TextAsset::GetWord(W::Language));
    // Without data the language falls back to Ja, which then also decides the character size and
    // line spacing below.
    const Data::Lang lang = data ? data->settings.lang : Data::Lang::Ja;
    SetText(text_lang_label.get(), TextAsset::GetLang(lang));
    SetText(text_dev.get(), TextAsset::GetWord(W::Developer));
    SetText(text_data.get(), TextAsset::GetWord(W::Data));
    SetText(text_hole_cleanup.get(), TextAsset::GetWord(W::HoleClear));
    // These words do not come from TextAsset, so the label stays the same in every language.
    SetText(text_policy.get(), WebMediator::IsEEA() ? "GDPR" : "POLICY");

    if (text_hole_cleanup) text_hole_cleanup->SetCharacterSize(IsCjk(lang) ? 0.1f : 0.09f);
    // Ja is tested before IsCjk because IsCjk is true for it as well: Ja gives 1.1, Ko 0.9 and De
    // 0.8.
    if (hole_cleanup.desc)
        hole_cleanup.desc->SetLineSpacing(lang == Data::Lang::Ja ? 1.1f : IsCjk(lang) ? 0.9f : 0.8f);

    // The button only signs in, so it is switched off and its icon dimmed once that is done. The
    // state is read at the redraw; a sign-in that completes later shows at the next Set.
    const bool login = GPGS::IsLogin();
    if (b_login) b_login->SetEnabled(!login);
    SetAlpha(login_icon.get(), login ? 0.4f : 1.0f);

    // The volumes serve as 0 or 1 switches here, the same values the two touch receivers pass in.
    if (data) {
        if (bgm_sr) bgm_sr->sprite = SpriteAsset::GetOnOffButton(static_cast<int>(data->settings.bgm_volume));
        if (se_sr) se_sr->sprite = SpriteAsset::GetOnOffButton(static_cast<int>(data->settings.se_volume));
        if (mole_sounds_sr) mole_sounds_sr->sprite = SpriteAsset::GetMoleSoundsButton(data->settings.mole_sounds);
    }

    // One answer drives the receiver, the button's alpha and the label's alpha, so a button that
    // ignores taps also looks faded.
    const bool can = CanCleanup();
    if (b_hole_cleanup) b_hole_cleanup->SetEnabled(can);
    SetAlpha(hole_cleanup_sr.get(), can ? 1.0f : 0.3f);
    if (text_hole_cleanup) text_hole_cleanup->SetAlpha(can ? 1.0f : 0.3f);
}

// All conditions must hold: a mole exists and is in Free mode, UISleeping is not active, no
// message exists and no hindrance is set. The mole's null test comes first because its mode is
// read in the same line.
bool UISettings::CanCleanup() {
    Manager* m = Manager::instance;
    Mole* mole = m && m->mole ? m->mole.get() : nullptr;
    if (!mole || mole->mode != Mole::Mode::Free) return false;
    if (UISleeping::IsActive()) return false;
    if (Common::Message::instance) return false;  // a message exists
    if (Hindrance::cond) return false;
    return true;
}

std::string UISettings::FormatPlayTime(int seconds) {
    if (seconds < 0) seconds = 0;
    // Whole days are dropped: 90061 seconds leave 3661, which prints as "01:01:01". The clamp
    // above matters because % keeps the sign of a negative number. Together they hold each field
    // to two digits, so the text always fits the buffer.
    const int in_day = seconds % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", in_day / 3600, in_day / 60 % 60, in_day % 60);
    return buf;
}

void UISettings::_Update() {
    // Written at each update and not in Set, because this value can change without a tap.
    if (data && play_time) play_time->SetText(FormatPlayTime(data->settings.play_time), -1);
}

// ---- Switches -----------------------------------------------------------------

void UISettings::OnTouchBgm(int onoff) {
    // A tap on the state already set ends here, so neither the sound nor the rows are touched.
    if (!data || onoff == static_cast<int>(data->settings.bgm_volume)) return;
    // Set reads the volume back from the settings, so it has to come after this call.
    SoundManager::SetBgmVolume(static_cast<float>(onoff), true);
    Set();
}

void UISettings::OnTouchSe(int onoff) {
    if (!data || onoff == static_cast<int>(data->settings.se_volume)) return;
    SoundManager::SetSeVolume(static_cast<float>(onoff), true);
    Set();
}

void UISettings::OnTouchMoleSounds(Data::MoleSounds sounds) {
    // Three levels instead of two, but the same rule: the receiver names the level wanted, and the
    // current one is ignored.
    if (!data || sounds == data->settings.mole_sounds) return;
    data->SetMoleSounds(sounds);
    Set();
}

// ---- Language list ----------------------------------------------------------------

void UISettings::OnTouchLang() { select_lang.Show(); }

// Reads the panel's own flag, so a panel left open under a screen hidden by SetEnabled still
// counts as open.
bool UISettings::SelectLang::IsOpen() const { return root && root->activeSelf(); }

void UISettings::SelectLang::Show() {
    if (!root) return;
    // Marked anew before the panel appears, so the pressed button fits the language stored now.
    for (int i = 0; i < LangCount; ++i) SetButton(static_cast<Data::Lang>(i));
    root->SetActive(true);
    // Panel and rows are shown in turn. Hide is the way back; switching off the panel's root alone
    // would leave the screen without rows.
    if (owner->contents) owner->contents->SetActive(false);
}

void UISettings::SelectLang::Hide() {
    if (root) root->SetActive(false);
    if (owner->contents) owner->contents->SetActive(true);
    // Select redraws only the buttons of the list, so this is where a newly chosen language
    // reaches the rows.
    owner->Set();
}

void UISettings::SelectLang::SetButton(Data::Lang lang) {
    const int i = static_cast<int>(lang);
    // Also drops Data::Lang::Max, which is one past the last button.
    if (i < 0 || i >= LangCount) return;
    const bool current = data && data->settings.lang == lang;
    if (engine::SpriteRenderer* b = buttons[i].get()) {
        b->sprite = current ? SpriteAsset::GetRedPressButton() : SpriteAsset::GetButton(0);
        // The pressed button is 0.2 shorter and its label moves down with it: a label resting at
        // 0.10 sits at -0.05 while its language is current and returns to 0.10 afterwards.
        b->size.y = current ? 1.2f : 1.4f;
    }
    if (CustomText* t = texts[i].get()) {
        auto p = t->gameObject()->localPosition();
        p.y = text_y[i] - (current ? 0.15f : 0.0f);
        t->gameObject()->SetLocalPosition(p);
    }
}

void UISettings::SelectLang::Select(Data::Lang lang) {
    // Choosing the current language does nothing. After a real choice the list stays open until it
    // is closed.
    if (!data || data->settings.lang == lang) return;
    data->SetLang(lang);
    // Two buttons change, the old choice and the new one; redrawing all of them saves remembering
    // the old one.
    for (int i = 0; i < LangCount; ++i) SetButton(static_cast<Data::Lang>(i));
}

// ---- Clearing the tunnels -------------------------------------------------------------

void UISettings::OnHoleCleanup() {
    // Asked again at the tap, because the button was set at the last redraw and the mole's mode or
    // a message may have changed since.
    if (!CanCleanup()) return;
    hole_cleanup.Show();
}

bool UISettings::HoleCleanup::IsOpen() const { return root && root->activeSelf(); }

void UISettings::HoleCleanup::Show() {
    if (!root) return;
    root->SetActive(true);
    if (desc) desc->SetText(TextAsset::GetDesc(TextAsset::Desc::DescHoleClear), -1);
    if (text) text->SetText(TextAsset::GetWord(W::Removed), -1);
    if (owner->contents) owner->contents->SetActive(false);
}

void UISettings::HoleCleanup::Execute() {
    // Without a topology nothing is cleared, but the panel still closes. Hide also redraws the
    // rows, which asks CanCleanup anew.
    if (Topology* t = Manager::GetTopology()) t->Cleanup();
    Hide();
}

void UISettings::HoleCleanup::Hide() {
    if (root) root->SetActive(false);
    if (owner->contents) owner->contents->SetActive(true);
    owner->Set();
}

// ---- Cloud, sign-in, leaderboard ---------------------------------------------------------

void UISettings::OnSave() {
    // SetEnabled is used here and not OnClose, so the update registration and UI state taken in
    // Show stay in place while the screen is hidden.
    SetEnabled(false);
    if (engine::Application::internetReachable()) {
        GPGS::PreSaveToCloud();
    } else {
        // Offline, the notice's callback brings the settings back. It captures `this`, so the
        // screen object must outlive the notice.
        UICloudSave::Show(UICloudSave::Type::DontNetwork, UICloudSave::Purpose::Save, nullptr,
                          [this] { SetEnabled(true); });
    }
}

void UISettings::OnLoad() {
    SetEnabled(false);
    // Same two ways as in OnSave: online the GPGS selection takes over, offline the notice returns
    // here.
    if (engine::Application::internetReachable()) {
        GPGS::ShowSelectUI();
    } else {
        UICloudSave::Show(UICloudSave::Type::DontNetwork, UICloudSave::Purpose::Load, nullptr,
                          [this] { SetEnabled(true); });
    }
}

void UISettings::OnLogin() {
    GPGS::ManualLoginGooglePlayGames();
    Utils::Warning("Login");
}

void UISettings::OnRanking() {
    // The platform's leaderboard display (ours: the board's line in the log).
    ++ranking_opens;
    Utils::Warning("Ranking");
}

MOLE_COMPONENT(UISettings);
