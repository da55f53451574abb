/*
 * Drives the gauge by a counter that reads the stored stomach value through one callback and draws
 * through another. Init connects them and registers the per-frame update, which advances the
 * count. The stored value is read here but not written.
 */
#include "ui/UIStomach.h"

#include <algorithm>

#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Content.h"
#include "media/SpriteAsset.h"
#include "town/Bonus.h"
#include "ui/UISleeping.h"

UIStomach* UIStomach::instance = nullptr;

void UIStomach::Fields(engine::FieldVisitor& v) {
    v("icon", icon);
    v("text", text);
}

// A gauge of the scene sets itself up when nobody has by its first frame.
void UIStomach::OnStart() {
    if (!registered_ && text) Init(Manager::instance);
}

void UIStomach::Init(Manager*) {
    instance = this;
    data = DataHolder::Get();
    if (text) text->Init();
    SetCounter();
    // Brings the lock back if the bonus is already running at set-up, except while the sleeping
    // screen is active.
    if (!UISleeping::IsActive() && data && data->status.bonus == Bonus::Type::Larva) SetLockIcon();
    gameObject()->SetActive(IsEnabled());
    // Init can run again, but the gauge must be registered for updates once.
    if (!registered_) Manager::AddUpdate(this);
    registered_ = true;
}

void UIStomach::_Update() { counter.Update(1.0f); }

int UIStomach::MasterValue() const { return data ? data->status.stomach : 0; }

void UIStomach::SetCounter() {
    counter.Init(MasterValue(), [this] { return MasterValue(); }, [this](int v) { SetText(v); });
}

void UIStomach::SetText(int val) {
    shown = val;
    if (text) text->Set(val);
}

// Trims the change, not the result: with StomachMax at 100, 90 plus 30 rolls by 10, and 20 minus
// 50 rolls by -20.
void UIStomach::SetStomach(int current, int value) {
    int change = value;
    if (current + change > Data::Status::StomachMax) change = Data::Status::StomachMax - current;
    else if (current + change < 0) change = -current;
    counter.Set(change);
}

bool UIStomach::IsEnabled() {
    Data* d = DataHolder::Get();
    if (!d) return false;
    return d->IsAcheved(Data::Key::GetMap) || (d->IsAcheved(Data::Key::HelpAcorn) && d->GetAcorn() > LimitAcorn);
}

void UIStomach::SetEnabled(bool enabled) { gameObject()->SetActive(enabled && IsEnabled()); }

bool UIStomach::IsActive() { return instance && instance->gameObject()->activeInHierarchy(); }

void UIStomach::SetIcon() {
    lock_icon = false;
    if (icon) icon->sprite = SpriteAsset::GetStomach();
}

void UIStomach::SetLockIcon() {
    lock_icon = true;
    if (icon) icon->sprite = SpriteAsset::GetLock();
}

void UIStomach::OnDestroy() {
    // A later gauge may have taken over the pointer, so only the current owner clears it.
    if (instance == this) instance = nullptr;
}

MOLE_COMPONENT(UIStomach);
