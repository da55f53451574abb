#pragma once
// What every screen of the bottom menu shares: open while its object is active;
// closing hides it, leaves screen mode and writes the save file.
#include "core/Updater.h"
#include "engine/Object.h"

class UIScreen : public Updater {
public:
    bool IsOpen() const { return gameObject() && gameObject()->activeInHierarchy(); }
    void Open();
    void Close();
};
