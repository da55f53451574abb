/*
 * Reads four link texts from a settings file and opens web addresses through the platform. The
 * GoTo methods and GoReview take their address from Config, or from WebMediator for the privacy
 * policy, and pass it through Open, which checks scheme and characters before the engine is
 * called.
 */
#include "ui/LinkEvent.h"

#include <nlohmann/json.hpp>

#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "services/WebMediator.h"

const LinkEvent::Links& LinkEvent::Config() {
    // The initialiser runs once, on the first call, and its result is kept even when loading
    // failed. The links are then empty, and Open refuses them.
    static const Links links = [] {
        Links l;
        const char* file = "settings/links.json";
        auto doc = engine::Content::LoadJson(file, true);
        if (!doc || !doc->is_object()) {
            engine::Content::Error(file, "missing or not an object; no links");
            return l;
        }
        // Every link is needed: one missing or of another type is a load error.
        auto text = [&](const char* key) {
            // A bad key gives an empty text instead of ending the load, so one run reports each
            // key that is wrong.
            auto it = doc->find(key);
            if (it != doc->end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
            engine::Content::Error(file, std::string("'") + key + "' must be a text that is not empty");
            return std::string();
        };
        l.APPS_ANDROID_LINK = text("apps");
        l.TWITTER_LINK = text("sns");
        l.store = text("store");
        l._androidID = text("app_id");
        // ReviewAddress appends its path directly and relies on this slash. An empty store stays
        // empty: the review address then has no scheme and is not opened.
        if (!l.store.empty() && l.store.back() != '/') l.store.push_back('/');
        return l;
    }();
    return links;
}

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes. A space is 0x20
// and gives "%20". The unsigned type keeps `c >> 4` within 0 to 15; a negative char would index
// outside the table.
std::string LinkEvent::UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

bool LinkEvent::Open(const std::string& address) {
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    bool clean = !address.empty();
    for (unsigned char c : address) clean &= c > 0x20 && c != 0x7f;
    if (!web || !clean) {
        Utils::Warning("LinkEvent: not an http or https address; not opened");
        return false;
    }
    return engine::Application::OpenURL(address);
}

std::string LinkEvent::ReviewAddress() {
    return Config().store + "store/apps/details?id=" + UrlEncode(Config()._androidID);
}

void LinkEvent::GoToApps() { Open(Config().APPS_ANDROID_LINK); }
void LinkEvent::GoToSns() { Open(Config().TWITTER_LINK); }
void LinkEvent::GoToPrivacyPolicy() { Open(WebMediator::GetPrivacyPolicy()); }
void LinkEvent::GoReview() { Open(ReviewAddress()); }
