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
#include "core/Kinds.h"
#include "core/Updater.h"
#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class Item : public Updater {
public:
    using Type = ItemType;

    static constexpr int Count = static_cast<int>(Type::Max);

    // One catalogue row.
    struct Meta {
        Data::Area::Type area;
        TerritoryType territory;  // None: drawn at first placement, or never placed
        int rare;                   // 0 ordinary, 1 gem, 2 login reward
        int acorn_count;            // price on taking it; 0 is free
        Data::Key cond_key;         // flag needed before placing; None for none
        bool clothes;

        Meta(Data::Area::Type area, TerritoryType territory, int rare, int acorn_count,
             Data::Key cond_key, bool clothes);
        // In the seaside town.
        Meta(TerritoryType territory, int rare, int acorn_count, Data::Key cond_key,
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
    static std::vector<TerritoryType> RandomTerritories;
    // Login rewards in order.
    static const std::array<Type, 3> Rewards;

    static Data* data;
    // Kind the mole is heading for.
    static Type current;

    static void Init(Data* data);

    // None for a value without a row.
    static Data::Area::Type GetArea(Type type);
    // The row's territory, else the one stored for the kind; None when neither.
    static TerritoryType GetTerritory(Type type);
    static void SetTerritory(Type type, TerritoryType territory_type);
    // Takes one territory out of the bag, refilling it with all kinds when empty.
    static TerritoryType GetRandomTerritories();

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
    static TerritoryType StoredTerritory(Type type);
};
