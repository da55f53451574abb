/*
 * Lets the player dress the mole from a shelf of outfits and shows the result on a preview mole.
 * UIShelf supplies the general screen; this class gives it the layout, the bubble and the hooks
 * InitParts and ShowParts. A tap on the bubble's button goes from Desc::OnWearing to
 * UIClothes::OnWearing, which changes the slot in Data, refreshes the marks and both moles, and
 * flushes the store. The bubble then reads Data again to relabel its button.
 */
#include "ui/UIClothes.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/CustomText.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "world/Mole.h"
#include "world/MoleSleeping.h"

using T = ::Item::Type;

UIClothes* UIClothes::instance = nullptr;
const UIScroller::Configure UIClothes::configure{0.0f, -3.2f, 5, 4};

// layout() hands this list to the shelf. An entry must also be in one of Item's head, body or arm
// sets, or OnWearing ignores it.
const std::vector<::Item::Type> UIClothes::Orders = {
    // arm
    T::Bandaid, T::Patch_0, T::Gloves, T::Misanga, T::PrayerBeads, T::ChainAmulet, T::CatPatch, T::FlowerBrooch,
    T::SpikyBracelet, T::PotHolder, T::ThunderPatch, T::BoxingGloves, T::LongNail, T::GoldBracelet,
    // head
    T::Cap_0, T::ChefsHat, T::HeadBand_0, T::Scarf_0, T::HeadPhone, T::CatEar, T::RabbitEar, T::TopHat, T::Crest,
    T::StrawHat, T::Horn, T::Glasses, T::FoxEar, T::SheepHorn, T::FlowerCrown, T::ReindeerHorn, T::SunGlasses,
    T::Crown,
    // body
    T::BellyBand_0, T::Ladybug, T::Spikes, T::TurtleShell, T::Wings, T::BeeWings, T::Backpack, T::Sword,
    T::FlowerBag, T::ClamBag, T::SuitOrange, T::SuitBlue, T::SuitPurple, T::SuitStripe, T::SuitRainbow,
    // login rewards
    T::GoldClock, T::GoldHelmet, T::GoldSuit};

// ---- Bubble ------------------------------------------------------------------

void UIClothes::Desc::Init(engine::Object* r) {
    Bubble::Init(r);
    button = Part<engine::SpriteRenderer>("b_wear/button");
    button_text = Part<CustomText>("b_wear/button/text");
    b_wear = Part<TouchEvent>("b_wear");
    // The listener holds a bare pointer to this bubble, which is a member of the screen and so
    // shares its lifetime.
    if (TouchEvent* b = b_wear.get()) b->ClickUp.AddListener([this] { OnWearing(); });
}

void UIClothes::Desc::Show(::Item::Type t, engine::Vec2 pos) {
    if (!root) return;
    // Stored before SetButton, which looks up whether this very type is worn.
    type = t;
    Place(t, pos);
    SetButton();
    SetCharacterSize();
}

void UIClothes::Desc::SetButton() {
    Data* d = DataHolder::Get();
    // Without data the outfit counts as not worn, so the button offers Wear.
    const bool worn = d && d->IsWearing(type);
    if (button) button->sprite = SpriteAsset::GetButton(worn ? 1 : 0);
    if (CustomText* l = button_text.get()) {
        l->Init();
        l->SetText(TextAsset::GetWord(worn ? TextAsset::Word::TakeOff : TextAsset::Word::Wear));
    }
}

void UIClothes::Desc::SetCharacterSize() {
    Data* d = DataHolder::Get();
    if (CustomText* l = button_text.get(); l && d) l->SetCharacterSize(ButtonCharacterSize(d->settings.lang));
}

void UIClothes::Desc::OnWearing() {
    // Taps are dropped unless the screen is running.
    if (!owner || !owner->running) return;
    owner->OnWearing(type);
    // Must follow the owner's call: the button is drawn from the stored state, which has just
    // flipped.
    SetButton();
    SoundManager::PlaySe(SoundManager::SeType::Deside_0);
}

float UIClothes::ButtonCharacterSize(Data::Lang lang) {
    switch (lang) {
        case Data::Lang::Ja:
        case Data::Lang::Zh_cn:
        case Data::Lang::Zh_tw: return 0.1f;
        case Data::Lang::Es: return 0.07f;
        default: return 0.08f;
    }
}

// ---- The wardrobe ------------------------------------------------------------

UIShelf::Layout UIClothes::layout() const {
    // Points at static objects, so the addresses stay valid after the return.
    return {.configure = &configure,
            .orders = &Orders,
            .bar_top = 5.1f,
            .bar_tail = -5.0f,
            .touch_limit = {-11.5f, -0.5f},
            .swap_limit = {-13.5f, 1.8f},
            .pos_ends = {-2.6f, -9.7f},
            .title = TextAsset::Word::MenuClothes};
}

void UIClothes::Fields(engine::FieldVisitor& v) {
    UIShelf::Fields(v);
    v("mole", mole);
}

void UIClothes::InitParts() {
    instance = this;
    // Without an owner the bubble's button would ignore each tap.
    desc.owner = this;
    if (MoleSleeping* m = mole.get()) m->Init(Manager::instance);
}

void UIClothes::OnDestroy() {
    if (instance == this) instance = nullptr;
    UIShelf::OnDestroy();
}

void UIClothes::ShowParts() {
    if (MoleSleeping* m = mole.get()) {
        m->data = DataHolder::Get();
        m->SetClothes();
    }
}

void UIClothes::OnWearing(::Item::Type type) {
    Data* d = DataHolder::Get();
    if (!d) return;
    const int k = static_cast<int>(type);
    // Each slot holds one outfit. With Cap_0 on, choosing ChefsHat replaces it, and choosing
    // ChefsHat again sets the slot to None.
    auto toggle = [type](int worn) { return worn == static_cast<int>(type) ? T::None : type; };
    if (::Item::HeadClothes.count(k)) d->SetHead(toggle(d->clothes.head));
    else if (::Item::BodyClothes.count(k)) d->SetBody(toggle(d->clothes.body));
    else if (::Item::ArmClothes.count(k)) d->SetArm(toggle(d->clothes.arm));
    else return;
    // Every container is refreshed, not just the chosen one, because the outfit that was replaced
    // has to lose its mark as well.
    for (auto& c : scroller->items) static_cast<Container*>(c.get())->SetWearing();
    if (MoleSleeping* m = mole.get()) m->SetClothes();
    if (Manager::instance && Manager::instance->mole) Manager::instance->mole->SetClothes();
    Data::Flush();
}

MOLE_COMPONENT(UIClothes);
