#pragma once
// The external pages of the settings screen and the review dialog. Every
// address comes from content/settings/links.json; only http and https
// addresses are opened, and never through a shell.
#include <string>

class LinkEvent {
public:
    struct Links {
        std::string APPS_ANDROID_LINK;  // the store page of the maker's apps
        std::string TWITTER_LINK;       // the maker's social page
        std::string store;              // the store's address, ending in "/"
        std::string _androidID;         // the app's package id
    };
    static const Links& Config();

    static void GoToApps();
    static void GoToSns();
    static void GoToPrivacyPolicy();
    static void GoReview();

    // The app's page in the store, its id percent-encoded.
    static std::string ReviewAddress();
    // Percent-encodes everything but the unreserved characters.
    static std::string UrlEncode(const std::string& text);
    // Opens an http or https address without blanks or control characters;
    // false, with a warning, for anything else.
    static bool Open(const std::string& address);
};
