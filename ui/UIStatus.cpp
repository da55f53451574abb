/*
 * Runs the ability screen. Show fills the gauges from the stored levels, a tap on a gauge goes to
 * OnTouchAbility, which opens the panel and slides the gauges below it away, and the panel's
 * button goes to OnLevelup, which either raises the level and takes the price or puts up the buy
 * prompt. Gauges and panel keep no copy of levels or balance but read them afresh through GetData.
 * Init must come first, since it finds the scene objects and hooks up the taps; Show calls it when
 * needed. A level-up pause and the prompt both switch taps off, and the code that ends them
 * switches taps on again.
 */
#include "ui/UIStatus.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/Common.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/PromptAcorn.h"
#include "ui/UI.h"
#include "ui/UIAcorn.h"
#include "ui/UIPurchaseAcorn.h"

namespace {
using Type = UIStatus::Type;
// Child object names, in the order of the ability types: Init turns the index into a Type, so
// reordering this list would tie a gauge to another ability.
constexpr const char* GaugeNames[Data::Ability::Count] = {"speed", "nail", "power", "smell", "acorn"};

// With no data loaded the level counts as 0, and the balance below does too, so callers need no
// null check of their own.
int Level(Type t) {
    Data* d = UIStatus::GetData();
    return d ? d->ability.GetLevel(t) : 0;
}
int Balance() {
    Data* d = UIStatus::GetData();
    return d ? d->GetAcorn() : 0;
}
void Enable(engine::Handle<TouchEvent>& b, bool on) {
    if (b) b->SetEnabled(on);
}
// A float as plain text: at most seven significant digits, no trailing zeros.
std::string FloatText(float v) {
    // Seven digits in the default format turn 2.0 into "2" and 1.25 into "1.25".
    std::ostringstream s;
    s << std::setprecision(7) << v;
    return s.str();
}
// A label's text width in its parent's units.
float LabelWidth(engine::Object* label) {
    if (!label) return 0.0f;
    auto* tm = label->GetComponent<engine::TextMesh>();
    if (!tm) return 0.0f;
    // The mesh size leaves out the label's own scale: a mesh 4 wide at scale 0.5 takes up 2 units
    // in the parent.
    return engine::TextMeasure::MeshSize(*tm).x * label->localScale().x;
}
// Changes the width and keeps the height. A size of 0 by 0 means none has been set, so the height
// then comes from the sprite's definition; without that step the picture would end up with height
// 0.
void SetWidth(engine::SpriteRenderer* sr, float w) {
    if (!sr) return;
    engine::Vec2 s = sr->size;
    if (s.x == 0.0f && s.y == 0.0f)
        if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) s = def->size;
    sr->size = {w, s.y};
}
void SetHeight(engine::SpriteRenderer* sr, float h) {
    if (!sr) return;
    engine::Vec2 s = sr->size;
    if (s.x == 0.0f && s.y == 0.0f)
        if (const engine::SpriteDef* def = engine::Sprites::Find(sr->sprite)) s = def->size;
    sr->size = {s.x, h};
}
engine::Vec2 Local2(engine::Object* o) {
    engine::Vec3 p = o->localPosition();
    return {p.x, p.y};
}
}  // namespace

Data* UIStatus::GetData() { return DataHolder::Get(); }

float UIStatus::IconPosFor(int price) {
    // Picks the place by the number of digits: a price of 250 has log10 of about 2.4, so k is 2
    // and x is 5.66. Prices of 0 or less take the first place, because log10 has no finite value
    // there, and prices of six digits or more share the last one.
    int k = price <= 0 ? 0 : static_cast<int>(std::floor(std::log10(static_cast<double>(price))));
    k = std::clamp(k, 0, static_cast<int>(Info::IconPosX.size()) - 1);
    return Info::IconPosX[static_cast<size_t>(k)];
}

// ---- Screen ----------------------------------------------------------------

void UIStatus::Init(UI* root) {
    ui = root;
    engine::Object* t = transform();
    desc = t->Find("desc");
    if (engine::Object* o = t->Find("desc_bg")) desc_bg = o->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* o = t->Find("bg")) bg = o->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* o = t->Find("b_close")) b_close = o->GetComponent<TouchEvent>();
    // Init may run again, so listeners are added only while inited is still false; a second
    // listener would handle one tap twice. The gauges and the panel test the same flag, which is
    // why it is set after they are done.
    if (b_close && !inited) b_close->ClickUp.AddListener([this] { OnClose(); });
    for (int i = 0; i < Data::Ability::Count; ++i) {
        engine::Object* g = t->Find(GaugeNames[i]);
        if (!g) {
            engine::Log::Warning(std::string("status screen: no gauge ") + GaugeNames[i]);
            // A gauge that is not found keeps a null root, and the code that moves or shows gauges
            // checks for that.
            continue;
        }
        gauge[static_cast<size_t>(i)].Init(this, g, static_cast<Type>(i));
    }
    if (engine::Object* o = t->Find("info")) info.Init(this, o);
    SetBgSize(BgSizeMin);
    inited = true;
    SetEnabled(false);
}

void UIStatus::SetBgSize(float h) { SetHeight(bg.get(), h); }

void UIStatus::Show() {
    if (!inited) Init(UI::instance);
    Common::Method::SetScale(transform(), 1.1f);
    SetEnabled(true);
    // Resets the chosen ability as well, so the first tap after opening opens a panel instead of
    // closing the one left from last time.
    info.Close();
    // A closing during the pause after a level-up stopped the routine that
    // gives the taps back: every opening starts with them on.
    SetTouchEnabled(true);
    Enable(info.touch, true);
    Common::SetLabel(desc.get(), TextAsset::GetAbilityDesc());
    SetWidth(desc_bg.get(), LabelWidth(desc.get()) + 0.5f);
    Data* d = GetData();
    for (Gauge& g : gauge) {
        // Closing the panel does not move the gauges. If the screen was left with a panel open,
        // the lower ones still stand shifted down, so they are put back here without a slide.
        g.Clear();
        g.Set(d ? d->ability.GetLevel(g.type) : 0);
        // The round icon holds a short form of the ability's name.
        if (engine::Object* icon = g.root ? g.root->Find("icon") : nullptr)
            if (auto* sr = icon->GetComponent<engine::SpriteRenderer>())
                sr->label = SpriteAsset::ShortLabel(TextAsset::GetAbilityName(g.type), 7);
    }
    if (engine::Object* title = transform()->Find("title"))
        Common::SetLabel(title, TextAsset::GetWord(TextAsset::Word::MenuStatus));
    Manager::SetUI();
}

void UIStatus::SetEnabled(bool enabled) {
    gameObject()->SetActive(enabled);
    DisplayManager::SetMainCamBlur(enabled);
}

void UIStatus::OnClose() {
    // A second tap during closing ends here, so the message below is not put up twice.
    if (!IsOpen()) return;
    Common::PromptAcorn::Dispose();
    DisplayManager::SetMainCamBlur(false);
    Close();  // hides, leaves screen mode and closes the menu (the store is written)
    Data* d = GetData();
    // Until the key is achieved, closing the screen brings up this message; its callback marks the
    // key, so later closings skip it.
    if (d && !d->IsAcheved(Data::Key::GetOpeningAcorn)) {
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::PostLevelup), {0.0f, 0.0f}, [] {
            Common::Method::SetAchieved(Data::Key::GetOpeningAcorn);
            Data::SetDeter(false);
        });
    }
}

void UIStatus::OnTouchAbility(Type type) {
    // Opens the panel at the height of the touched gauge, which itself stays put. Gauges of a
    // higher type move down by Info::Dis to make room: with Nail open, a gauge resting at y 1.0
    // goes to -3.9. Those of a lower type go to their rest place.
    auto open = [this](Type t) {
        Gauge& g = gauge[static_cast<size_t>(t)];
        info.Show(t, g.root ? g.root->localPosition().y : 0.0f);
        for (Gauge& o : gauge) {
            if (o.type < t) o.MoveTo(o.default_y, 0.2f, nullptr);
            else if (o.type > t) o.MoveTo(o.default_y - Info::Dis, 0.05f, nullptr);
        }
        SoundManager::PlaySe(SoundManager::SeType::Msg_0);
    };
    if (type == Type::None || type == Type::Max) return;
    // Three cases: a tap on the open ability closes it, a tap with nothing open opens at once, and
    // a tap on another ability first slides the gauges home and opens the new panel when that
    // slide ends.
    if (info.ability == type) {
        info.Close();
        HideAbility(type, nullptr);
        SoundManager::PlaySe(SoundManager::SeType::Click_0);
    } else if (info.ability == Type::None) {
        open(type);
    } else {
        info.Close();
        HideAbility(type, [open, type] { open(type); });
    }
}

void UIStatus::HideAbility(Type type, std::function<void()> action) {
    // The action goes to the one gauge of the given type, so it runs once and not once per gauge.
    for (Gauge& g : gauge) g.MoveTo(g.default_y, 0.05f, g.type == type ? action : nullptr);
}

// Covers the gauges and the close button; the panel's touch area and level-up button are switched
// separately by the callers.
void UIStatus::SetTouchEnabled(bool enabled) {
    for (Gauge& g : gauge) Enable(g.b_tips, enabled);
    Enable(b_close, enabled);
}

// ---- Gauge -----------------------------------------------------------------

void UIStatus::Gauge::Init(UIStatus* s, engine::Object* t, Type ty) {
    ui_status = s;
    root = t;
    type = ty;
    parts.clear();
    for (int i = 0; i < Parts; ++i) {
        engine::Object* p = t->Find("parts_" + std::to_string(i));
        // A part that is not found still takes a slot with a null handle, so the index in the list
        // stays equal to the number in the name.
        parts.emplace_back(p ? p->GetComponent<engine::SpriteRenderer>() : nullptr);
    }
    if (engine::Object* n = t->Find("number")) {
        number = n->GetComponent<Number>();
        if (number) number->Init();
    }
    // The scene position at set-up becomes the rest place that later slides start from or return
    // to.
    default_y = t->localPosition().y;
    icon_up = t->Find("icon_up");
    if (icon_up) icon_up_y = icon_up->localPosition().y;
    if (engine::Object* b = t->Find("b_tips")) b_tips = b->GetComponent<TouchEvent>();
    if (b_tips && !s->inited) b_tips->ClickUp.AddListener([s, ty] { s->OnTouchAbility(ty); });
}

void UIStatus::Gauge::MoveTo(float y, float time, std::function<void()> action) {
    if (!root || !ui_status) return;
    // The old slide must stop first, or two routines would pull the gauge to different heights.
    // The new one starts from the present position, so a slide cut short goes on without a jump.
    Utils::StopCoroutine(ui_status, move);
    engine::Vec2 from = Local2(root.get());
    move = ui_status->StartCoroutine(Utils::Move(root.get(), from, {from.x, y}, std::move(action), time, 1.0f));
}

void UIStatus::Gauge::Clear() {
    if (ui_status) Utils::StopCoroutine(ui_status, move);
    if (root) Utils::SetLocalPositionY(root.get(), default_y);
}

void UIStatus::Gauge::Set(int value) {
    // Part 0 is left as it is. For a stored level of 3, parts 1 to 3 are opaque, parts 4 to 29 are
    // faint, and the number reads 4, since stored levels start at 0 and shown ones at 1.
    for (int i = 1; i < Parts && i < static_cast<int>(parts.size()); ++i)
        if (auto* sr = parts[static_cast<size_t>(i)].get()) sr->color.a = i <= value ? 1.0f : 0.4f;
    SetIconUp();
    if (number) number->Set(value + 1);
}

// Shows the bobbing arrow when the balance covers the next level's price. It starts from hidden,
// so the early returns for a top level or too few acorns leave it hidden.
void UIStatus::Gauge::SetIconUp() {
    if (!icon_up) return;
    icon_up->SetActive(false);
    int level = Level(type);
    if (level > LevelTop) return;
    if (ui_status) Utils::StopCoroutine(ui_status, icon_anim);
    if (Balance() < Data::Ability::GetNextExp(type, level)) return;
    icon_up->SetActive(true);
    // The rest height is the one stored at set-up, not the present one: a bob stopped halfway
    // would otherwise shift the arrow a little more with each restart.
    engine::Vec2 rest{icon_up->localPosition().x, icon_up_y};
    if (ui_status)
        icon_anim = ui_status->StartCoroutine(
            Utils::RoundTrip(icon_up.get(), rest, {rest.x, rest.y + 0.05f}, nullptr, 0.5f, 0.0f, -1));
}

void UIStatus::Gauge::Levelup(int value) {
    Set(value);
    // The value is used as an index into the parts. The part that blinks is the one this level has
    // just lit: on reaching level 5, part 5.
    if (value < 0 || value >= static_cast<int>(parts.size()) || !ui_status) return;
    if (auto* sr = parts[static_cast<size_t>(value)].get()) ui_status->StartCoroutine(Utils::Blink(sr, 1.0f, 5));
}

// ---- Panel -----------------------------------------------------------------

void UIStatus::Info::Init(UIStatus* s, engine::Object* t) {
    ui_status = s;
    root = t;
    name = t->Find("name");
    desc = t->Find("desc");
    acorn_label = t->Find("area/label");
    acorn_count = t->Find("area/text");
    if (engine::Object* o = t->Find("area/icon")) acorn_icon = o->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* o = t->Find("b_levelup")) b_levelup = o->GetComponent<TouchEvent>();
    if (engine::Object* o = t->Find("b_levelup/button")) sr_levelup = o->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* o = t->Find("b_levelup/button/label")) sr_levelup_text = o->GetComponent<engine::SpriteRenderer>();
    if (engine::Object* o = t->Find("option")) option = o->GetComponent<engine::SpriteRenderer>();
    option_text = t->Find("option/text");
    if (engine::Object* o = t->Find("touch")) touch = o->GetComponent<TouchEvent>();
    for (size_t i = 0; i < acorn_options.size(); ++i) {
        acorn_options[i] = t->Find("acorn_option_" + std::to_string(i));
        acorn_per_text[i] = acorn_options[i] ? acorn_options[i]->Find("text") : nullptr;
        // The three percentage rows start hidden; SetOption shows them for the acorn ability
        // alone.
        if (acorn_options[i]) acorn_options[i]->SetActive(false);
    }
    if (engine::Object* n = acorn_count.get())
        if (auto* num = n->GetComponent<Number>()) num->Init();
    if (!s->inited) {
        // The listeners hold the address of this Info, which works because it is a member of the
        // screen and is not moved or copied after set-up.
        if (b_levelup) b_levelup->ClickUp.AddListener([this] { OnLevelup(); });
        if (touch) touch->ClickUp.AddListener([this] { Hide(); });
    }
    if (option) option->gameObject()->SetActive(false);
    t->SetActive(false);
    ability = Type::None;
}

// Cost of raising the open ability from its present level, or 0 when no panel is open. It changes
// as soon as the level does.
int UIStatus::Info::Price() const {
    if (ability == Type::None || ability == Type::Max) return 0;
    return Data::Ability::GetNextExp(ability, Level(ability));
}

bool UIStatus::Info::IsLevelupEnabled() { return b_levelup && b_levelup->GetEnabled(); }

// The ability is set first, because the price, option and button steps below all read it.
void UIStatus::Info::Show(Type type, float y) {
    ability = type;
    Common::SetLabel(name.get(), TextAsset::GetAbilityName(type));
    Common::SetLabel(desc.get(), TextAsset::GetAbilityDesc(type));
    SetDescLineSpacing();
    Common::SetLabel(acorn_label.get(), TextAsset::GetNeedAcorn());
    SetAcornCount();
    SetOption();
    SetLevelup();
    if (root) {
        Utils::SetLocalPositionY(root.get(), y);
        root->SetActive(true);
    }
    if (ui_status) ui_status->SetBgSize(BgSizeMax);
}

// Leaves the gauges where they are; callers that want them back in place also call HideAbility, as
// Hide does.
void UIStatus::Info::Close() {
    Common::PromptAcorn::Dispose();
    ability = Type::None;
    if (root) root->SetActive(false);
    if (ui_status) ui_status->SetBgSize(BgSizeMin);
}

void UIStatus::Info::Hide() {
    if (ui_status) ui_status->HideAbility(ability, nullptr);
    Close();
}

void UIStatus::Info::SetDescLineSpacing() {
    Data* d = GetData();
    Data::Lang lang = d ? d->settings.lang : Data::Lang::En;
    float spacing = 0.7f;
    // The description gets wider line spacing for these languages; without data English is
    // assumed, which gives 0.7. A CustomText, if there is one, takes the value in place of the
    // plain text mesh.
    if (lang == Data::Lang::Zh_cn || lang == Data::Lang::Zh_tw || lang == Data::Lang::Ko) spacing = 0.9f;
    else if (lang == Data::Lang::Ja) spacing = 1.2f;
    if (!desc) return;
    if (auto* ct = desc->GetComponent<CustomText>()) ct->SetLineSpacing(spacing);
    else if (auto* tm = desc->GetComponent<engine::TextMesh>()) tm->lineSpacing = spacing;
}

void UIStatus::Info::SetAcornCount() {
    int price = Price();
    Common::SetNumber(acorn_count.get(), price);
    if (acorn_count)
        if (auto* num = acorn_count->GetComponent<Number>()) {
            // Red marks a price above the balance, so this has to be called again whenever either
            // of them changes.
            if (Balance() < price) num->SetColor({0.835f, 0.0f, 0.0f, 1.0f});
            else num->SetDefaultColor();
        }
    if (acorn_icon) Utils::SetLocalPositionX(acorn_icon->gameObject(), IconPosFor(price));
}

void UIStatus::Info::SetOption() {
    // Hides both layouts before choosing one, so nothing from the ability shown before stays
    // visible.
    if (option) option->gameObject()->SetActive(false);
    for (auto& o : acorn_options)
        if (o) o->SetActive(false);
    Data* d = GetData();
    if (!d) return;
    const Data::Ability& a = d->ability;
    std::string text;
    switch (ability) {
    case Type::Speed:
        text = FloatText(a.GetSpeedValue(*d)) + TextAsset::GetWord(TextAsset::Word::SpeedValue);
        break;
    case Type::Nail:
        text = FloatText(a.GetDiggingSpeedValue(*d)) + TextAsset::GetWord(TextAsset::Word::SpeedValue);
        break;
    case Type::Power: text = TextAsset::GetPowerSpeed(a.GetPowerTime()); break;
    case Type::Smell: text = TextAsset::GetSmellRange(a.GetMoleRange()); break;
    case Type::Acorn: {
        const int per[3] = {a.GetAcornPer(), a.GetSilverAcornPer(), a.GetGoldAcornPer()};
        for (size_t i = 0; i < acorn_options.size(); ++i) {
            if (acorn_options[i]) acorn_options[i]->SetActive(true);
            Common::SetLabel(acorn_per_text[i].get(), std::to_string(per[i]) + "%");
        }
        // The acorn ability fills three rows and leaves the single option box hidden.
        return;
    }
    default: return;
    }
    if (!option) return;
    option->gameObject()->SetActive(true);
    Common::SetLabel(option_text.get(), text);
    SetWidth(option.get(), LabelWidth(option_text.get()) + 0.6f);
}

void UIStatus::Info::SetLevelup() {
    // Level 28 can still be raised; at 29 the button shows the maximum picture, fades and takes no
    // taps.
    bool top = Level(ability) > LevelTop;
    if (sr_levelup_text) sr_levelup_text->sprite = top ? SpriteAsset::GetMax() : SpriteAsset::GetLevelup();
    SetLevelup(!top);
}

void UIStatus::Info::SetLevelup(bool enabled) {
    if (sr_levelup) sr_levelup->color.a = enabled ? 1.0f : 0.4f;
    Enable(b_levelup, enabled);
}

void UIStatus::Info::OnLevelup() {
    Data* d = GetData();
    if (!d || ability == Type::None || ability == Type::Max || !ui_status) return;
    // Must be read before the level goes up: afterwards Price() gives the cost of the following
    // level, and that amount would be taken.
    int price = Price();
    if (d->GetAcorn() < price) {
        ShowError();
        SoundManager::PlaySe(SoundManager::SeType::Beep_0);
        return;
    }
    if (Level(ability) > LevelTop) return;
    d->Levelup(ability);
    UIAcorn::Take(*d, price);
    ui_status->gauge[static_cast<size_t>(ability)].Levelup(Level(ability));
    SetAcornCount();
    SetOption();
    SoundManager::PlaySe(SoundManager::SeType::Deside_0);
    // The button, gauges, close button and touch area stay off for one second, so a quick second
    // tap cannot buy another level. The delayed step then works the button out from the new level
    // and refreshes the arrows of all gauges, since the lower balance may no longer cover their
    // prices.
    SetLevelup(false);
    ui_status->SetTouchEnabled(false);
    Enable(touch, false);
    UIStatus* s = ui_status;
    s->StartCoroutine(Utils::Delay(1.0f, [s] {
        s->info.SetLevelup();
        s->SetTouchEnabled(true);
        for (Gauge& g : s->gauge) g.SetIconUp();
        Enable(s->info.touch, true);
    }));
}

namespace {
// Moves the prompt, made at its place under the panel, back inside the UI
// camera's view when the open gauge puts it past an edge (its close and buy
// buttons would be out of reach).
void KeepPromptOnScreen() {
    if (!Common::PromptAcorn::Exist()) return;
    engine::Object* r = Common::PromptAcorn::instance->root.get();
    engine::Object* parent = r->parent();
    engine::Camera* cam = UI::UICamera();
    engine::Object* bg_obj = r->Find("bg");
    auto* bg = bg_obj ? bg_obj->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!parent || !cam || !bg) return;
    engine::Vec2 half = bg->size;
    if (half.x <= 0 || half.y <= 0) {
        const engine::SpriteDef* def = engine::Sprites::Find(bg->sprite);
        if (!def) return;
        half = def->size;
    }
    // Half the size plus a margin of 0.2: a prompt 6 wide reaches 3.2 to each side of its centre.
    half = {half.x * 0.5f + 0.2f, half.y * 0.5f + 0.2f};  // with the close button's corner
    // The screen corners are turned into the parent's units, because the prompt's local position
    // is what gets clamped.
    const engine::Vec3 lo = parent->InverseTransformPoint(cam->ScreenToWorldPoint({0.0f, 0.0f}));
    const engine::Vec3 hi = parent->InverseTransformPoint(cam->ScreenToWorldPoint(
        {static_cast<float>(engine::Input::screenWidth()), static_cast<float>(engine::Input::screenHeight())}));
    auto fit = [](float v, float a, float b, float h) {
        const float mn = std::min(a, b) + h, mx = std::max(a, b) - h;
        // For edges -5 and 5 and a half size of 2, the centre may lie from -3 to 3, so 4 becomes
        // 3. If the prompt is larger than the view the range is reversed, which std::clamp does
        // not allow, so it is centred instead.
        return mn > mx ? (a + b) * 0.5f : std::clamp(v, mn, mx);
    };
    const engine::Vec3 p = r->localPosition();
    Utils::SetPosition(r, engine::Vec2{fit(p.x, lo.x, hi.x, half.x), fit(p.y, lo.y, hi.y, half.y)});
}
}  // namespace

void UIStatus::Info::ShowError() {
    UIStatus* s = ui_status;
    Common::PromptAcorn::Create(s, root.get(), {3.5f, -5.5f}, [s] { s->info.OnBuyAcorn(); },
                                [s] { s->info.OnCloseError(); });
    // The prompt has to exist before it can be fitted, and it is moved before being switched on.
    KeepPromptOnScreen();
    Common::PromptAcorn::SetActive(true);
    SetLevelup(false);
    if (s) s->SetTouchEnabled(false);
    Enable(touch, false);
}

void UIStatus::Info::OnCloseError() {
    Common::PromptAcorn::SetActive(false);
    SetLevelup();
    if (ui_status) ui_status->SetTouchEnabled(true);
    Enable(touch, true);
    SoundManager::PlaySe(SoundManager::SeType::Click_1);
}

void UIStatus::Info::OnBuyAcorn() {
    UIStatus* s = ui_status;
    if (!s) return;
    // Hides the object without closing the screen: the chosen ability and the prompt stay, so
    // OnClosedBuyAcorn can pick up from there.
    s->gameObject()->SetActive(false);
    UIPurchaseAcorn::Set([s] { s->info.OnClosedBuyAcorn(); }, nullptr);
    SoundManager::PlaySe(SoundManager::SeType::Click_0);
}

void UIStatus::Info::OnClosedBuyAcorn() {
    // The prompt goes away only if the balance now covers the price; otherwise it is still up when
    // the screen comes back, with taps still off.
    if (Balance() >= Price()) {
        OnCloseError();
        SetAcornCount();
    }
    if (ui_status) ui_status->gameObject()->SetActive(true);
    UI::SetPlusEnabled(false);
    Manager::SetUI();
    SoundManager::PlaySe(SoundManager::SeType::Click_1);
}

MOLE_COMPONENT(UIStatus);
