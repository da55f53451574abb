/*
 * Builds a person out of separate sprite parts and drives how it stands, walks and waits. The
 * static Init prepares the clip names and must run before a person plays a clip; Init(Data*) then
 * binds the parts by child name, picks a random look and leaves the object inactive. Appear
 * activates and places it, and Show turns the parts visible. SetStay, SetMove and SetInterval
 * switch the state and start the matching clip; a call that finds its state already set only
 * renews the timer or target.
 */
#include "town/Human.h"

#include <algorithm>
#include <cmath>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Input.h"
#include "media/DisplayManager.h"
#include "media/SpriteAsset.h"
#include "town/HumanPattern.h"

using Parts = Human::Parts;

engine::Handle<engine::Object> Human::holder;
std::array<std::array<std::string, 2>, 2> Human::AnimT;

// A repeated entry works as a weight, because PickOf draws a slot and not a distinct value: White
// fills two of the four slots here.
const std::vector<Human::Skin> Human::SkinT{Skin::White, Skin::Brown, Skin::Black, Skin::White};
// The outer index here and in the tables below is the numeric gender, with room for two values, so
// SetVisual settles Gender::Random before it reads them.
const std::array<std::vector<Human::Hair>, 2> Human::HairT{
    {{Hair::MenMidium, Hair::MenShort, Hair::LongPerm, Hair::MenShort, Hair::Mustache},
     {Hair::LongPerm, Hair::SoftCurls, Hair::ElegantBlack}}};
const std::array<std::vector<Human::Body>, 2> Human::BodyT{
    {{Body::Shirt, Body::YShirt, Body::Turtle}, {Body::Shirt, Body::YShirt, Body::Turtle}}};
const std::array<std::vector<Human::Bottoms>, 2> Human::BottomsT{{{Bottoms::Jeans}, {Bottoms::Jeans, Bottoms::Skirt}}};
const std::array<std::vector<Human::Shoes>, 2> Human::ShoesT{
    {{Shoes::Brown, Shoes::Sneakers, Shoes::Loafers, Shoes::Sports},
     {Shoes::Brown, Shoes::Sneakers, Shoes::Boots, Shoes::Loafers, Shoes::Sports}}};

namespace {
using Table = std::array<engine::Color, 9>;
Table Hsv(const float (&rows)[9][3]) {
    Table t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = Utils::HSVtoRGB(rows[i]);
    return t;
}
// Row n of a colour table and row n of its shadow table form a pair read with one index. Row 4,
// counted from 0, is hue 212, saturation 57, value 56; its shadow keeps the hue but goes to 76 and
// 48, more saturated and darker.
constexpr float kBodyColors[9][3] = {{53, 13, 100},  {52, 91, 100}, {10, 81, 86}, {131, 57, 49}, {212, 57, 56},
                                     {309, 38, 49},  {0, 0, 25},    {0, 0, 55},   {211, 42, 43}};
constexpr float kBodyShadow[9][3] = {{53, 16, 78},  {52, 100, 80}, {10, 94, 78}, {131, 71, 38}, {212, 76, 48},
                                     {309, 54, 42}, {0, 0, 18},    {0, 0, 44},   {210, 46, 30}};
constexpr float kBottomsColors[9][3] = {{165, 10, 32}, {168, 45, 55}, {3, 71, 74},  {61, 71, 74}, {306, 45, 57},
                                        {233, 60, 63}, {34, 55, 51},  {26, 23, 36}, {0, 43, 35}};
constexpr float kBottomsShadow[9][3] = {{163, 13, 20}, {167, 60, 43}, {2, 78, 61},  {61, 88, 57}, {306, 72, 51},
                                        {233, 71, 54}, {34, 67, 40},  {26, 34, 30}, {0, 54, 27}};

// The position is the value of Parts, and the text gives the name of the child object that Init
// looks for, so a reorder here must go with the enum. PartName checks against PartCount and not
// the length of this list, so the list needs an entry for each part.
constexpr const char* kPartNames[] = {
    "HandR",     "ArmRColor",    "ArmRShadow",    "ArmR",         "FootR",     "FootL",       "HipColor",
    "HipShadowL", "HipShadowR",  "Hip",           "LegsRColor",   "LegsRShadow", "LegsR",     "ThingsRColor",
    "ThingsRShadow", "ThingsR",  "LegsLColor",    "LegsLShadow",  "LegsL",     "ThingsLColor", "ThingsLShadow",
    "ThingsL",   "Neck",         "BodyColor",     "BodyShadow",   "Body",      "Head",        "Hair",
    "HandL",     "ArmLColor",    "ArmLShadow",    "ArmL"};

constexpr Parts kTopParts[] = {Parts::Body,       Parts::BodyColor, Parts::BodyShadow, Parts::ArmLShadow, Parts::ArmL,
                               Parts::ArmLColor,  Parts::ArmRShadow, Parts::ArmR,      Parts::ArmRColor};
constexpr Parts kBottomsParts[] = {Parts::Hip,          Parts::HipColor,      Parts::HipShadowL,   Parts::HipShadowR,
                                   Parts::ThingsL,      Parts::ThingsLColor,  Parts::ThingsLShadow, Parts::ThingsR,
                                   Parts::ThingsRColor, Parts::ThingsRShadow, Parts::LegsL,        Parts::LegsLColor,
                                   Parts::LegsLShadow,  Parts::LegsR,         Parts::LegsRColor,   Parts::LegsRShadow};

template <typename T>
T PickOf(const std::vector<T>& list) {
    // The integer Random leaves out its upper bound, so the size itself is a fitting limit. The
    // list must not be empty.
    return list[static_cast<size_t>(Utils::Random(0, static_cast<int>(list.size())))];
}
}  // namespace

const Table& Human::BodyColors() {
    static const Table t = Hsv(kBodyColors);
    return t;
}
const Table& Human::BodyShadow() {
    static const Table t = Hsv(kBodyShadow);
    return t;
}
const Table& Human::BottomsColors() {
    static const Table t = Hsv(kBottomsColors);
    return t;
}
const Table& Human::BottomsShadow() {
    static const Table t = Hsv(kBottomsShadow);
    return t;
}

std::string Human::PartName(Parts p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < PartCount ? Utils::CorrectStr(kPartNames[i]) : "";
}

void Human::Fields(engine::FieldVisitor& v) {
    v("category", category);
    v("human_type", type);
    v("gender", gender);
    v("speed", speed);
    v("offset_y", offset_y);
}

bool Human::OnClipEvent(const std::string& name, int) {
    if (name != "PlaySound") return false;
    PlaySound();
    return true;
}

void Human::Init() {
    Manager* m = Manager::Instance();
    holder = m ? m->transform()->Find("Human") : nullptr;
    const char* types[] = {"adult", "kids"};
    const char* states[] = {"stay", "walk"};
    // The indices match PlayClip, where kids are 1 and walking is 1, so AnimT[1][1] is
    // human_kids_walk.
    for (size_t t = 0; t < 2; ++t)
        for (size_t s = 0; s < 2; ++s) AnimT[t][s] = std::string("human_") + types[t] + "_" + states[s];
}

void Human::Init(Data* d) {
    data = d;
    const int c = static_cast<int>(category);
    const auto& tables = Pattern::Tables();
    if (c >= 0 && c < static_cast<int>(tables.size())) {
        patterns = &tables[static_cast<size_t>(c)];
    } else {
        patterns = nullptr;
        Utils::Warning("Human " + transform()->name + ": no script for category " + std::to_string(c) +
                       "; it stays hidden");
    }
    anim = GetComponent<engine::Animation>();
    sound = GetComponent<engine::AudioSource>();

    std::vector<engine::SpriteRenderer*> found;
    transform()->GetComponentsInChildren(found, true);
    std::string missing;
    for (int i = 0; i < PartCount; ++i) {
        const std::string name = PartName(static_cast<Parts>(i));
        auto it = std::find_if(found.begin(), found.end(),
                               [&](engine::SpriteRenderer* r) { return r->gameObject()->name == name; });
        if (it == found.end()) {
            // A null handle marks an absent part, and the setters that go through the parts skip
            // it. All gaps are gathered into one warning instead of one each.
            parts[static_cast<size_t>(i)] = nullptr;
            default_order[static_cast<size_t>(i)] = 0;
            missing += (missing.empty() ? "" : ", ") + name;
            continue;
        }
        parts[static_cast<size_t>(i)] = *it;
        default_order[static_cast<size_t>(i)] = (*it)->sortingOrder;
        found.erase(it);
    }
    if (!missing.empty())
        Utils::Warning("Human " + transform()->name + ": no part " + missing + "; those parts are left out");

    // SetDir mirrors the person through a negative x scale, so only the size is kept here, not the
    // facing.
    default_scale = std::fabs(transform()->localScale().x);
    const engine::SpriteRenderer* hand = parts[static_cast<size_t>(Parts::HandR)].get();
    default_SL_Layer = hand ? hand->sortingLayerId() : engine::SortingLayerId("Scenery");

    // None matches no stance, so the first SetStay, SetMove or SetInterval is sure to start its
    // clip.
    state = State::None;
    transform()->SetActive(false);
    pattern_index = 0;
    current = nullptr;
    SetPattern();
    SetVisual();

    getting_on = false;
    Manager::AddUpdate(this);
}

// ---- The look ---------------------------------------------------------------------------------

namespace {
// The sprite of one part for a look value of its layer group.
std::string PartSprite(bool kids, Human::Parts part, int value) {
    using P = Human::Parts;
    switch (part) {
// Pastes the getter names together: MOLE_PART(Hip, Hip) becomes a case for Parts::Hip that returns
// GetKidsHip(value) or GetHumanHip(value). A listed part needs a getter of both kinds; the two
// feet share the Shoes getter.
#define MOLE_PART(p, G) \
    case P::p: return kids ? SpriteAsset::GetKids##G(value) : SpriteAsset::GetHuman##G(value);
        MOLE_PART(Hair, Hair) MOLE_PART(Head, Head) MOLE_PART(Neck, Neck) MOLE_PART(HandL, HandL)
        MOLE_PART(HandR, HandR) MOLE_PART(Body, Body) MOLE_PART(BodyColor, BodyColor)
        MOLE_PART(BodyShadow, BodyShadow) MOLE_PART(ArmL, ArmL) MOLE_PART(ArmLColor, ArmLColor)
        MOLE_PART(ArmLShadow, ArmLShadow) MOLE_PART(ArmR, ArmR) MOLE_PART(ArmRColor, ArmRColor)
        MOLE_PART(ArmRShadow, ArmRShadow) MOLE_PART(Hip, Hip) MOLE_PART(HipColor, HipColor)
        MOLE_PART(HipShadowL, HipShadowL) MOLE_PART(HipShadowR, HipShadowR) MOLE_PART(ThingsL, ThingsL)
        MOLE_PART(ThingsLColor, ThingsLColor) MOLE_PART(ThingsLShadow, ThingsLShadow) MOLE_PART(ThingsR, ThingsR)
        MOLE_PART(ThingsRColor, ThingsRColor) MOLE_PART(ThingsRShadow, ThingsRShadow) MOLE_PART(LegsL, LegsL)
        MOLE_PART(LegsLColor, LegsLColor) MOLE_PART(LegsLShadow, LegsLShadow) MOLE_PART(LegsR, LegsR)
        MOLE_PART(LegsRColor, LegsRColor) MOLE_PART(LegsRShadow, LegsRShadow) MOLE_PART(FootL, Shoes)
        MOLE_PART(FootR, Shoes)
#undef MOLE_PART
        default: return {};
    }
}
}  // namespace

void Human::SetParts(Parts part, const std::string& sprite) {
    const auto i = static_cast<size_t>(part);
    if (i >= parts.size()) return;
    if (engine::SpriteRenderer* r = parts[i].get()) r->sprite = sprite;
}

void Human::SetPartsColor(Parts part, engine::Color colour) {
    const auto i = static_cast<size_t>(part);
    if (i >= parts.size()) return;
    if (engine::SpriteRenderer* r = parts[i].get()) r->color = colour;
}

void Human::SetKidsSkin(Skin skin) {
    for (Parts p : {Parts::Head, Parts::Neck, Parts::HandL, Parts::HandR})
        SetParts(p, PartSprite(true, p, static_cast<int>(skin)));
}

void Human::SetHumanSkin(Skin skin) {
    for (Parts p : {Parts::Head, Parts::Neck, Parts::HandL, Parts::HandR})
        SetParts(p, PartSprite(false, p, static_cast<int>(skin)));
}

// One body value selects the sprites and one colour value tints them, the same index reading the
// light table and the shadow table. The index is not checked here and must be 0 to 8, the nine
// rows of the tables; a negative value would turn into a huge one in the cast. The same holds for
// SetBottoms.
void Human::SetTop(bool kids, int body, int colour) {
    for (Parts p : kTopParts) SetParts(p, PartSprite(kids, p, body));
    const auto c = static_cast<size_t>(colour);
    for (Parts p : {Parts::BodyColor, Parts::ArmLColor, Parts::ArmRColor}) SetPartsColor(p, BodyColors()[c]);
    for (Parts p : {Parts::BodyShadow, Parts::ArmLShadow, Parts::ArmRShadow}) SetPartsColor(p, BodyShadow()[c]);
}

void Human::SetBottoms(bool kids, int bottoms, int colour) {
    for (Parts p : kBottomsParts) SetParts(p, PartSprite(kids, p, bottoms));
    const auto c = static_cast<size_t>(colour);
    for (Parts p : {Parts::HipColor, Parts::ThingsLColor, Parts::ThingsRColor, Parts::LegsLColor, Parts::LegsRColor})
        SetPartsColor(p, BottomsColors()[c]);
    for (Parts p : {Parts::HipShadowL, Parts::HipShadowR, Parts::ThingsLShadow, Parts::ThingsRShadow,
                    Parts::LegsLShadow, Parts::LegsRShadow})
        SetPartsColor(p, BottomsShadow()[c]);
}

void Human::SetVisual() {
    Gender g = gender;
    // The draw goes into a local, so the field stays Random and the next call draws again.
    if (g == Gender::Random) g = Utils::Random(0, 2) == 0 ? Gender::Male : Gender::Female;
    // A Home person keeps the sprites and colours it already has, and look is left untouched.
    if (category == Category::Home) return;
    look = Look{};
    look.gender = g;
    const size_t gi = static_cast<size_t>(g);
    if (type == Type::Kids) {
        // Kids draw hair and top from the whole enum range and not from the lists by gender; the
        // gender is just noted in look.
        look.hair = Utils::Random(0, static_cast<int>(KidsHair::Max));
        SetParts(Parts::Hair, SpriteAsset::GetKidsHair(look.hair));
        const Skin skin = PickOf(SkinT);
        look.skin = static_cast<int>(skin);
        SetKidsSkin(skin);
        look.body = Utils::Random(0, static_cast<int>(KidsBody::Max));
        look.body_color = Utils::Random(0, static_cast<int>(BodyColor::Max));
        SetTop(true, look.body, look.body_color);
        look.bottoms = static_cast<int>(KidsBottoms::Jeans);
        look.bottoms_color = Utils::Random(0, static_cast<int>(BottomsColor::Max));
        SetBottoms(true, look.bottoms, look.bottoms_color);
        look.shoes = static_cast<int>(KidsShoes::Sneakers);
        SetParts(Parts::FootL, SpriteAsset::GetKidsShoes(look.shoes));
        SetParts(Parts::FootR, SpriteAsset::GetKidsShoes(look.shoes));
        return;
    }
    const Hair hair = PickOf(HairT[gi]);
    look.hair = static_cast<int>(hair);
    SetParts(Parts::Hair, SpriteAsset::GetHumanHair(hair));
    const Skin skin = PickOf(SkinT);
    look.skin = static_cast<int>(skin);
    SetHumanSkin(skin);
    look.body = static_cast<int>(PickOf(BodyT[gi]));
    look.body_color = Utils::Random(0, static_cast<int>(BodyColor::Max));
    SetTop(false, look.body, look.body_color);
    look.bottoms = static_cast<int>(PickOf(BottomsT[gi]));
    look.bottoms_color = Utils::Random(0, static_cast<int>(BottomsColor::Max));
    SetBottoms(false, look.bottoms, look.bottoms_color);
    look.shoes = static_cast<int>(PickOf(ShoesT[gi]));
    SetParts(Parts::FootL, SpriteAsset::GetHumanShoes(look.shoes));
    SetParts(Parts::FootR, SpriteAsset::GetHumanShoes(look.shoes));
}

// ---- Showing ----------------------------------------------------------------------------------

void Human::Appear(const std::vector<engine::Vec2>& range) {
    transform()->SetActive(true);
    // Two points are opposite corners in either order: (4, 1) and (2, 3) give an x from 2 to 4 and
    // a y from 1 to 3, then offset_y is added. One point is used without a draw, and an empty
    // range leaves the person where it stands.
    if (range.size() >= 2) {
        const engine::Vec2 a = range[0], b = range[1];
        const float x = Utils::Random(std::min(a.x, b.x), std::max(a.x, b.x));
        const float y = Utils::Random(std::min(a.y, b.y), std::max(a.y, b.y));
        Utils::SetPosition(transform(), x, y + offset_y);
    } else if (range.size() == 1) {
        Utils::SetPosition(transform(), range[0].x, range[0].y + offset_y);
    }
    // Forgets the last stance; otherwise SetStay could find Stay still set, return early and leave
    // the clip unstarted after the person was inactive.
    state = State::None;
}

void Human::Dispose() { transform()->SetActive(false); }

// False means not yet: the person is still inside the widened view, and the caller can ask again
// later. Without out_frame it is revealed at once.
bool Human::Show(bool out_frame) {
    if (out_frame) {
        const float w = std::floor(static_cast<float>(engine::Input::screenWidth()) * 0.5f);
        const float h = std::floor(static_cast<float>(engine::Input::screenHeight()) * 0.5f);
        // Revealed only off the screen widened by half a width to either side
        // and half a height below (bottom 0, top half the height).
        if (DisplayManager::IsDisplayed(transform(), w, w, 0.0f, h)) return false;
    }
    SetVisibility(true);
    return true;
}

// Switches the renderers and leaves the object active; Dispose is what deactivates the object.
// IsShown therefore asks for both.
void Human::SetVisibility(bool v) {
    visible_ = v;
    for (auto& p : parts)
        if (engine::SpriteRenderer* r = p.get()) r->visible = v;
}

bool Human::IsShown() const { return visible_ && transform()->activeInHierarchy(); }

// ---- Standing, walking, waiting ---------------------------------------------------------------

void Human::PlayClip(State s, float clip_speed) {
    const size_t t = type == Type::Kids ? 1 : 0;
    const size_t i = s == State::Walk ? 1 : 0;
    Utils::Play(anim.get(), AnimT[t][i], clip_speed, 0.0f);
}

void Human::SetStay() {
    // The timer restarts on each call, but a person already standing keeps its clip running
    // without a jump. The limit is 2, 3 or 4, as the integer Random leaves out 5.
    stay_time.time = 0.0f;
    stay_time.expire = static_cast<float>(Utils::Random(2, 5));
    if (state == State::Stay) return;
    state = State::Stay;
    PlayClip(State::Stay, 1.0f);
}

void Human::SetMove(float x, float y) {
    // Only the change to walking starts the clip, so a new target on the way does not break the
    // steps. Adults get a clip speed of about 0.9 to 1.1 and kids 1.4 to 1.6, which keeps walkers
    // from stepping in time.
    if (state != State::Walk) {
        state = State::Walk;
        const float base = type == Type::Kids ? 1.5f : 1.0f;
        PlayClip(State::Walk, base + Utils::Random(-0.1f, 0.1f));
    }
    target = {x, y + offset_y};
    SetDir(target.x, target.y);
}

void Human::SetDir(float x, float) {
    engine::Vec3 s = transform()->localScale();
    const float ax = std::fabs(s.x);
    // A positive x scale is the facing towards smaller x. At x 5 a target at 8 makes the scale
    // negative; a target at 2, or at 5 itself, makes it positive. Working from the absolute value
    // keeps repeated calls from flipping it back.
    s.x = x > transform()->localPosition().x ? -ax : ax;
    s.z = 1.0f;
    transform()->SetLocalScale(s);
}

void Human::SetStroll(const std::vector<engine::Vec2>& range, const std::vector<float>& expire_time) {
    engine::Vec2 to = range.empty() ? transform()->localPosition().xy() : range[0];
    if (range.size() >= 2) {
        const engine::Vec2 a = range[0], b = range[1];
        to = {Utils::Random(std::min(a.x, b.x), std::max(a.x, b.x)), Utils::Random(std::min(a.y, b.y), std::max(a.y, b.y))};
    }
    SetMove(to.x, to.y);
    stroll_time.time = 0.0f;
    // Two values are the ends of a random limit and one value is fixed. An empty list keeps the
    // limit from before, where SetInterval sets it to zero.
    if (expire_time.size() >= 2) stroll_time.expire = Utils::Random(expire_time[0], expire_time[1]);
    else if (expire_time.size() == 1) stroll_time.expire = expire_time[0];
}

void Human::SetInterval(const std::vector<float>& expire_time) {
    interval.time = 0.0f;
    if (expire_time.size() >= 2) interval.expire = Utils::Random(expire_time[0], expire_time[1]);
    else interval.expire = expire_time.empty() ? 0.0f : expire_time[0];
    // When already waiting, only the timer above starts over.
    if (state == State::Wait) return;
    state = State::Wait;
    PlayClip(State::Stay, 1.0f);
}

// ---- Layers -----------------------------------------------------------------------------------

void Human::SetSortingLayer(int layer) {
    for (auto& p : parts)
        if (engine::SpriteRenderer* r = p.get()) r->SetSortingLayerId(layer);
}

void Human::SetSortingOrder(int order) {
    // Part i gets order + i, so a base of 100 gives part 5 the order 105. Two persons on one layer
    // need bases at least PartCount apart, or their parts would interleave.
    for (size_t i = 0; i < parts.size(); ++i)
        if (engine::SpriteRenderer* r = parts[i].get()) r->sortingOrder = order + static_cast<int>(i);
}

void Human::SetSortingOrder(const std::array<int, PartCount>& orders) {
    for (size_t i = 0; i < parts.size(); ++i)
        if (engine::SpriteRenderer* r = parts[i].get()) r->sortingOrder = orders[i];
}

// ---- Misc -------------------------------------------------------------------------------------

float Human::GetBaseSpeed() {
    // A Slide step doubles the pace: a speed of 1.5 becomes 3.0. With no current step the plain
    // speed holds.
    return current && current->type == Pattern::Type::Slide ? speed * 2.0f : speed;
}

bool Human::IsAchievedOpening() {
    const Data* d = DataHolder::Get();
    return d && d->IsAcheved(Data::Key::GetOpeningAcorn);
}

void Human::PlaySound() {
    engine::AudioSource* s = sound.get();
    if (!s) return;
    // Read at each play, so a changed volume setting takes effect with the next sound. Without a
    // state the volume is 1.
    s->volume = data ? data->settings.se_volume : 1.0f;
    s->Play();
}

MOLE_COMPONENT(Human);
