#pragma once
// The text label of every screen: a text mesh in the current language's font,
// wrapped to a width (by character for Japanese and Chinese, by word for the
// other languages), shrunk to a box, with its line breaks counted.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/Data.h"
#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class CustomText : public Updater {
public:
    // Set in the scene or template.
    int order_in_layer = 0;
    std::string sortingLayer;
    bool mask = false;    // cut by masks (inside shows)
    bool unmask = false;  // shown outside masks only, when `mask` is not set
    bool pixel_snap = true;
    bool valid_area = false;
    float valid_width = -1.0f;  // local units; used when above 0
    bool valid_scale = false;
    float valid_scale_x = -1.0f;  // no limit when 0 or less
    float valid_scale_y = -1.0f;

    engine::Handle<engine::TextMesh> text;
    engine::Handle<engine::TextMesh> renderer;  // the mesh's renderer (the same component here)
    float default_size = 0.0f;
    int line_count = 0;

    static constexpr int WordMax = 100;  // words placed after the first
    static constexpr int ShrinkMax = 100;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override { Init(); }

    // Prepares the label; safe to call again.
    void Init();
    // Sets the text in the current language's font, wrapped and shrunk.
    // `area_limit` > 0 is a wrap width when the label has none of its own.
    void SetText(const std::string& str, int area_limit = -1);
    void SetText(std::nullptr_t, int area_limit = -1);
    // The text's size in the label's own units (independent of any scale
    // above it, so a label that pops in from scale 0 measures the same).
    engine::Vec2 GetTextSize() const;
    void SetCharacterSize(float size);
    void SetLineSpacing(float value);
    void SetAlpha(float alpha);
    void SetSortingLayer(int layer);
    // Font and material of `lang`, with the mask interaction they stand for.
    void SetFont(Data::Lang lang);

    // The wrapping walks (the mesh is measured and cleared afterwards).
    std::string WrapByCharacter(const std::string& str, float width);
    std::string WrapByWord(const std::string& str, float width);
    // Languages wrapped by character: those written without blanks.
    static bool WrapsByCharacter(Data::Lang lang);
    // The length of a colour tag at the start of `s`, 0 when none.
    static size_t TagAt(std::string_view s);

private:
    bool TooWide(const std::string& s, float width);
    void Shrink(const std::string& wrapped);
    static Data::Lang CurrentLang();
};
