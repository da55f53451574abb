#include "ui/UIPurchaseAcorn.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "engine/World.h"
#include "ui/UI.h"

engine::Handle<engine::Object> UIPurchaseAcorn::instance;
std::function<void()> UIPurchaseAcorn::closed_cb_;
std::function<void()> UIPurchaseAcorn::second_cb_;

void UIPurchaseAcorn::Set(std::function<void()> closed_cb, std::function<void()> second_cb) {
    if (instance) engine::World::Destroy(instance.get());
    engine::Object* parent = UI::unit_C ? UI::unit_C.get() : (UI::instance ? UI::instance->transform() : nullptr);
    instance = engine::World::CreateObject("purchase_acorn", parent);
    closed_cb_ = std::move(closed_cb);
    second_cb_ = std::move(second_cb);
    Manager::SetUI();
}

void UIPurchaseAcorn::ForceClose() { OnClose(); }

void UIPurchaseAcorn::OnClose() {
    if (!instance) return;
    engine::World::Destroy(instance.get());
    instance = nullptr;
    Manager::UnsetUI();
    UI::SetPlusEnabled(true);
    Data::Flush();
    // Taken before running: a callback may open the screen again.
    auto first = std::move(closed_cb_);
    auto second = std::move(second_cb_);
    closed_cb_ = nullptr;
    second_cb_ = nullptr;
    if (first) first();
    if (second) second();
}
