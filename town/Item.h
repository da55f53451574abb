#pragma once
// The item catalogue: every kind the mole can find, where it hides, what it costs,
// how rare it is, the progress flag it waits for and, for outfits, the slot and picture
// it is worn with. Built once per process.
//
// An Item object is also the capsule lying in the soil: made and removed by the
// tunnel world, with an arrow toward the very first item and a guard that keeps
// an item the player passed on untouchable for a while.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/Data.h"
#include "core/Updater.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "world/Territory.h"

class Item : public Updater {
public:
    // 0..79 everyday objects and the first outfits, 80..94 gems and precious metals,
    // 95..133 outfits, 134..136 login-reward outfits.
    enum class Type : int32_t {
        None = -1,
        Candy_0 = 0,
        BottleLid_0,
        Marble_0,
        Pencil_0,
        Bandaid,
        Eraser_0,
        Cap_0,
        Scarf_0,
        Screw_0,
        Bolt_0,
        Stone_0,
        Key_0,
        Nuts_0,
        BellyBand_0,
        Book_0,
        Spring,
        DuckDoll,
        HeadBand_0,
        Cup_0,
        Patch_0,
        Spoon_0,
        Fork_0,
        ChefsHat,
        Gloves,
        Battery,
        SoftToy,
        Mouse,
        Keyboard,
        Ruler,
        EarPhones,
        EyeDrops,
        Chain,
        CompactDisc,
        Scissors,
        RemoteController,
        Gamepad,
        Dice,
        Dumbbell,
        Zipper,
        GolfBall,
        TennisBall,
        SoccerBall,
        BaseBall,
        TrafficCone,
        Zippo,
        PineCone,
        Coin,
        Apple,
        Orange,
        Banana,
        Tomato,
        Cucumber,
        Bottle,
        Chopsticks,
        Bowl,
        CuttingBoard,
        Papper,
        Dish,
        Milk,
        Kettle,
        Pan,
        Vase,
        Toothbrush,
        Comb,
        Block,
        MiniCar,
        Robot,
        Ring,
        SringShot,
        ClothesButton,
        ChristmasTree,
        Chess,
        SpinningTop,
        Harmonica,
        PocketWatch,
        PlayingCards,
        KeyHolder,
        Geta,
        PigletDoll,
        Gramophone,
        Garnet = 80,
        Amethyst,
        Aquamarine,
        Diamond,
        Emerald,
        Pearl,
        Ruby,
        Peridot,
        Sapphire,
        Opal,
        Topaz,
        Turquoise,
        Silver,
        Gold,
        Platinum,
        Ladybug = 95,
        Wings,
        BeeWings,
        SuitOrange,
        SuitBlue,
        SuitPurple,
        SuitRainbow,
        SuitStripe,
        Backpack,
        Sword,
        FlowerBag,
        ClamBag,
        Spikes,
        TurtleShell,
        Crown,
        FlowerCrown,
        HeadPhone,
        CatEar,
        RabbitEar,
        TopHat,
        StrawHat,
        Horn,
        SheepHorn,
        Glasses,
        FoxEar,
        Crest,
        SunGlasses,
        ReindeerHorn,
        Misanga,
        PrayerBeads,
        ChainAmulet,
        CatPatch,
        FlowerBrooch,
        ThunderPatch,
        LongNail,
        GoldBracelet,
        SpikyBracelet,
        PotHolder,
        BoxingGloves,
        GoldClock = 134,
        GoldHelmet,
        GoldSuit,
        Max
    };

    static constexpr int Count = static_cast<int>(Type::Max);

    // One catalogue row.
    struct Meta {
        Data::Area::Type area;
        Territory::Type territory;  // None: drawn at first placement, or never placed
        int rare;                   // 0 ordinary, 1 gem, 2 login reward
        int acorn_count;            // price on taking it; 0 is free
        Data::Key cond_key;         // flag needed before placing; None for none
        bool clothes;

        Meta(Data::Area::Type area, Territory::Type territory, int rare, int acorn_count,
             Data::Key cond_key, bool clothes);
        // In the seaside town.
        Meta(Territory::Type territory, int rare, int acorn_count, Data::Key cond_key,
             bool clothes);
    };

    static constexpr float Radius = 1.0f;
    static constexpr float GuardExpireTime = 120.0f;
    static constexpr float ContactDistance = 1.5f;
    static constexpr float SafeDistance = 10.0f;
    static constexpr float SafeAcornDistance = 3.0f;

    static std::map<Type, Meta> MetaMap;

    // Kind (int) to sprite index in the clothes-layer lists, one map per slot.
    static const std::map<int, int> HeadClothes;
    static const std::map<int, int> BodyClothes;
    static const std::map<int, int> ArmClothes;

    // Body outfits with a layer behind the body.
    static const std::set<Type> RearBodyClothes;
    // Body outfits drawn without the body's stretch while the mole turns.
    static const std::set<Type> SkipRotateBodyScale;
    // Arm outfits also drawn on the right arm.
    static const std::set<Type> ArmClothesR;

    // Every wearable kind; filled by Init.
    static std::set<Type> ClothesHash;
    // Bag of territories the gems are drawn from.
    static std::vector<Territory::Type> RandomTerritories;
    // Login rewards in order.
    static const std::array<Type, 3> Rewards;

    static Data* data;
    // Kind the mole is heading for.
    static Type current;

    static void Init(Data* data);

    // None for a value without a row.
    static Data::Area::Type GetArea(Type type);
    // The row's territory, else the one stored for the kind; None when neither.
    static Territory::Type GetTerritory(Type type);
    static void SetTerritory(Type type, Territory::Type territory_type);
    // Takes one territory out of the bag, refilling it with all kinds when empty.
    static Territory::Type GetRandomTerritories();

    static int GetRare(Type type);
    static int GetAcornCount(Type type);
    // None outside 0..2.
    static Type GetReward(int index);

    static bool IsClothes(Type type);
    static bool HasRear(Type type);
    static bool HasArmR(Type type);

    // True when the kind needs no flag or its flag is set.
    static bool ChkCond(Type type);
    // True when some kind waits for this flag.
    static bool HasCond(Data::Key key);

    // The kind's name, "None" outside the catalogue.
    static const char* TypeName(Type type);

    // ---- The capsule in the soil ------------------------------------------------
    Type type = Type::None;
    Utils::Circle circle;
    engine::Handle<engine::Object> cursor, cursor_shadow;  // Candy_0 only
    float guard_time = -1.0f;                               // -1: not guarded
    engine::Handle<engine::SpriteRenderer> quetion_sr, cupsule_L, cupsule_R;

    // Template fields: "quetion_sr", "cupsule_L", "cupsule_R".
    void Fields(engine::FieldVisitor& v) override;
    // A capsule from "Prefab/item" under `parent` at the local position `pos`;
    // null when the template is missing.
    static Item* Create(Type type, engine::Vec2 pos, engine::Object* parent);
    // Destroys the capsule and its arrow.
    void Dispose();
    // Starts the guard: untouchable and faded for GuardExpireTime seconds.
    void Disabled();
    bool IsDisabled() const { return guard_time >= 0.0f; }
    void SetAlpha(float a);
    // Opens the item-found sequence for `current`, which is then None.
    static void OnCompleted();
    void _Update() override;
    engine::Vec2 Pos() const { return transform()->localPosition().xy(); }

private:
    void UpdateCursor();
    static const Meta* Find(Type type);
    // The state kept by Init, else the state holder's.
    static Data* State();
    static Territory::Type StoredTerritory(Type type);
};
