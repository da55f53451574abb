/*
 * Rolls the on-screen acorn number along with the balance in Data and tells flying acorns where to
 * land. Add and Take start the roll and then change the balance, while _Update advances the
 * counter, whose callback writes the digits through SetText. The static calls work through
 * `instance`, which Init sets and OnDestroy clears.
 */
#include "ui/UIAcorn.h"

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "ui/FixUI.h"

UIAcorn* UIAcorn::instance = nullptr;

void UIAcorn::Fields(engine::FieldVisitor& v) { v("text", text); }

// Sets itself up when the UI root has not done so by the first frame.
void UIAcorn::OnStart() {
    if (!registered_) Init(Manager::instance);
}

void UIAcorn::Init(Manager*) {
    instance = this;
    data = DataHolder::Get();
    icon = Utils::GetComponent<engine::SpriteRenderer>(transform(), "icon");
    rope[0] = transform()->Find("rope_L");
    rope[1] = transform()->Find("rope_R");
    if (text) text->Init();
    counter.Init(MasterValue(), [this] { return MasterValue(); }, [this](int v) { SetText(v); });
    // The ropes hang from the top edge only when nothing covers it.
    const bool free_top = FixUI::GetScreenInfo().Top == 0;
    for (auto& r : rope)
        if (r) r->SetActive(free_top);
    // Init can run again to look its parts up afresh, so `registered_` keeps it from joining the
    // update list twice.
    if (!registered_) Manager::AddUpdate(this);
    registered_ = true;
}

void UIAcorn::_Update() { counter.Update(1.0f); }

void UIAcorn::SetAcorn(int current, int value) {
    if (!instance) return;
    int64_t change = value;
    // Summed in 64 bits so the test cannot overflow. From 9,999,990 a gain of 20 is cut to 9; from
    // 5 a loss of 8 is cut to 5.
    if (static_cast<int64_t>(current) + change >= Max + 1LL) change = static_cast<int64_t>(Max) - current;
    else if (static_cast<int64_t>(current) + change < 0) change = -static_cast<int64_t>(current);
    instance->counter.Set(static_cast<int>(change));
}

void UIAcorn::Add(Data& d, int value) {
    SetAcorn(d.GetAcorn(), value);
    d.AddAcorn(value);
}

void UIAcorn::Take(Data& d, int value) {
    SetAcorn(d.GetAcorn(), -value);
    d.DelAcorn(value);
}

engine::Vec2 UIAcorn::GetIconPos() {
    if (!instance) return {};
    engine::Object* at = instance->icon ? instance->icon->transform() : instance->transform();
    return at->position().xy();
}

int UIAcorn::MasterValue() const { return data ? data->GetAcorn() : 0; }

void UIAcorn::SetText(int value) {
    shown = value;
    if (text) text->Set(value);
}

void UIAcorn::OnDestroy() {
    // A counter that was already replaced must not clear its successor's pointer.
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(UIAcorn);
