#pragma once
// Application services: data directory, device id, system language, platform,
// target frame rate, quit, opening links, low-memory and log-message events.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Platform { Android = 0, IPhone = 1, Desktop = 2 };

class Application {
public:
    // `$XDG_DATA_HOME/mole` (else `~/.local/share/mole`) unless overridden.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // Directory of the content files (scenes, templates, settings).
    static const std::string& contentPath();
    static void SetContentPath(const std::string& dir);

    // Random id kept in a file in the data directory.
    static std::string deviceUniqueIdentifier();
    // Language tag from LC_ALL / LC_MESSAGES / LANG unless overridden, e.g. "de", "zh_TW".
    static std::string systemLanguage();
    static void SetSystemLanguage(const std::string& tag);

    // The desktop reports itself as a handheld platform so the back key runs as on a phone.
    static Platform platform() { return Platform::Android; }
    static bool isMobilePlatform() { return true; }
    static std::string version() { return "1.0.0"; }

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static void Quit();
    static bool quitRequested();
    static void ResetQuit();

    // http and https only; never through a shell. False when refused. Opens
    // the browser only once the desktop backend allowed it; else just records.
    static bool OpenURL(const std::string& url);
    static void SetOpenLinksInBrowser(bool on);
    static const std::vector<std::string>& openedUrls();

    static void AddLowMemoryListener(std::function<void()> fn);
    static void RaiseLowMemory();

    // Internet reachability as the platform reports it (settable for tests).
    static bool internetReachable();
    static void SetInternetReachable(bool on);
};

}  // namespace engine
