#pragma once
// The prize that pops up where the mole eats a bonus or an acorn: its picture
// glides up and glows, then the acorn kinds send their acorns to the counter.
#include <vector>

#include "core/Pool.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "town/Bonus.h"

class UIAcornObject;

class BonusView : public Updater {
public:
    enum class State { Hide = 0, Show = 1, Prepare = 2 };

    static constexpr int SilverAcornMax = 3;
    static constexpr int GoldAcornMax = 10;
    static constexpr int EffectAcornMax = 15;
    static constexpr int RainbowAcornMax = 30;
    static constexpr float PrepareSpeed = 3.0f;  // units per second toward Target
    static constexpr float GlowTime = 0.3f;      // at Target before the acorns start
    static constexpr float AcornInterval = 0.1f;
    static inline const engine::Vec2 Target{0.0f, 1.0f};

    State state = State::Hide;
    Bonus::Type type = Bonus::Type::None;
    Pool pool;
    std::vector<engine::Handle<UIAcornObject>> acorns;  // in flight
    engine::Handle<engine::SpriteRenderer> image, flash;
    engine::Handle<engine::Object> aftergrow;
    int acorn_layer = -1, acorn_order = -1;
    float elapsed_time = 0.0f;
    int acorn_count = 0;  // still to send

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    // Copies "Prefab/bonus_view" under the Manager at `pos` (its local space)
    // for `type`; `layer` -1 keeps the template's layer, `acorn_layer` -1 the
    // acorns' own sorting.
    static BonusView* Show(Bonus::Type type, engine::Vec2 pos, int layer, int acorn_layer, int acorn_order);
    // Acorns sent per kind; 0 for the bonuses.
    static int AcornsOf(Bonus::Type type);
    void Init(Bonus::Type t);
    // Starts sending acorns at once.
    void Early();
    // A flying acorn of this view has landed on the counter.
    void Release(UIAcornObject* acorn);
    void _Update() override;
    // Acorn objects this view has made, parked or flying.
    int MadeCount() const;

private:
    std::vector<engine::Handle<UIAcornObject>> made_;
    void AddAcorn();
    void Count();
    void Finish();
    void DestroyAcorns();
};
