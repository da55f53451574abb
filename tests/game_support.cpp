// Helpers of the game fixtures that need the game's own headers.
#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchManager.h"
#include "engine/World.h"
#include "ui/Message.h"

// Leaves a save in which the opening is marked as seen and the game is taken down, so the caller
// must boot again. Flush comes before the reset so that the next boot can read the flag from the
// store.
bool SeedOpeningSeen(const GameOptions& opt, std::string& error) {
    if (!BootGame(opt, error)) return false;
    Data::DeleteAll();
    Data* d = DataHolder::Get();
    if (!d) {
        error = "no game state after boot";
        ResetGameForTests();
        return false;
    }
    d->SetAchieved(Data::Key::Opening);
    Data::Flush();
    ResetGameForTests();
    return true;
}

// Each pass closes the open message and runs a frame, so one that opens in its place falls to the
// next pass. False means one is still open after the last pass.
bool CloseMessages(int frames) {
    for (int i = 0; i < frames && Common::Message::IsOpen(); ++i) {
        Common::Message::ForceClose();
        engine::World::Frame(1.0f / 70.0f);
    }
    return !Common::Message::IsOpen();
}

void IgnoreUiTaps() {
    if (Manager::instance && Manager::instance->touch_ui) Manager::instance->touch_ui->SetMode({});
}
