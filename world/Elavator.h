#pragma once
// The lift down to the underground car park: two doors that slide apart when
// the mole goes in and shut when it leaves.
#include "core/Updater.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Mole;

class Elavator : public Updater {
public:
    static constexpr float OpenL = -1.24f;  // the left door's open local x
    static constexpr float OpenR = 1.35f;   // the right door's open local x
    static constexpr float SlideTime = 2.0f;

    static engine::Handle<Elavator> instance;

    engine::Handle<engine::Object> door_L, door_R;
    float default_L_x = 0.0f, default_R_x = 0.0f;  // closed, as the scene has them

    // Scene fields: "door_L", "door_R".
    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    // Remembers the closed doors; open at once when the mole starts in the car park.
    void Init(Mole* mole);
    void Open(bool immediatly);
    void Close();

private:
    void Slide(float left_x, float right_x);
};
