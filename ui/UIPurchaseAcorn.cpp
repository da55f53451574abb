#include "ui/UIPurchaseAcorn.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "engine/World.h"

engine::Handle<engine::Object> UIPurchaseAcorn::instance;

void UIPurchaseAcorn::ForceClose() { OnClose(); }

void UIPurchaseAcorn::OnClose() {
    if (!instance) return;
    engine::World::Destroy(instance.get());
    instance = nullptr;
    Manager::UnsetUI();
    Data::Flush();
}

void UIPurchaseAcorn::SetAdButtonEnable(bool) {}
