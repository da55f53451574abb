#include "core/Data.h"

void Data::Init(bool) {}
bool Data::IsAcheved(Key key) const {
    int i = static_cast<int>(key);
    return i >= 0 && i < static_cast<int>(Key::Max) && keys[i];
}
bool Data::IsSleeping() const { return status.sleeping_time > 0; }
bool Data::IsFirstCompleted() const { return false; }
void Data::SetAchieved(Key key) {
    int i = static_cast<int>(key);
    if (i >= 0 && i < static_cast<int>(Key::Max)) keys[i] = true;
}
void Data::SetPlayTime(int seconds) { settings.play_time += seconds; }
bool Data::SetDate() { return false; }
void Data::SetBgmTime(int t) { settings.bgm_time = t; }
void Data::SetBgmType(int type) { settings.bgm_type = type; }
void Data::Flush() {}
void Data::SetDeter(bool) {}
void Data::DeleteAll() {}
