#pragma once
// The font registry: per language a font (a key of content/settings/fonts.json)
// and its normal, masked and unmasked text materials. It also keeps the
// engine's default face on the current language's font, so every text follows
// a language switch at once.
#include <string>
#include <vector>

#include "core/Data.h"
#include "engine/Object.h"

class FontAsset : public engine::Component {
public:
    static FontAsset* instance;
    static constexpr size_t Slots = static_cast<size_t>(Data::Lang::Max);

    std::vector<std::string> fonts = std::vector<std::string>(Slots);
    std::vector<std::string> materials = std::vector<std::string>(Slots);
    std::vector<std::string> mask = std::vector<std::string>(Slots);
    std::vector<std::string> unmask = std::vector<std::string>(Slots);
    Data::Lang lang = Data::Lang::None;  // the language applied last

    void Fields(engine::FieldVisitor& v) override;
    // Follows the game state's language: a change re-fonts every label.
    void OnUpdate() override;

    // First call: makes the registry from "PrefabData/FontAsset", kept across
    // scene loads, and applies the current language.
    static void Init(Data* data);
    // Forgets the registry and the slots already warned about (tests).
    static void ResetForTests();

    // The language's slot; an unknown language or an empty slot gives an
    // empty name (and one warning).
    static std::string GetFont(Data::Lang lang);
    static std::string GetMaterial(Data::Lang lang);
    static std::string GetMask(Data::Lang lang);
    static std::string GetUnMask(Data::Lang lang);

    // Makes `lang` the face of every text: the engine's default font and the
    // font of every label of the loaded scenes.
    static void Apply(Data::Lang lang);
};
