/*
 * Turns a string into what the mesh shows: SetText prepares the label, picks the font for the
 * language, wraps, shrinks and then counts the breaks. The mesh itself is the measuring tool, so
 * the wrapping walks write trial strings into it and SetText puts the final text back afterwards.
 * `default_size` is the unshrunk character size that shrinking starts from. The setters call Init
 * themselves, so they may run before OnStart.
 */
#include "ui/CustomText.h"

#include <algorithm>
#include <cctype>

#include "core/DataHolder.h"
#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/TextMeasure.h"
#include "media/FontAsset.h"
#include "texts/TextAsset.h"

namespace {
// Byte length of a UTF-8 character, from its first byte: 0xE3 >> 4 is 14, so 3 bytes. A stray
// continuation byte counts as 1, which keeps the caller's walk moving forward.
size_t Utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

// The search resumes behind the inserted text, so a `to` that contains `from` cannot loop. An
// empty `from` would match at each position and is refused.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

void TrimTrailingBreaks(std::string& s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
}

// Marks that never begin a line: they stay at the end of the line before.
bool NoLineStart(const std::string& ch) {
    static const std::string_view marks[] = {"、", "。", "，", "．", "！", "？", "：", "；", "）", "」", "』", "】",
                                             "〉", "》", "ー", "…", "ゃ", "ゅ", "ょ", "っ", "ャ", "ュ", "ョ", "ッ",
                                             "!", "?", ".", ",", ")"};
    for (std::string_view m : marks)
        if (ch == m) return true;
    return false;
}

// Text as it is measured for word wrapping, since colour tags take no room on the line.
std::string WithoutTags(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = CustomText::TagAt(s.substr(i))) {
            i += n;
            continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}
}  // namespace

void CustomText::Fields(engine::FieldVisitor& v) {
    v("order_in_layer", order_in_layer);
    v("sortingLayer", sortingLayer);
    v("mask", mask);
    v("unmask", unmask);
    v("pixel_snap", pixel_snap);
    v("valid_area", valid_area);
    v("valid_width", valid_width);
    v("valid_scale", valid_scale);
    v("valid_scale_x", valid_scale_x);
    v("valid_scale_y", valid_scale_y);
}

// The first successful run finds the mesh and records its size as `default_size`; later runs skip
// that, so a shrunk size is not mistaken for the original. The sorting layer is applied again on
// each run from its name.
void CustomText::Init() {
    if (!text) {
        text = GetComponent<engine::TextMesh>();
        if (!text) {
            Utils::Warning("CustomText: " + gameObject()->name + " has no text mesh");
            return;
        }
        renderer = text;
        text->sortingOrder = order_in_layer;
        text->richText = true;
        default_size = text->characterSize;
    }
    if (!sortingLayer.empty()) {
        const int id = engine::SortingLayerId(sortingLayer);
        if (id >= 0) SetSortingLayer(id);
        else Utils::Warning("CustomText: " + gameObject()->name + ": no sorting layer '" + sortingLayer + "'");
    }
}

// The saved setting wins; before the data exists the loaded font's language is used, then English.
Data::Lang CustomText::CurrentLang() {
    if (Data* d = DataHolder::Get()) return d->settings.lang;
    if (FontAsset::instance && FontAsset::instance->lang != Data::Lang::None) return FontAsset::instance->lang;
    return Data::Lang::En;
}

bool CustomText::WrapsByCharacter(Data::Lang lang) {
    return Utils::IsJaZh(lang) || lang == Data::Lang::Zh_cn || lang == Data::Lang::Zh_tw;
}

// Recognises just the opening and closing colour tags, in upper or lower case. "<color=red>" gives
// 11, while "<b>" or a '<' without '>' gives 0 and is treated as plain text.
size_t CustomText::TagAt(std::string_view s) {
    if (s.empty() || s[0] != '<') return 0;
    const size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string body(s.substr(1, close - 1));
    for (auto& c : body) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (body == "/color" || body.rfind("color=", 0) == 0) return close + 1;
    return 0;
}

void CustomText::SetText(std::nullptr_t, int area_limit) { SetText(std::string(), area_limit); }

void CustomText::SetText(const std::string& str, int area_limit) {
    Init();
    const Data::Lang lang = CurrentLang();
    // The font comes before wrapping and shrinking because both measure the mesh with it.
    SetFont(lang);
    if (!text) return;
    std::string s = str;
    // A label with `valid_area` wraps if it has its own width or is given a limit; without it, a
    // positive `area_limit` is required. The label's own width then takes precedence:
    // `valid_width` 4 with `area_limit` 6 wraps at 4.
    const bool wrap = valid_area ? (area_limit > 0 || valid_width > 0.0f) : area_limit > 0;
    if (wrap) {
        const float width = valid_width > 0.0f ? valid_width : static_cast<float>(area_limit);
        s = WrapsByCharacter(lang) ? WrapByCharacter(s, width) : WrapByWord(s, width);
    }
    text->text = s;
    if (valid_scale) Shrink(s);
    // Counts breaks, not lines: a text on one line gives 0.
    line_count = static_cast<int>(std::count(text->text.begin(), text->text.end(), '\n'));
}

// Leaves the trial string in the mesh; the wrapping walks clear it when they end.
bool CustomText::TooWide(const std::string& s, float width) {
    text->text = s;
    return GetTextSize().x > width;
}

std::string CustomText::WrapByCharacter(const std::string& str, float width) {
    std::string result;
    if (!text) return result;
    bool line_has_text = false;
    const std::string_view in = str;
    for (size_t i = 0; i < in.size();) {
        // A colour tag is never broken and takes no room.
        if (size_t n = TagAt(in.substr(i))) {
            result.append(in.substr(i, n));
            i += n;
            continue;
        }
        // The min keeps a character cut off at the end of the string from reading past it.
        const size_t n = std::min(Utf8Length(static_cast<unsigned char>(in[i])), in.size() - i);
        const std::string ch(in.substr(i, n));
        i += n;
        if (ch == "\n") {
            result += ch;
            line_has_text = false;
            continue;
        }
        // A break needs a character already on the line, so a width too small for even one gives
        // one per line rather than blank lines. Marks that may not begin a line stay where they
        // are, even past the width.
        if (line_has_text && !NoLineStart(ch) && TooWide(result + ch, width)) result += "\n";
        result += ch;
        line_has_text = true;
    }
    ReplaceAll(result, TextAsset::TagSpace, " ");
    TrimTrailingBreaks(result);
    text->text.clear();
    return result;
}

std::string CustomText::WrapByWord(const std::string& str, float width) {
    if (!text || str.find(' ') == std::string::npos) return str;
    // A previous Shrink may have left a smaller size, which would let too many words onto a line.
    text->characterSize = default_size;
    std::vector<std::string> words;
    // Two blanks in a row give an empty word, so "a  b" keeps both blanks if it fits on the line.
    for (size_t start = 0;;) {
        const size_t sp = str.find(' ', start);
        words.push_back(str.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
        if (sp == std::string::npos) break;
        start = sp + 1;
    }
    std::string result = words[0];
    const size_t last = std::min(words.size() - 1, static_cast<size_t>(WordMax));
    for (size_t i = 1; i <= last; ++i) {
        // Just the text after the last break is measured, with the next word added.
        const size_t nl = result.rfind('\n');
        const std::string line = nl == std::string::npos ? result : result.substr(nl + 1);
        if (TooWide(WithoutTags(line + " " + words[i]), width)) result += "\n";
        else if (!result.empty() && result.back() != '\n') result += " ";
        result += words[i];
    }
    // Word WordMax placed ends the walk: the text so far goes to the log, and
    // any further words are dropped.
    if (last == static_cast<size_t>(WordMax))
        Utils::Warning("CustomText: text stops at " + std::to_string(WordMax + 1) + " words: " + result);
    // The placeholders become blanks after the split; replaced earlier, they would have been
    // places to break the line.
    ReplaceAll(result, TextAsset::TagSpace, " ");
    TrimTrailingBreaks(result);
    text->text.clear();
    return result;
}

// Starts again from `default_size`, so repeated calls do not shrink further and further. Each step
// takes 5 percent off: where width follows character size, a text 10 wide in a box of 9 goes 9.5,
// 9.03, 8.57 and stops after three steps. After ShrinkMax steps the size stays as it is, fitting
// or not.
void CustomText::Shrink(const std::string& wrapped) {
    text->text = wrapped;
    text->characterSize = default_size;
    for (int n = 0; n < ShrinkMax; ++n) {
        const engine::Vec2 size = GetTextSize();
        const bool over = (valid_scale_x > 0.0f && size.x > valid_scale_x) || (valid_scale_y > 0.0f && size.y > valid_scale_y);
        if (!over) break;
        text->characterSize *= 0.95f;
    }
}

engine::Vec2 CustomText::GetTextSize() const {
    if (!text) return {0, 0};
    return engine::TextMeasure::MeshSize(*text);
}

// The size also becomes the new starting point for Shrink. It is stored after Init, whose first
// run would overwrite it with the mesh's own size.
void CustomText::SetCharacterSize(float size) {
    Init();
    if (text) text->characterSize = size;
    default_size = size;
}

void CustomText::SetLineSpacing(float value) {
    Init();
    if (text) text->lineSpacing = value;
}

void CustomText::SetAlpha(float alpha) {
    Init();
    if (text) text->color.a = alpha;
}

// The name is written back so that the next Init applies this layer again instead of the
// template's.
void CustomText::SetSortingLayer(int layer) {
    if (!text) return;
    text->SetSortingLayerId(layer);
    sortingLayer = engine::SortingLayerName(layer);
}

// Material and mask interaction are changed together, and `mask` wins when both flags are set.
void CustomText::SetFont(Data::Lang lang) {
    if (!text) Init();
    if (!text) return;
    if (mask) {
        text->material = FontAsset::GetMask(lang);
        text->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    } else if (unmask) {
        text->material = FontAsset::GetUnMask(lang);
        text->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
    } else {
        text->material = FontAsset::GetMaterial(lang);
        text->maskInteraction = engine::MaskInteraction::None;
    }
    text->font = FontAsset::GetFont(lang);
}

MOLE_COMPONENT(CustomText);
