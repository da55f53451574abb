#pragma once
// The item-found screen.
class UIItemGet {
public:
    static bool Exist();
    static bool ForceClose();
    // Starts the all-items-found sequence when it is due.
    static void FirstCompleted();
};
