/*
 * Fills in the item book on top of the general shelf: the base class is given a layout, an item
 * order and a name bubble, and calls back through the overrides here. Counts of found items are
 * rebuilt whenever the list is set. Showing the book can raise a one-time completion message, and
 * closing it can raise a one-time help message, both remembered as achievements in the player's
 * data.
 */
#include "ui/UIItem.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "core/TouchManager.h"
#include "engine/Content.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "ui/CustomText.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/Number.h"
#include "ui/Paper.h"
#include "ui/UI.h"

using T = ::Item::Type;

UIItem* UIItem::instance = nullptr;
const UIScroller::Configure UIItem::configure{0.0f, -3.2f, 6, 5};

// The order handed to the shelf, and also the list that SetItemList counts over, so its length is
// the total on display. The completion test in Shown compares with Item::Count instead, so a new
// item type affects both places.
const std::vector<::Item::Type> UIItem::Orders = {
    T::Candy_0, T::BottleLid_0, T::Marble_0, T::Pencil_0, T::Bandaid, T::Eraser_0, T::Cap_0, T::Scarf_0,
    T::Screw_0, T::Bolt_0, T::Stone_0, T::Key_0, T::Nuts_0, T::Battery, T::SoftToy, T::Gloves, T::BellyBand_0,
    T::Book_0, T::Spring, T::DuckDoll, T::HeadBand_0, T::Cup_0, T::Patch_0, T::Spoon_0, T::Fork_0, T::ChefsHat,
    T::Mouse, T::Keyboard, T::Ruler, T::EarPhones, T::EyeDrops, T::Chain, T::CompactDisc, T::Scissors,
    T::RemoteController, T::Gamepad, T::Zipper, T::Dice, T::Dumbbell, T::GolfBall, T::TennisBall, T::SoccerBall,
    T::BaseBall, T::TrafficCone, T::Zippo, T::PineCone, T::Coin, T::Apple, T::Orange, T::Banana, T::Tomato,
    T::Cucumber, T::Bottle, T::Chopsticks, T::Bowl, T::CuttingBoard, T::Papper, T::Dish, T::Milk, T::Kettle,
    T::Pan, T::Vase, T::Toothbrush, T::Comb, T::Block, T::MiniCar, T::Robot, T::Ring, T::SringShot,
    T::ClothesButton, T::ChristmasTree, T::Chess, T::SpinningTop, T::Harmonica, T::PocketWatch, T::PlayingCards,
    T::KeyHolder, T::Geta, T::PigletDoll, T::Gramophone, T::Ladybug, T::Spikes, T::TurtleShell, T::Wings,
    T::BeeWings, T::SuitOrange, T::SuitBlue, T::SuitPurple, T::SuitRainbow, T::SuitStripe, T::Backpack, T::Sword,
    T::FlowerBag, T::ClamBag, T::Crown, T::FlowerCrown, T::HeadPhone, T::CatEar, T::RabbitEar, T::TopHat,
    T::Crest, T::StrawHat, T::Horn, T::SheepHorn, T::Glasses, T::FoxEar, T::SunGlasses, T::ReindeerHorn,
    T::Misanga, T::PrayerBeads, T::ChainAmulet, T::CatPatch, T::FlowerBrooch, T::ThunderPatch, T::LongNail,
    T::GoldBracelet, T::SpikyBracelet, T::PotHolder, T::BoxingGloves, T::Garnet, T::Amethyst, T::Aquamarine,
    T::Diamond, T::Emerald, T::Pearl, T::Ruby, T::Peridot, T::Sapphire, T::Opal, T::Topaz, T::Turquoise,
    T::Silver, T::Gold, T::Platinum, T::GoldClock, T::GoldHelmet, T::GoldSuit};

// ---- Bubble ------------------------------------------------------------------

void UIItem::Desc::Init(engine::Object* r) {
    Bubble::Init(r);
    rare = Part<engine::SpriteRenderer>("rare");
    icon_clothes = Part<engine::SpriteRenderer>("icon_clothes");
}

// Place returns the bubble's width, which the outfit mark needs to sit 0.55 inside the left edge:
// a width of 3 puts it at x = -1.5 + 0.55 = -0.95. The mark is moved even while hidden, and its y
// and z stay as they were.
void UIItem::Desc::Show(::Item::Type type, engine::Vec2 pos) {
    if (!root) return;
    const float width = Place(type, pos);
    if (rare) rare->sprite = SpriteAsset::GetRare(::Item::GetRare(type));
    if (icon_clothes) {
        engine::Object* ic = icon_clothes->gameObject();
        ic->SetActive(::Item::IsClothes(type));
        engine::Vec3 p = ic->localPosition();
        ic->SetLocalPosition({-width / 2.0f + 0.55f, p.y, p.z});
    }
}

// ---- The book ----------------------------------------------------------------

UIShelf::Layout UIItem::layout() const {
    // The two pointers refer to static members, so they stay valid after the returned layout is
    // copied or kept.
    return {.configure = &configure,
            .orders = &Orders,
            .bar_top = 6.5f,
            .bar_tail = -6.5f,
            .touch_limit = {-11.5f, 1.65f},
            .swap_limit = {-13.5f, 3.5f},
            .pos_ends = {-0.6f, -10.3f},
            .title = TextAsset::Word::MenuItem};
}

void UIItem::Fields(engine::FieldVisitor& v) {
    UIShelf::Fields(v);
    v("num_0", num_0);
    v("num_1", num_1);
}

void UIItem::InitParts() {
    instance = this;
    if (num_0) num_0->Init();
    if (num_1) num_1->Init();
}

void UIItem::OnDestroy() {
    // Cleared only by the book that holds it, so destroying an older book does not wipe the
    // pointer of a newer one.
    if (instance == this) instance = nullptr;
    UIShelf::OnDestroy();
}

void UIItem::Shown() {
    data = DataHolder::Get();
    // The message appears only while its achievement is unset, and the achievement is set in the
    // message's callback, not here. Until that callback runs, the book's touch and its running
    // flag stay off, and both must be restored there or the book would stay frozen.
    if (data && !data->IsAcheved(Data::Key::AllItemCompleted_0) &&
        static_cast<int>(data->achieved_items.size()) >= ::Item::Count) {
        running = false;
        SetTouchEnabled(false);
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::AllItemCompleted_0), {0.0f, 0.0f}, [this] {
            SetTouchEnabled(true);
            // The data is fetched again because the callback runs later than the check above.
            if (Data* d = DataHolder::Get()) d->SetAchieved(Data::Key::AllItemCompleted_0);
            Manager::SetUI();
            // The box gave the bottom menu and the plus button back; the book
            // still covers them.
            UI::SetBottomUIEnabled(false);
            UI::SetPlusEnabled(false);
            running = true;
        });
        Common::Message::SetUIFront();
        Paper::Show(gameObject(), {0.0f, -1.5f}, 0.1f, 3000);
    }
}

void UIItem::SetItemList() {
    // The shelf builds its own list first; the counts follow from the data alone. The counter
    // restarts at zero, so repeated calls do not add up. Without data the book shows 0 found,
    // while the total is still the full length of Orders.
    UIShelf::SetItemList();
    Data* d = DataHolder::Get();
    achieved_count = 0;
    for (::Item::Type t : Orders)
        if (d && d->HasItem(t)) ++achieved_count;
    achieved_max = static_cast<int>(Orders.size());
    if (num_0) num_0->Set(achieved_count);
    if (num_1) num_1->Set(achieved_max);
}

void UIItem::OnClose() {
    UIShelf::OnClose();
    Data* d = DataHolder::Get();
    // The help text returns at each close until its callback has set HelpItem. The callback
    // captures nothing, so it does not depend on this book still existing.
    if (d && !d->IsAcheved(Data::Key::HelpItem)) {
        Common::Message::Show(TextAsset::GetMsg(TextAsset::Msg::GetItem), {0.0f, 0.0f},
                              [] { Common::Method::SetAchieved(Data::Key::HelpItem); });
    }
}

MOLE_COMPONENT(UIItem);
