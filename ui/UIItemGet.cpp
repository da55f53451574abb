#include "ui/UIItemGet.h"

#include "core/DataHolder.h"

bool UIItemGet::Exist() { return false; }
bool UIItemGet::ForceClose() { return false; }

void UIItemGet::FirstCompleted() {
    Data* data = DataHolder::Get();
    if (!data) return;
    if (data->IsAcheved(Data::Key::FirstCompleted) || !data->IsFirstCompleted()) return;
}
