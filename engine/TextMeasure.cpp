/*
 * Turns font keys, strings and TextMesh components into sizes, line layouts and wrapped lines.
 * Font keys go through Resolve, which loads the font settings on first use into one static state;
 * glyph advances, metrics and bitmaps come from TextShaper. ParseRich splits a text into lines of
 * single-coloured runs, Layout places those runs in the object's local units, and DrawnInk
 * rasterises a layout to find the box its pixels cover. The wrapping methods work on plain strings
 * and re-measure each candidate line, so they depend on the same font lookup.
 */
#include "engine/TextMeasure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/TextShaper.h"

namespace engine {

namespace {
struct State {
    bool settings_loaded = false;
    std::map<std::string, FontFile> keys;  // font key -> file
    // The first usable font met in the settings, the last resort when the default key is not there
    // either.
    std::string first_key;
    std::string default_key = "En";
    // Warnings already given, so that a missing font is reported once and not at each measurement.
    std::set<std::string> warned;
};
State& S() {
    static State s;
    return s;
}

void LoadSettings() {
    auto& s = S();
    if (s.settings_loaded) return;
    // Set before loading, so that a missing or malformed file is not read again on each call;
    // Reset allows another try.
    s.settings_loaded = true;
    auto j = Content::LoadJson("settings/fonts.json", true);
    if (j && (!j->contains("languages") || !(*j)["languages"].is_object()))
        Content::Error("settings/fonts.json", "no \"languages\" object");
    if (!j || !j->contains("languages") || !(*j)["languages"].is_object()) {
        Log::Warning("text: settings/fonts.json not loaded; texts measure as empty");
        return;
    }
    for (const auto& [key, v] : (*j)["languages"].items()) {
        // One bad font is skipped and the rest still load; "face" is optional and keeps FontFile's
        // own default when absent or not an integer.
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string()) {
            Log::Warning("text: settings/fonts.json: font '" + key + "' has no file");
            continue;
        }
        FontFile f;
        f.file = v["file"].get<std::string>();
        if (v.contains("face") && v["face"].is_number_integer()) f.face = v["face"].get<int>();
        if (s.first_key.empty()) s.first_key = key;
        s.keys[key] = f;
    }
}

bool FileFor(const std::string& key, FontFile& f) { return TextMeasure::Resolve(key, f); }

// Encodes one code point as UTF-8, the reverse of Decode. U+00E9 takes the two-byte branch: 0xE9
// >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    // The casts to unsigned char matter: tolower is undefined for the negative values that bytes
    // above 0x7F can have as plain char.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool NamedColor(std::string name, Color& out) {
    static const std::pair<const char*, const char*> names[] = {
        {"black", "#000000"},  {"blue", "#0000ff"},   {"brown", "#a52a2a"}, {"cyan", "#00ffff"},
        {"darkblue", "#0000a0"}, {"green", "#008000"}, {"grey", "#808080"},  {"gray", "#808080"},
        {"lightblue", "#add8e6"}, {"lime", "#00ff00"}, {"magenta", "#ff00ff"}, {"maroon", "#800000"},
        {"navy", "#000080"},   {"olive", "#808000"},  {"orange", "#ffa500"}, {"purple", "#800080"},
        {"red", "#ff0000"},    {"silver", "#c0c0c0"}, {"teal", "#008080"},  {"white", "#ffffff"},
        {"yellow", "#ffff00"}};
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [n, hex] : names)
        if (name == n) return ParseHexColor(hex, out);
    return false;
}

// A tag at the start of `s`: its length, and what it does.
enum class Tag { None, ColorOpen, ColorClose, Drop };
// For "<color=red>" the '>' is at 10, so len is 11 and the value starts at 6 within the body. The
// value may be in double quotes, and is tried as hex before the names. An unknown tag or colour
// gives None, which leaves the text to be shown literally; len may have been written by then, so
// it counts only with another result.
Tag ReadTag(std::string_view s, size_t& len, Color& color) {
    if (s.empty() || s[0] != '<') return Tag::None;
    size_t close = s.find('>');
    if (close == std::string_view::npos) return Tag::None;
    std::string_view body = s.substr(1, close - 1);
    len = close + 1;
    if (StartsWithNoCase(body, "color=")) {
        std::string v(body.substr(6));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (ParseHexColor(v, color) || NamedColor(v, color)) return Tag::ColorOpen;
        return Tag::None;
    }
    std::string lower(body);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "/color") return Tag::ColorClose;
    if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i") return Tag::Drop;
    return Tag::None;
}

// A font size of 0 or less stands for 16 pixels.
float FontPixels(const TextMesh& m) { return m.fontSize > 0 ? static_cast<float>(m.fontSize) : 16.0f; }
}  // namespace

// An empty key means the default font. An unknown key is warned about once and falls back to the
// default key, then to the first font loaded, still returning true; false means that no fonts are
// loaded at all.
bool TextMeasure::Resolve(const std::string& key, FontFile& out) {
    LoadSettings();
    auto& s = S();
    const std::string& k = key.empty() ? s.default_key : key;
    if (auto it = s.keys.find(k); it != s.keys.end()) {
        out = it->second;
        return true;
    }
    if (s.warned.insert("key:" + k).second) Log::Warning("text: no font '" + k + "' in settings/fonts.json");
    auto it = s.keys.find(s.default_key);
    if (it == s.keys.end()) it = s.keys.find(s.first_key);
    if (it == s.keys.end()) return false;
    out = it->second;
    return true;
}

int TextMeasure::FontCount() {
    LoadSettings();
    return static_cast<int>(S().keys.size());
}

// The key is not checked here; Resolve deals with an unknown one when it is used.
void TextMeasure::SetDefaultFont(const std::string& key) { S().default_key = key; }
const std::string& TextMeasure::defaultFont() { return S().default_key; }

std::u32string TextMeasure::Decode(std::string_view t) {
    std::u32string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        size_t n = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            // The lead byte's top bits give the number of continuation bytes n and leave the first
            // payload bits in cp. 99 marks a byte that cannot start a character, such as a stray
            // continuation byte.
            if ((c >> 5) == 6) n = 1, cp = c & 0x1F;
            else if ((c >> 4) == 14) n = 2, cp = c & 0x0F;
            else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
            else n = 99;
        }
        // The length test keeps the loop below from reading past the end of a truncated sequence.
        bool ok = n == 0 || (n < 4 && i + n < t.size());
        for (size_t k = 1; ok && k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(t[i + k]);
            if ((d >> 6) != 2) ok = false;
            else cp = (cp << 6) | (d & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the next possible lead byte: the
        // cut-off pair E2 82 yields two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

// Measures the text literally, so tags count as characters. An empty text, or one whose font or
// metrics cannot be had, measures 0 x 0.
Vec2 TextMeasure::MeasurePixels(std::string_view text, const std::string& font, float pixelSize, float lineSpacing) {
    if (text.empty()) return {0, 0};
    FontFile ff;
    float ascender = 0, height = 0;
    if (!FileFor(font, ff) || !TextShaper::Metrics(ff, ascender, height)) return {0, 0};
    std::u32string cps = Decode(text);
    double widest = 0;
    int lines = 1;
    size_t start = 0;
    // Runs one past the end so that the last line is measured without a closing newline; a
    // trailing newline therefore adds an empty line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == U'\n') {
            std::u32string_view line(cps.data() + start, i - start);
            if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
            widest = std::max(widest, TextShaper::Advance(ff, line));
            if (i < cps.size()) ++lines;
            start = i + 1;
        }
    }
    float lh = height * pixelSize;
    // Metrics are per em, hence the scaling by pixelSize. Spacing applies between lines and not to
    // the first: a height of 1.2 at 20 pixels is 24, so three lines at spacing 1.5 take 24 + 2 *
    // 36 = 96.
    return {static_cast<float>(widest) * pixelSize, lh + static_cast<float>(lines - 1) * lh * lineSpacing};
}

float TextMeasure::LineHeightPixels(const std::string& font, float pixelSize) {
    FontFile ff;
    float ascender = 0, height = 0;
    return FileFor(font, ff) && TextShaper::Metrics(ff, ascender, height) ? height * pixelSize : 0.0f;
}

float TextMeasure::AscentPixels(const std::string& font, float pixelSize) {
    FontFile ff;
    float ascender = 0, height = 0;
    return FileFor(font, ff) && TextShaper::Metrics(ff, ascender, height) ? ascender * pixelSize : 0.0f;
}

// The result has at least one line, and a line without text has no runs. Open colours are kept on
// a stack that outlives newlines, so a colour can span several lines.
std::vector<std::vector<TextRun>> TextMeasure::ParseRich(std::string_view text, Color base, bool rich) {
    std::vector<std::vector<TextRun>> lines(1);
    std::vector<Color> stack;
    auto current = [&] { return stack.empty() ? base : stack.back(); };
    auto put = [&](std::string_view piece) {
        auto& line = lines.back();
        Color c = current();
        // Joins a piece to the previous run when the colour is the same, so "a<b>b</b>" becomes
        // the single run "ab".
        if (line.empty() || !(line.back().color == c)) line.push_back({std::string(), c});
        line.back().text.append(piece);
    };
    for (size_t i = 0; i < text.size();) {
        char ch = text[i];
        if (ch == '\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (ch == '\r') {
            ++i;
            continue;
        }
        if (rich && ch == '<') {
            size_t len = 0;
            Color c{};
            Tag t = ReadTag(text.substr(i), len, c);
            if (t == Tag::ColorOpen) {
                // The tag's alpha is scaled by the base alpha, not by that of the enclosing tag,
                // so nesting does not fade the text further: an opaque colour on a base alpha of
                // 0.5 gets 0.5 at any depth.
                stack.push_back({c.r, c.g, c.b, c.a * base.a});
                i += len;
                continue;
            }
            if (t == Tag::ColorClose) {
                // A closing tag without an opening one is dropped without effect.
                if (!stack.empty()) stack.pop_back();
                i += len;
                continue;
            }
            if (t == Tag::Drop) {
                i += len;
                continue;
            }
        }
        // Starting at i + 1 takes in the current character even if it is a '<' that began no tag;
        // without that the loop would not advance.
        size_t next = i + 1;
        while (next < text.size() && text[next] != '\n' && text[next] != '\r' && !(rich && text[next] == '<')) ++next;
        put(text.substr(i, next - i));
        i = next;
    }
    for (auto& line : lines)
        std::erase_if(line, [](const TextRun& r) { return r.text.empty(); });
    return lines;
}

std::string TextMeasure::PlainText(std::string_view text) {
    std::string out;
    // The base colour does not matter here, as only the text of the runs is used.
    auto lines = ParseRich(text, Color{}, true);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out.push_back('\n');
        for (auto& r : lines[i]) out += r.text;
    }
    return out;
}

// Works in local units with y upwards and the object's origin at the anchor. A font size of 20
// with a character size of 1 gives 0.1 units per pixel and an em of 2 units.
TextLayout TextMeasure::Layout(const TextMesh& m) {
    TextLayout L;
    L.font = m.font;
    float px = FontPixels(m);
    L.unitsPerPixel = m.characterSize / 10.0f;
    float u = L.unitsPerPixel;
    L.em = px * u;
    auto lines = ParseRich(m.text, m.color, m.richText);
    L.lineHeight = LineHeightPixels(m.font, px) * u;
    L.ascent = AscentPixels(m.font, px) * u;
    float step = L.lineHeight * m.lineSpacing;
    for (auto& runs : lines) {
        TextLine line;
        float x = 0;
        for (auto& r : runs) {
            // Stored before x advances, so runX holds each run's left edge relative to its line
            // and stays parallel to runs.
            line.runX.push_back(x);
            x += MeasurePixels(r.text, m.font, px).x * u;
        }
        line.width = x;
        line.runs = std::move(runs);
        L.width = std::max(L.width, line.width);
        L.lines.push_back(std::move(line));
    }
    // A single line without runs, as from an empty text or one of tags alone, has no height; blank
    // lines among several do count.
    bool empty = L.lines.size() == 1 && L.lines[0].runs.empty();
    L.height = empty ? 0.0f : L.lineHeight + static_cast<float>(L.lines.size() - 1) * step;
    int a = static_cast<int>(m.anchor);
    // The anchor numbers a 3 x 3 grid row by row from the top left: 5 is column 2, row 1, which
    // puts the left edge at -width and the top at half the height.
    int col = a % 3, row = a / 3;
    L.left = col == 0 ? 0.0f : col == 1 ? -L.width * 0.5f : -L.width;
    L.top = row == 0 ? 0.0f : row == 1 ? L.height * 0.5f : L.height;
    for (auto& line : L.lines) {
        // Alignment shares out the room a line leaves within the widest one, so it does not move
        // that widest line.
        float slack = L.width - line.width;
        line.x = L.left + (m.alignment == TextAlignment::Left     ? 0.0f
                           : m.alignment == TextAlignment::Center ? slack * 0.5f
                                                                  : slack);
    }
    return L;
}

// The em size in pixels at which text is rasterised, capped at 512 and rounded to 1/64: 20.02 * 64
// is 1281.28, so it becomes 1281 / 64 = 20.015625. The negated comparison also turns NaN into 0,
// which callers must take as nothing to draw.
float TextMeasure::DrawEm(const TextLayout& L, float pixelsPerUnit) {
    const float em = L.em * pixelsPerUnit;
    if (!(em > 0) || !std::isfinite(em)) return 0.0f;
    return static_cast<float>(std::lround(std::min(em, 512.0f) * 64.0f)) / 64.0f;
}

// Splits a run's start into whole pixels and a fraction from 0 up to but not including 1, in steps
// of 1/64. Both stay 0 for a run index out of range or an em that is not positive.
void TextMeasure::RunPen(const TextLayout& L, const TextLine& line, size_t r, float emPixels, int& whole,
                         float& fraction) {
    whole = 0;
    fraction = 0;
    if (r >= line.runX.size() || !(L.em > 0)) return;
    const long q = std::lround(static_cast<double>(line.runX[r]) / L.em * emPixels * 64.0);
    // Rounds down for negative positions too, where plain division would round towards zero: q =
    // -10 gives -(73 / 64) = -1 and a fraction of 54 / 64.
    whole = static_cast<int>(q >= 0 ? q / 64 : -((-q + 63) / 64));
    fraction = static_cast<float>(q - static_cast<long>(whole) * 64) / 64.0f;
}

TextInk TextMeasure::DrawnInk(const TextMesh& m, float pixelsPerUnit) {
    TextInk ink;
    TextLayout L = Layout(m);
    const float em_px = DrawEm(L, pixelsPerUnit);
    FontFile ff;
    if (em_px <= 0 || !FileFor(m.font, ff)) return ink;
    // Taken from the rounded and capped em, not from pixelsPerUnit, so that bitmaps scale back to
    // the size the layout gave them.
    const float k = L.em / em_px;  // local units per image pixel
    const float step = L.lineHeight * m.lineSpacing;
    TextBitmap bm;
    for (size_t i = 0; i < L.lines.size(); ++i) {
        const TextLine& line = L.lines[i];
        // Baselines go down by one step per line from the top edge less the ascent.
        const float baseline = L.top - L.ascent - static_cast<float>(i) * step;
        for (size_t r = 0; r < line.runs.size(); ++r) {
            int whole = 0;
            float frac = 0;
            RunPen(L, line, r, em_px, whole, frac);
            // Runs that fail to draw or leave no pixels do not widen the box.
            if (!TextShaper::Draw(ff, Decode(line.runs[r].text), em_px, frac, bm) || bm.w <= 0) continue;
            const float left = line.x + static_cast<float>(whole + bm.left) * k;
            const float top = baseline + static_cast<float>(bm.top) * k;
            const float right = left + static_cast<float>(bm.w) * k, bottom = top - static_cast<float>(bm.h) * k;
            // The first bitmap sets the box outright; growing it from zeros would wrongly take in
            // the origin.
            if (!ink.any) ink = {true, left, right, bottom, top};
            ink.left = std::min(ink.left, left);
            ink.right = std::max(ink.right, right);
            ink.bottom = std::min(ink.bottom, bottom);
            ink.top = std::max(ink.top, top);
        }
    }
    return ink;
}

// The size from advances and line heights, which can differ from the box of DrawnInk.
Vec2 TextMeasure::MeshSize(const TextMesh& m) {
    TextLayout L = Layout(m);
    return {L.width, L.height};
}

// Fills lines greedily and breaks at spaces, dropping the space at a break. A word wider than
// maxWidth is not split and stands on its own line. An empty text gives one empty line, and so
// does the part after a final newline.
std::vector<std::string> TextMeasure::WrapWords(std::string_view text, const std::string& font, float pixelSize,
                                                float maxWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        bool first = true;
        // Splits at single spaces, so a double space yields an empty word and both spaces survive
        // when the line is joined again; the bound includes the end so that a trailing space is
        // kept too.
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            if (first) {
                line = word;
                first = false;
            } else {
                std::string wider = line + " " + std::string(word);
                if (MeasurePixels(wider, font, pixelSize).x > maxWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = std::move(wider);
                }
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

// Breaks between code points, not bytes, so a multi-byte character is not cut. Invalid input bytes
// come out as U+FFFD because the lines are built again from the decoded text.
std::vector<std::string> TextMeasure::WrapCharacters(std::string_view text, const std::string& font,
                                                     float pixelSize, float maxWidth) {
    std::vector<std::string> out;
    std::string line;
    for (char32_t cp : Decode(text)) {
        if (cp == U'\n') {
            out.push_back(line);
            line.clear();
            continue;
        }
        std::string wider = line;
        Append(wider, cp);
        // The check for an empty line lets a character wider than maxWidth take a line of its own
        // instead of pushing out an empty one before it.
        if (!line.empty() && MeasurePixels(wider, font, pixelSize).x > maxWidth) {
            out.push_back(line);
            line.clear();
            Append(line, cp);
        } else {
            line = std::move(wider);
        }
    }
    out.push_back(line);
    return out;
}

// Puts the state back to its starting values, the default key included, so the next font lookup
// reads the settings again.
void TextMeasure::Reset() {
    auto& s = S();
    TextShaper::Reset();
    s.keys.clear();
    s.first_key.clear();
    s.default_key = "En";
    s.settings_loaded = false;
    s.warned.clear();
}

}  // namespace engine
