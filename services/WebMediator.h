#pragma once
// Bridge to the app's host activity (ours: a local stand-in).
#include <string>

#include "engine/Object.h"

class WebMediator : public engine::Component {
public:
    static WebMediator* instance;
    static bool no_native;

    // Once per process: keeps the switch, makes the bridge object from its
    // template (kept across scene loads) and sends the start-up call.
    static void Install(bool __no_native);
    static int GetBuildVersion();
    static void CheckGoogleLogin();
    // The stamped log line of warnings and errors; nothing on Android.
    static void IOSLog(const std::string&) {}

    static bool installed();
    static void ResetForTests();
};
