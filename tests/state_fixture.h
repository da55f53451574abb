#pragma once
// A fresh store, a fixed local clock and system language, and raw looks at
// the store that add nothing to it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/AES.h"
#include "core/Data.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "tests/store_fixture.h"

class StateFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        old_lang_ = engine::Application::systemLanguage();
        engine::Application::SetSystemLanguage("de");
        engine::Clock::SetNow(engine::Clock::FromDateTime(2026, 12, 26, 9));
    }
    void TearDown() override {
        engine::Application::SetSystemLanguage(old_lang_);
        StoreFixture::TearDown();
    }

    // A state loaded from the store as a start does.
    static std::unique_ptr<Data> Load(bool debug = false) {
        auto d = std::make_unique<Data>();
        d->Init(debug);
        return d;
    }
    // The stored text of a plain key, none when absent.
    static std::optional<std::string> Plain(const std::string& key) {
        if (!Nimbrel::PlayerPrefs::HasKey(key)) return std::nullopt;
        return Nimbrel::PlayerPrefs::GetString(key, "");
    }
    static std::string Enc(const std::string& key) {
        AES::Init();
        return AES::Encrypt(key, AES::a(), AES::b()).value();
    }
    // The decrypted text of an encrypted key, none when absent.
    static std::optional<std::string> Secret(const std::string& key) {
        auto raw = Plain(Enc(key));
        if (!raw) return std::nullopt;
        auto plain = AES::Decrypt(*raw, AES::a(), AES::b());
        return plain ? *plain : *raw;  // a default is stored plainly
    }
    // Plain or encrypted, as the prefix of the key says.
    static std::optional<std::string> Stored(Data::Prefix prefix, Data::Parts parts = {}) {
        std::string key = Data::GetKey(prefix, "", parts);
        return Data::IsEncrypt(prefix) ? Secret(key) : Plain(key);
    }
    static void Put(Data::Prefix prefix, const std::string& value, Data::Parts parts = {}) {
        Data::SetString(prefix, value, parts);
    }

    std::string old_lang_;
};
