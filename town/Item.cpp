/*
 * Holds the catalogue of findable kinds and runs the capsules that stand for them in the soil.
 * MetaMap is the central table: the row getters look a kind up through Find and answer a neutral
 * value when it has no row. Init comes first, since it sets the state, fills the set behind
 * IsClothes and copies stored territories into the rows whose place is drawn. A capsule starts in
 * Create, can be guarded by Disabled, advances in _Update and ends in Dispose. Those four share
 * one rule about who is registered for updates: Candy_0 throughout, other kinds only during a
 * guard.
 */
#include "town/Item.h"

#include <algorithm>
#include <iterator>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/DisplayManager.h"
#include "ui/UI.h"
#include "world/Mole.h"

// Data keeps one entry per kind, and StoredTerritory indexes it by the kind's number. A kind added
// to the enum without growing Data::ItemCount stops the build here instead of leaving kinds with
// no stored entry.
static_assert(Item::Count == Data::ItemCount);

namespace {

using I = Item::Type;
using T = Territory::Type;
using K = Data::Key;
using A = Data::Area::Type;
using Meta = Item::Meta;

// Turns a flag into its name by position, so the names must follow the order of Data::Key. For
// example, the value 5 gives "GetFirstItem" and 16 gives "FirstCompleted". Values below zero or
// from Max upward give "None" and never reach the array.
const char* KeyName(Data::Key key) {
    static constexpr const char* names[] = {
        "Opening", "HelpOper", "HelpObstacles", "HelpAcorn", "GetOpeningAcorn",
        "GetFirstItem", "HelpItem", "GetClothes", "GetMap", "HelpDailyBonus",
        "FirstSleep", "HelpParameter", "AttentionRoad", "NearestNode", "HelpSmell",
        "MoreAcorn", "FirstCompleted", "AllItemCompleted_0", "MapCompleted_0",
    };
    // Checks the number of names only. Two names in the wrong order still compile and would label
    // each other's flags.
    static_assert(std::size(names) == static_cast<size_t>(Data::Key::Max));
    const int i = static_cast<int>(key);
    if (i < 0 || i >= static_cast<int>(Data::Key::Max)) return "None";
    return names[i];
}

// Indexed by the kind's number in TypeName, so a new kind needs its name at the same position as
// in the enum. The size check below notices a missing name but not a swapped pair. Create also
// builds the capsule's object name from these strings.
constexpr const char* TypeNames[] = {
    "Candy_0", "BottleLid_0", "Marble_0", "Pencil_0", "Bandaid", "Eraser_0", "Cap_0", "Scarf_0",
    "Screw_0", "Bolt_0", "Stone_0", "Key_0", "Nuts_0", "BellyBand_0", "Book_0", "Spring",
    "DuckDoll", "HeadBand_0", "Cup_0", "Patch_0", "Spoon_0", "Fork_0", "ChefsHat", "Gloves",
    "Battery", "SoftToy", "Mouse", "Keyboard", "Ruler", "EarPhones", "EyeDrops", "Chain",
    "CompactDisc", "Scissors", "RemoteController", "Gamepad", "Dice", "Dumbbell", "Zipper",
    "GolfBall", "TennisBall", "SoccerBall", "BaseBall", "TrafficCone", "Zippo", "PineCone",
    "Coin", "Apple", "Orange", "Banana", "Tomato", "Cucumber", "Bottle", "Chopsticks", "Bowl",
    "CuttingBoard", "Papper", "Dish", "Milk", "Kettle", "Pan", "Vase", "Toothbrush", "Comb",
    "Block", "MiniCar", "Robot", "Ring", "SringShot", "ClothesButton", "ChristmasTree", "Chess",
    "SpinningTop", "Harmonica", "PocketWatch", "PlayingCards", "KeyHolder", "Geta",
    "PigletDoll", "Gramophone", "Garnet", "Amethyst", "Aquamarine", "Diamond", "Emerald",
    "Pearl", "Ruby", "Peridot", "Sapphire", "Opal", "Topaz", "Turquoise", "Silver", "Gold",
    "Platinum", "Ladybug", "Wings", "BeeWings", "SuitOrange", "SuitBlue", "SuitPurple",
    "SuitRainbow", "SuitStripe", "Backpack", "Sword", "FlowerBag", "ClamBag", "Spikes",
    "TurtleShell", "Crown", "FlowerCrown", "HeadPhone", "CatEar", "RabbitEar", "TopHat",
    "StrawHat", "Horn", "SheepHorn", "Glasses", "FoxEar", "Crest", "SunGlasses", "ReindeerHorn",
    "Misanga", "PrayerBeads", "ChainAmulet", "CatPatch", "FlowerBrooch", "ThunderPatch",
    "LongNail", "GoldBracelet", "SpikyBracelet", "PotHolder", "BoxingGloves", "GoldClock",
    "GoldHelmet", "GoldSuit",
};
static_assert(std::size(TypeNames) == static_cast<size_t>(Item::Count));

}  // namespace

// The full form, which names the area as well. The gold reward rows use it to say that they belong
// to no area, and the shorter constructor delegates to it.
Item::Meta::Meta(Data::Area::Type area, Territory::Type territory, int rare, int acorn_count,
                 Data::Key cond_key, bool clothes)
    : area(area), territory(territory), rare(rare), acorn_count(acorn_count), cond_key(cond_key),
      clothes(clothes) {}

// Fills in SeasideTown as the area, so an ordinary row starts with its territory.
Item::Meta::Meta(Territory::Type territory, int rare, int acorn_count, Data::Key cond_key,
                 bool clothes)
    : Meta(Data::Area::Type::SeasideTown, territory, rare, acorn_count, cond_key, clothes) {}

// Columns are territory, rarity, price in acorns, required flag and outfit mark. Bandaid, for
// instance, lies in HomeUpper, is ordinary, costs 10 acorns and waits for GetFirstItem. The map
// sorts by kind, so the order of rows here has no effect, and a second row for the same kind would
// be dropped silently in favour of the first. The map is not const because Init and SetTerritory
// overwrite the territory column at run time; the other columns stay as written here.
std::map<Item::Type, Item::Meta> Item::MetaMap{
    {I::Candy_0, Meta(T::Opening, 0, 0, K::None, false)},
    {I::BottleLid_0, Meta(T::HomeUpper, 0, 0, K::GetFirstItem, false)},
    {I::Marble_0, Meta(T::HomeUpper, 0, 0, K::GetFirstItem, false)},
    {I::Pencil_0, Meta(T::HomeUpper, 0, 0, K::GetFirstItem, false)},
    {I::Bandaid, Meta(T::HomeUpper, 0, 10, K::GetFirstItem, true)},
    {I::Eraser_0, Meta(T::HomeUpper, 0, 0, K::GetFirstItem, false)},
    {I::Cap_0, Meta(T::HomeMiddle, 0, 20, K::GetFirstItem, true)},
    {I::Scarf_0, Meta(T::HomeMiddle, 0, 20, K::GetFirstItem, true)},
    {I::Screw_0, Meta(T::HomeLower, 0, 0, K::GetFirstItem, false)},
    {I::Bolt_0, Meta(T::HomeMiddle, 0, 0, K::GetFirstItem, false)},
    {I::Stone_0, Meta(T::HomeMiddle, 0, 0, K::GetFirstItem, false)},
    {I::Key_0, Meta(T::HomeLower, 0, 0, K::GetFirstItem, false)},
    {I::Nuts_0, Meta(T::HomeLower, 0, 0, K::GetFirstItem, false)},
    {I::BellyBand_0, Meta(T::Forest, 0, 40, K::GetFirstItem, true)},
    {I::Book_0, Meta(T::HomeMiddle, 0, 0, K::GetFirstItem, false)},
    {I::Spring, Meta(T::HomeLower, 0, 0, K::GetFirstItem, false)},
    {I::DuckDoll, Meta(T::HomeLower, 0, 0, K::GetFirstItem, false)},
    {I::HeadBand_0, Meta(T::Neighborhood, 0, 20, K::GetFirstItem, true)},
    {I::Cup_0, Meta(T::Neighborhood, 0, 0, K::GetFirstItem, false)},
    {I::Patch_0, Meta(T::Neighborhood, 0, 20, K::GetFirstItem, true)},
    {I::Spoon_0, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::Fork_0, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::ChefsHat, Meta(T::Forest, 0, 30, K::GetFirstItem, true)},
    {I::Gloves, Meta(T::Sea_1, 0, 300, K::GetFirstItem, true)},
    {I::Battery, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::SoftToy, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::Mouse, Meta(T::Parking, 0, 0, K::GetFirstItem, false)},
    {I::Keyboard, Meta(T::Parking, 0, 0, K::GetFirstItem, false)},
    {I::Ruler, Meta(T::Parking, 0, 0, K::GetFirstItem, false)},
    {I::EarPhones, Meta(T::ParkingPoint, 0, 0, K::GetFirstItem, false)},
    {I::EyeDrops, Meta(T::Parking, 0, 0, K::GetFirstItem, false)},
    {I::Chain, Meta(T::StoreFront, 0, 0, K::GetFirstItem, false)},
    {I::CompactDisc, Meta(T::Park, 0, 0, K::GetFirstItem, false)},
    {I::Scissors, Meta(T::Park, 0, 0, K::GetFirstItem, false)},
    {I::RemoteController, Meta(T::Park, 0, 0, K::GetFirstItem, false)},
    {I::Gamepad, Meta(T::Sewer, 0, 0, K::GetFirstItem, false)},
    {I::Dice, Meta(T::Sea_0, 0, 0, K::GetFirstItem, false)},
    {I::Dumbbell, Meta(T::Park, 0, 0, K::GetFirstItem, false)},
    {I::Zipper, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::GolfBall, Meta(T::UndergroundParking, 0, 0, K::GetFirstItem, false)},
    {I::TennisBall, Meta(T::UndergroundParkingShell, 0, 0, K::GetFirstItem, false)},
    {I::SoccerBall, Meta(T::UndergroundParkingDepth, 0, 0, K::GetFirstItem, false)},
    {I::BaseBall, Meta(T::UndergroundParking, 0, 0, K::GetFirstItem, false)},
    {I::TrafficCone, Meta(T::Sea_2, 0, 0, K::GetFirstItem, false)},
    {I::Zippo, Meta(T::StoreAreaDeep, 0, 0, K::GetFirstItem, false)},
    {I::PineCone, Meta(T::StoreAreaUpper, 0, 0, K::GetFirstItem, false)},
    {I::Coin, Meta(T::StoreAreaDeep, 0, 0, K::GetFirstItem, false)},
    {I::Apple, Meta(T::StoreAreaUpper, 0, 0, K::GetFirstItem, false)},
    {I::Orange, Meta(T::StoreAreaUpper, 0, 0, K::GetFirstItem, false)},
    {I::Banana, Meta(T::StoreAreaUpper, 0, 0, K::GetFirstItem, false)},
    {I::Tomato, Meta(T::StoreAreaLower, 0, 0, K::GetFirstItem, false)},
    {I::Cucumber, Meta(T::StoreAreaLower, 0, 0, K::GetFirstItem, false)},
    {I::Bottle, Meta(T::SewerLower, 0, 0, K::GetFirstItem, false)},
    {I::Chopsticks, Meta(T::Sewer, 0, 0, K::GetFirstItem, false)},
    {I::Bowl, Meta(T::Sea_0, 0, 0, K::GetFirstItem, false)},
    {I::CuttingBoard, Meta(T::Sea_1, 0, 0, K::GetFirstItem, false)},
    {I::Papper, Meta(T::Sea_0, 0, 0, K::GetFirstItem, false)},
    {I::Dish, Meta(T::Sea_2, 0, 0, K::GetFirstItem, false)},
    {I::Milk, Meta(T::Sea_2, 0, 0, K::GetFirstItem, false)},
    {I::Kettle, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::Pan, Meta(T::UndergroundParkingShell, 0, 0, K::GetFirstItem, false)},
    {I::Vase, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::Toothbrush, Meta(T::Forest, 0, 0, K::GetFirstItem, false)},
    {I::Comb, Meta(T::SewerLower, 0, 0, K::GetFirstItem, false)},
    {I::Block, Meta(T::SewerLower, 0, 0, K::GetFirstItem, false)},
    {I::MiniCar, Meta(T::SubwayStair_0, 0, 0, K::GetFirstItem, false)},
    {I::Robot, Meta(T::Subway_0, 0, 0, K::GetFirstItem, false)},
    {I::Ring, Meta(T::SewerLower, 0, 0, K::GetFirstItem, false)},
    {I::SringShot, Meta(T::SewerLower, 0, 0, K::GetFirstItem, false)},
    {I::ClothesButton, Meta(T::SewerOutside, 0, 0, K::GetFirstItem, false)},
    {I::ChristmasTree, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::Chess, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::SpinningTop, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::Harmonica, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::PocketWatch, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::PlayingCards, Meta(T::SubwayLower_1, 0, 0, K::GetFirstItem, false)},
    {I::KeyHolder, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::Geta, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::PigletDoll, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::Gramophone, Meta(T::SubwayLower_0, 0, 0, K::GetFirstItem, false)},
    {I::Garnet, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Amethyst, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Aquamarine, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Diamond, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Emerald, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Pearl, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Ruby, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Peridot, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Sapphire, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Opal, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Topaz, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Turquoise, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Silver, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Gold, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Platinum, Meta(T::None, 1, 300, K::FirstCompleted, false)},
    {I::Ladybug, Meta(T::ForestGround, 0, 40, K::GetFirstItem, true)},
    {I::Wings, Meta(T::NeighborBasement, 0, 100, K::GetFirstItem, true)},
    {I::BeeWings, Meta(T::SeaCave, 0, 400, K::GetFirstItem, true)},
    {I::SuitOrange, Meta(T::SubwayStair_1, 0, 400, K::GetFirstItem, true)},
    {I::SuitBlue, Meta(T::UndergroundParkingShell, 0, 100, K::GetFirstItem, true)},
    {I::SuitPurple, Meta(T::Subway_1, 0, 400, K::GetFirstItem, true)},
    {I::SuitRainbow, Meta(T::SubwayLower_1, 0, 400, K::GetFirstItem, true)},
    {I::SuitStripe, Meta(T::SubwayLower_0, 0, 400, K::GetFirstItem, true)},
    {I::Backpack, Meta(T::Park, 0, 40, K::GetFirstItem, true)},
    {I::Sword, Meta(T::StoreAreaDeep, 0, 80, K::GetFirstItem, true)},
    {I::FlowerBag, Meta(T::Parking, 0, 40, K::GetFirstItem, true)},
    {I::ClamBag, Meta(T::Sea_2, 0, 200, K::GetFirstItem, true)},
    {I::Spikes, Meta(T::ParkPipe, 0, 60, K::GetFirstItem, true)},
    {I::TurtleShell, Meta(T::SewerLower, 0, 350, K::GetFirstItem, true)},
    {I::Crown, Meta(T::Cave_2, 0, 400, K::GetFirstItem, true)},
    {I::FlowerCrown, Meta(T::Subway_2, 0, 400, K::GetFirstItem, true)},
    {I::HeadPhone, Meta(T::Park, 0, 40, K::GetFirstItem, true)},
    {I::CatEar, Meta(T::Cave_0, 0, 300, K::GetFirstItem, true)},
    {I::RabbitEar, Meta(T::Sea_0, 0, 250, K::GetFirstItem, true)},
    {I::TopHat, Meta(T::StoreDepth, 0, 100, K::GetFirstItem, true)},
    {I::StrawHat, Meta(T::SewerOutside, 0, 150, K::GetFirstItem, true)},
    {I::Horn, Meta(T::UndergroundParkingInnder, 0, 100, K::GetFirstItem, true)},
    {I::SheepHorn, Meta(T::Cave_1, 0, 250, K::GetFirstItem, true)},
    {I::Glasses, Meta(T::UndergroundParkingDepth, 0, 60, K::GetFirstItem, true)},
    {I::FoxEar, Meta(T::SubwayLower_0, 0, 400, K::GetFirstItem, true)},
    {I::Crest, Meta(T::Sewer, 0, 150, K::GetFirstItem, true)},
    {I::SunGlasses, Meta(T::SubwayLower_1, 0, 400, K::GetFirstItem, true)},
    {I::ReindeerHorn, Meta(T::SubwayLower_1, 0, 400, K::GetFirstItem, true)},
    {I::Misanga, Meta(T::StoreB1F, 0, 100, K::GetFirstItem, true)},
    {I::PrayerBeads, Meta(T::SewerLower, 0, 350, K::GetFirstItem, true)},
    {I::ChainAmulet, Meta(T::SubwayStair_2, 0, 350, K::GetFirstItem, true)},
    {I::CatPatch, Meta(T::StoreAreaUpper, 0, 60, K::GetFirstItem, true)},
    {I::FlowerBrooch, Meta(T::ParkingGround, 0, 40, K::GetFirstItem, true)},
    {I::ThunderPatch, Meta(T::ForestDepth, 0, 40, K::GetFirstItem, true)},
    {I::LongNail, Meta(T::SubwayLower_0, 0, 400, K::GetFirstItem, true)},
    {I::GoldBracelet, Meta(T::SubwayLower_1, 0, 400, K::GetFirstItem, true)},
    {I::SpikyBracelet, Meta(T::Park, 0, 50, K::GetFirstItem, true)},
    {I::PotHolder, Meta(T::UndergroundParkingDepth, 0, 60, K::GetFirstItem, true)},
    {I::BoxingGloves, Meta(T::SubwayLower_0, 0, 400, K::GetFirstItem, true)},
    {I::GoldClock, Meta(A::None, T::None, 2, 0, K::None, true)},
    {I::GoldHelmet, Meta(A::None, T::None, 2, 0, K::None, true)},
    {I::GoldSuit, Meta(A::None, T::None, 2, 0, K::None, true)},
};

// The right-hand numbers are positions in a sprite list, not enum values, so they must stay
// matched to that list when kinds are added or moved. GoldHelmet is 15 although its enum value is
// far higher. Being listed in one of the three slot maps is also what makes a kind count as
// clothes after Init.
const std::map<int, int> Item::HeadClothes{
    {static_cast<int>(I::Cap_0), 0},
    {static_cast<int>(I::Scarf_0), 1},
    {static_cast<int>(I::HeadBand_0), 2},
    {static_cast<int>(I::ChefsHat), 3},
    {static_cast<int>(I::Crown), 4},
    {static_cast<int>(I::FlowerCrown), 5},
    {static_cast<int>(I::HeadPhone), 6},
    {static_cast<int>(I::CatEar), 7},
    {static_cast<int>(I::RabbitEar), 8},
    {static_cast<int>(I::TopHat), 9},
    {static_cast<int>(I::StrawHat), 10},
    {static_cast<int>(I::Horn), 11},
    {static_cast<int>(I::SheepHorn), 12},
    {static_cast<int>(I::Glasses), 13},
    {static_cast<int>(I::FoxEar), 14},
    {static_cast<int>(I::GoldHelmet), 15},
    {static_cast<int>(I::Crest), 16},
    {static_cast<int>(I::SunGlasses), 17},
    {static_cast<int>(I::ReindeerHorn), 18},
};

// Numbering starts again at 0 for each slot, so an index means nothing without its map: 0 is
// BellyBand_0 here, Cap_0 on the head and Bandaid on the arm.
const std::map<int, int> Item::BodyClothes{
    {static_cast<int>(I::BellyBand_0), 0},
    {static_cast<int>(I::Ladybug), 1},
    {static_cast<int>(I::Wings), 2},
    {static_cast<int>(I::BeeWings), 3},
    {static_cast<int>(I::Spikes), 4},
    {static_cast<int>(I::SuitOrange), 5},
    {static_cast<int>(I::SuitBlue), 6},
    {static_cast<int>(I::SuitPurple), 7},
    {static_cast<int>(I::SuitRainbow), 8},
    {static_cast<int>(I::SuitStripe), 9},
    {static_cast<int>(I::Backpack), 10},
    {static_cast<int>(I::Sword), 11},
    {static_cast<int>(I::FlowerBag), 12},
    {static_cast<int>(I::ClamBag), 13},
    {static_cast<int>(I::GoldSuit), 14},
    {static_cast<int>(I::TurtleShell), 15},
};

// A kind listed here gets the one arm index; those that also belong in ArmClothesR keep their
// entry in this map as well, as Gloves does with index 2.
const std::map<int, int> Item::ArmClothes{
    {static_cast<int>(I::Bandaid), 0},
    {static_cast<int>(I::Patch_0), 1},
    {static_cast<int>(I::Gloves), 2},
    {static_cast<int>(I::Misanga), 3},
    {static_cast<int>(I::PrayerBeads), 4},
    {static_cast<int>(I::ChainAmulet), 5},
    {static_cast<int>(I::CatPatch), 6},
    {static_cast<int>(I::FlowerBrooch), 7},
    {static_cast<int>(I::ThunderPatch), 8},
    {static_cast<int>(I::LongNail), 9},
    {static_cast<int>(I::GoldBracelet), 10},
    {static_cast<int>(I::GoldClock), 11},
    {static_cast<int>(I::SpikyBracelet), 12},
    {static_cast<int>(I::PotHolder), 13},
    {static_cast<int>(I::BoxingGloves), 14},
};

const std::set<Item::Type> Item::RearBodyClothes{I::Wings, I::BeeWings};
const std::set<Item::Type> Item::SkipRotateBodyScale{I::Backpack, I::Sword, I::FlowerBag, I::ClamBag, I::TurtleShell};
const std::set<Item::Type> Item::ArmClothesR{I::Gloves, I::LongNail, I::SpikyBracelet, I::PotHolder, I::BoxingGloves};

// Empty until Init, so IsClothes answers false for every kind before that.
std::set<Item::Type> Item::ClothesHash;
// Starts empty, which GetRandomTerritories takes as the signal to fill it on the first draw.
std::vector<Territory::Type> Item::RandomTerritories;

namespace {
// The kinds whose territory is drawn at random, as the table stands before any draw.
const std::set<Item::Type> kDrawnKinds = [] {
    // Runs during static initialization. MetaMap is defined earlier in the same source, so it is
    // already filled at this point; moving this above the table would read a map that is not yet
    // constructed. The snapshot is needed because Init and SetTerritory later write real
    // territories into these rows, after which None no longer tells which kinds are drawn. It
    // holds the fifteen gem and metal rows and the three gold rewards.
    std::set<Item::Type> kinds;
    for (const auto& [kind, meta] : Item::MetaMap)
        if (meta.territory == Territory::Type::None) kinds.insert(kind);
    return kinds;
}();
const std::set<Item::Type>& DrawnKinds() { return kDrawnKinds; }
}  // namespace
// The position is the index GetReward takes, so reordering changes which reward belongs to which
// index.
const std::array<Item::Type, 3> Item::Rewards{I::GoldClock, I::GoldHelmet, I::GoldSuit};

// While this is null, State falls back to the state holder, so the lookups can still reach stored
// data before Init.
Data* Item::data = nullptr;
Item::Type Item::current = Item::Type::None;

// Can be called again with another store. The state pointer has to be set before the territories
// are read, because StoredTerritory goes through State and would otherwise read the previous
// store.
void Item::Init(Data* d) {
    data = d;
    current = Type::None;

    // Rebuilt from the three slot maps, so the outfit set follows them and not the outfit mark in
    // the rows. A new outfit missing from all three maps is not clothes to IsClothes, even if its
    // row says true.
    ClothesHash.clear();
    for (const auto* slot : {&HeadClothes, &BodyClothes, &ArmClothes})
        for (const auto& [kind, sprite] : *slot) ClothesHash.insert(static_cast<Type>(kind));

    // Kinds drawn at random keep the territory drawn for them in an earlier run;
    // on a later set-up (a reload of another store) they follow that store.
    for (Type kind : DrawnKinds()) MetaMap.at(kind).territory = StoredTerritory(kind);
    // Drops what is left of a bag begun under the previous store, so the next draw starts from the
    // full set of territories.
    RandomTerritories.clear();
}

// The pointer leads into MetaMap itself and stays valid while the row exists, since a std::map
// does not move its elements. Null means the kind has no row, and callers test for that before
// reading.
const Item::Meta* Item::Find(Type type) {
    const auto it = MetaMap.find(type);
    return it == MetaMap.end() ? nullptr : &it->second;
}

Data* Item::State() { return data ? data : DataHolder::Get(); }

// Gives None when there is no state or the kind lies outside the stored array. The check for a
// negative kind must come before the cast to size_t, which would turn -1 into a huge index.
Territory::Type Item::StoredTerritory(Type type) {
    const int i = static_cast<int>(type);
    Data* d = State();
    if (d == nullptr || i < 0 || i >= Data::ItemCount) return Territory::Type::None;
    return d->items[static_cast<size_t>(i)].territory_type;
}

Data::Area::Type Item::GetArea(Type type) {
    const Meta* meta = Find(type);
    return meta ? meta->area : Data::Area::Type::None;
}

// The row wins over the store. A fixed kind such as Apple answers StoreAreaUpper without touching
// the state, while a gem whose row still says None is looked up in the store. None therefore means
// that neither place has a territory.
Territory::Type Item::GetTerritory(Type type) {
    const Meta* meta = Find(type);
    if (meta == nullptr) return Territory::Type::None;
    if (meta->territory != Territory::Type::None) return meta->territory;
    return StoredTerritory(type);
}

// Accepts territories from -1 up to one below Max and ignores anything else, as well as kinds
// without a row. Only the row in memory changes, not the stored copy. For a drawn kind the next
// Init puts the stored territory back over it, so a draw that should last must also be written to
// the state.
void Item::SetTerritory(Type type, Territory::Type territory_type) {
    const auto it = MetaMap.find(type);
    if (it == MetaMap.end()) return;
    const int t = static_cast<int>(territory_type);
    if (t < -1 || t >= static_cast<int>(Territory::Type::Max)) return;
    it->second.territory = territory_type;
}

// Draws without replacement: a territory cannot come up again until the bag has run empty or Init
// has cleared it. With three territories left, a draw takes one and leaves two; the draw after the
// last one refills the bag first.
Territory::Type Item::GetRandomTerritories() {
    if (RandomTerritories.empty()) {
        for (int t = 0; t < static_cast<int>(Territory::Type::Max); ++t)
            RandomTerritories.push_back(static_cast<Territory::Type>(t));
    }
    // The bag is never empty here, because of the refill above. The result is used directly as an
    // index, which relies on Range leaving out its upper bound.
    const int index = engine::Random::Range(0, static_cast<int>(RandomTerritories.size()));
    const Territory::Type picked = RandomTerritories[index];
    RandomTerritories.erase(RandomTerritories.begin() + index);
    return picked;
}

// A kind without a row answers 0, the same as an ordinary one, so the result cannot show whether
// the kind exists.
int Item::GetRare(Type type) {
    const Meta* meta = Find(type);
    return meta ? meta->rare : 0;
}

// Also 0 for a kind without a row, which reads the same as a free item.
int Item::GetAcornCount(Type type) {
    const Meta* meta = Find(type);
    return meta ? meta->acorn_count : 0;
}

// Index 0 gives GoldClock and 2 gives GoldSuit; -1 and 3 both give None.
Item::Type Item::GetReward(int index) {
    if (index < 0 || index >= static_cast<int>(Rewards.size())) return Type::None;
    return Rewards[index];
}

bool Item::IsClothes(Type type) { return ClothesHash.contains(type); }

bool Item::HasRear(Type type) { return RearBodyClothes.contains(type); }

bool Item::HasArmR(Type type) { return ArmClothesR.contains(type); }

// A kind without a row never qualifies. A row without a flag passes before the state is consulted,
// so Candy_0 is allowed even with no state at all. With a flag and no state the answer is false:
// Garnet stays held back until FirstCompleted can be read as achieved.
bool Item::ChkCond(Type type) {
    const Meta* meta = Find(type);
    if (meta == nullptr) return false;
    if (meta->cond_key == Data::Key::None) return true;
    Data* d = State();
    return d != nullptr && d->IsAcheved(meta->cond_key);
}

bool Item::HasCond(Data::Key key) {
    engine::Log::Warning(KeyName(key));
    // Stops at the first matching row. Asking for Key::None also gives true, because Candy_0 and
    // the gold rewards carry it.
    return std::any_of(MetaMap.begin(), MetaMap.end(),
                       [key](const auto& row) { return row.second.cond_key == key; });
}

// Returns a string with static lifetime, so callers may keep the pointer and need not free it.
const char* Item::TypeName(Type type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= Count) return "None";
    return TypeNames[i];
}

// ---- The capsule in the soil ----------------------------------------------------

void Item::Fields(engine::FieldVisitor& v) {
    v("quetion_sr", quetion_sr);
    v("cupsule_L", cupsule_L);
    v("cupsule_R", cupsule_R);
}

// The position is used both for the object and for its contact circle, so the circle is in the
// parent's local coordinates. Callers must handle null.
Item* Item::Create(Type type, engine::Vec2 pos, engine::Object* parent) {
    engine::Object* obj = Utils::Load("Prefab/item", parent);
    Item* item = obj ? obj->GetComponent<Item>() : nullptr;
    if (!item) {
        Utils::Error("Item::Create: no item template for " + std::string(TypeName(type)));
        // The template may load and still lack an Item component. The loaded object is destroyed
        // then, so that a failed call leaves nothing in the world.
        if (obj) engine::World::Destroy(obj);
        return nullptr;
    }
    item->type = type;
    obj->name = std::string("item_") + TypeName(type);
    Utils::SetPosition(obj, pos);
    item->circle = Utils::Circle(pos, Radius);
    item->guard_time = -1.0f;
    if (type == Type::Candy_0) {
        // The arrow hangs under the manager when there is one, not under the capsule, so
        // destroying the capsule would not take it along; Dispose removes it separately. It starts
        // hidden, and UpdateCursor decides when to show it.
        engine::Object* holder = Manager::instance ? Manager::instance->transform() : parent;
        if (engine::Object* c = Utils::Load("Prefab/item_cursor", holder)) {
            item->cursor = c;
            item->cursor_shadow = c->Find("sr/shadow");
            c->SetActive(false);
        }
        // Registered even if the arrow template is missing, because Dispose and Disabled assume
        // that Candy_0 is on the update list whatever happened to its arrow.
        Manager::AddUpdate(item);
    }
    return item;
}

void Item::Dispose() {
    if (type == Type::Candy_0) {
        if (engine::Object* c = cursor.get()) engine::World::Destroy(c);
        cursor = nullptr;
        cursor_shadow = nullptr;
    }
    // Candy_0 is registered for its whole life, any other kind while guarded.
    if (type == Type::Candy_0 || IsDisabled()) Manager::RemoveUpdate(this);
    // Comes last, after the capsule has left the update list, so the manager is not left holding
    // an entry for a destroyed object.
    engine::World::Destroy(gameObject());
}

void Item::Disabled() {
    // Must be read before guard_time becomes 0, since IsDisabled is true from then on and the
    // capsule would never be registered. Calling this again during a guard restarts the 120
    // seconds without registering a second time.
    const bool registered = type == Type::Candy_0 || IsDisabled();
    guard_time = 0.0f;
    SetAlpha(0.4f);
    if (!registered) Manager::AddUpdate(this);
}

// Changes only the opacity and keeps each sprite's colour. Parts that are not set are skipped.
void Item::SetAlpha(float a) {
    for (auto* h : {&quetion_sr, &cupsule_L, &cupsule_R})
        if (engine::SpriteRenderer* sr = h->get()) sr->color = Utils::Alpha(sr->color, a);
}

void Item::OnCompleted() {
    // The kind has to be passed on before it is cleared, or the sequence would open for None.
    UI::ShowItemEvent(current);
    current = Type::None;
}

void Item::_Update() {
    if (cursor) UpdateCursor();
    // The guard counts up from 0 and -1 means off, so the test is for zero or more: a guard that
    // has just started is exactly 0. A capsule guarded at 0 becomes solid again on the first frame
    // where the sum reaches 120.
    if (guard_time >= 0.0f) {
        guard_time += engine::Time::deltaTime();
        if (guard_time >= GuardExpireTime) {
            guard_time = -1.0f;
            SetAlpha(1.0f);
            // The first item keeps its arrow going.
            if (type != Type::Candy_0) Manager::RemoveUpdate(this);
        }
    }
}

void Item::UpdateCursor() {
    engine::Object* c = cursor.get();
    // The arrow is needed only while the capsule does not fit the view, so it is hidden and its
    // placement skipped otherwise.
    if (DisplayManager::IsFit(gameObject(), 10.0f, 10.0f)) {
        if (c->activeSelf()) c->SetActive(false);
        return;
    }
    if (!c->activeSelf()) c->SetActive(true);
    Mole* mole = Manager::instance ? Manager::instance->mole.get() : nullptr;
    if (!mole) return;
    const engine::Vec3 from = mole->transform()->localPosition();
    // Both positions are local, so the mole and the capsule need parents that share one frame for
    // the angle to be right.
    const float angle = Utils::GetAngle(from, transform()->localPosition());
    c->SetLocalEulerZ(angle);
    // Puts the arrow 5 units from the mole on the line to the capsule. With the mole at (0, 0) and
    // the capsule at (20, 0) it stands at (5, 0).
    Utils::SetPosition(c, Utils::GetTargetPos(from, 5.0f, angle));
    // The shadow falls straight below the arrow, whatever its turn.
    if (engine::Object* shadow = cursor_shadow.get()) {
        if (engine::Object* p = shadow->parent()) {
            // The offset is taken in world space and then converted back, which cancels the
            // arrow's rotation. With a quarter turn counter-clockwise and no scaling, 0.05 down in
            // the world becomes (-0.05, 0) locally. The shadow's own local z is kept, so its depth
            // does not change.
            engine::Vec3 w = p->position();
            w.y -= 0.05f;
            const engine::Vec3 local = p->InverseTransformPoint(w);
            shadow->SetLocalPosition({local.x, local.y, shadow->localPosition().z});
        }
    }
}

MOLE_COMPONENT(Item);
