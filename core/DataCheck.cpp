/*
 * Decides whether one key/value pair of the store could be used if it were loaded, without writing
 * anything back to the store. CheckEntry first settles whether the key is encrypted, decrypts it
 * if so, and finds its prefix and number parts. The prefix then selects a Kind, and the Kind
 * selects the parse that the value must pass. Entries that the start-up would not read are
 * accepted unexamined, so a true result does not mean that the value was parsed.
 */
#include "core/Data.h"

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/DataHelpers.h"
#include "engine/Cipher.h"

// ---- Checking a store entry as the start-up would read it --------------------

namespace {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// Cipher text of the store: Base64 of whole cipher blocks.
bool LooksCipherText(const std::string& s) {
    // One 16-byte AES block becomes 24 Base64 characters (six groups of four), so anything shorter
    // cannot be cipher text. This judges the shape only. Plain keys containing '_' are ruled out
    // because that character is not in the accepted alphabet.
    if (s.size() < 24 || s.size() % 4 != 0) return false;
    for (char c : s)
        if (!IsBase64Char(c)) return false;
    return true;
}

// The prefix of a plain key text, or Max; `parts` gets the text after the
// prefix's name.
Data::Prefix PrefixOf(const std::string& key, std::string_view& parts) {
    // The longest matching name wins, whatever the table order: "NODE_COUNT" matches both NODE and
    // NODE_COUNT and ends as NODE_COUNT. With no match, `parts` is the whole key. `parts` points
    // into `key`, so that string must outlive it unchanged.
    Data::Prefix best = Data::Prefix::Max;
    size_t best_len = 0;
    for (int p = 0; p < static_cast<int>(Data::Prefix::Max); ++p) {
        const std::string& name = Data::PrefixName(static_cast<Data::Prefix>(p));
        if (name.size() <= best_len || key.compare(0, name.size(), name) != 0) continue;
        // A name must end at the key's end or at '_', so "NODES_1" is not taken for NODE.
        if (key.size() != name.size() && key[name.size()] != '_') continue;
        best = static_cast<Data::Prefix>(p);
        best_len = name.size();
    }
    parts = std::string_view(key).substr(best_len);
    return best;
}

// "_a_b..." as integers.
bool KeyParts(std::string_view parts, std::vector<int>& out) {
    // "_3_12" gives 3 and 12, and empty text gives no numbers and succeeds. After a failure `out`
    // may hold the parts read so far.
    while (!parts.empty()) {
        if (parts[0] != '_') return false;
        parts.remove_prefix(1);
        size_t end = parts.find('_');
        std::string_view piece = parts.substr(0, end);
        int v = 0;
        // Formatting the number back rejects spellings the parser may allow but a written key
        // would not have: "07" reads as 7, which formats as "7" and differs.
        if (!engine::num::ParseInt(piece, v) || v < 0 || Num(v) != piece) return false;
        out.push_back(v);
        parts = end == std::string_view::npos ? std::string_view() : parts.substr(end);
    }
    return true;
}

enum class Kind { Int, Long, Float, Node, MapRow, Item, Date, Any };

Kind KindOf(Data::Prefix p) {
    using P = Data::Prefix;
    switch (p) {
        case P::BGM: case P::SE: case P::STOMACH_TIME: case P::BONUS_TIME: return Kind::Float;
        case P::SLEEPING: case P::VIDEO_ACORN_TIME: case P::BUILD_VERSION: return Kind::Long;
        case P::NODE: return Kind::Node;
        case P::MAP: return Kind::MapRow;
        case P::ITEM: return Kind::Item;
        case P::PLAY_DATE: return Kind::Date;
        case P::CLOUD_SAVE_TIME: case P::CLOUD_SAVE_ITEMS: case P::CLOUD_SAVE_MAPS: return Kind::Any;
        // A prefix without a case of its own is checked as a 32-bit integer, so one holding
        // another sort of value needs a case above.
        default: return Kind::Int;
    }
}

}  // namespace

// `why` may be null; it is written only when the result is false.
bool Data::CheckEntry(const std::string& key, const std::string& value, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (key.empty()) return fail("an entry has an empty key");
    std::string plain_key = key;
    std::string plain = value;
    bool encrypted = false;
    if (LooksCipherText(key)) {
        if (!CipherReady()) return fail("the store cipher is unavailable, the entries cannot be checked");
        auto k = AES::Decrypt(key, AES::a(), AES::b());
        if (!k) return fail("an encrypted key does not decrypt");
        plain_key = std::move(*k);
        encrypted = true;
    }
    std::string_view parts;
    const Prefix p = PrefixOf(plain_key, parts);
    // Unlike an unknown plain key, which is ignored below, an encrypted key must decrypt to one of
    // the encrypted prefixes.
    if (encrypted && (p == Prefix::Max || !IsEncrypt(p))) return fail("an encrypted key is not one of the store's");
    // The start-up reads only the keys of its prefixes, an encrypted
    // prefix's only under the encrypted key.
    if (p == Prefix::Max || IsEncrypt(p) != encrypted) return true;
    std::vector<int> key_parts;
    if (!KeyParts(parts, key_parts)) return fail(plain_key + " names no record");
    if (encrypted) {
        // Plain texts under an encrypted key are the defaults a read stored.
        auto v = AES::Decrypt(value, AES::a(), AES::b());
        if (v) plain = std::move(*v);
        else if (LooksCipherText(value)) return fail("the value of " + plain_key + " does not decrypt");
    }
    // Returns false like `fail`, so `parsed || bad(...)` records a reason only when the parse
    // failed.
    auto bad = [&](const std::string& what) { return fail(plain_key + " " + what); };
    // Only the numeric kinds use this trimmed view; the others compare or split `plain` with its
    // blanks intact.
    const std::string_view number = TrimBlanks(plain);
    switch (KindOf(p)) {
        case Kind::Any: return true;
        case Kind::Int: {
            int v = 0;
            return engine::num::ParseInt(number, v) || bad("is not a number");
        }
        case Kind::Long: {
            int64_t v = 0;
            return engine::num::ParseInt64(number, v) || bad("is not a number");
        }
        case Kind::Float: {
            float v = 0.0f;
            return (engine::num::ParseFloat(number, v) && std::isfinite(v)) || bad("is not a finite number");
        }
        case Kind::Date:
            return plain == StrIgnore || ParseDate(plain) || bad("is not a date");
        case Kind::Node: {
            if (plain == StrIgnore) return true;
            if (key_parts.size() != 2) return bad("names no node");
            std::string note;
            if (!ParseNode(key_parts[1], SplitBlanks(plain), &note)) return bad("is damaged (" + note + ")");
            // A node that parses but leaves a note still counts as damaged.
            return note.empty() || bad("is damaged (" + note + ")");
        }
        case Kind::MapRow: {
            if (plain == StrIgnore) return true;
            auto cells = SplitBlanks(plain);
            int v = 0;
            // Cells beyond MapHashX are not looked at; too few is an error, too many is not.
            if (cells.size() < static_cast<size_t>(MapHashX)) return bad("holds too few cells");
            for (int x = 0; x < MapHashX; ++x)
                if (!ParseField(cells[static_cast<size_t>(x)], v)) return bad("holds a cell that does not read");
            return true;
        }
        case Kind::Item: {
            if (plain == StrIgnore) return true;
            auto fields = SplitBlanks(plain);
            if (fields.size() < 5) return bad("has too few fields for an item record");
            ItemData item;
            std::vector<std::string> damaged;
            // The parsed item is thrown away; only the list of damaged fields decides the result.
            ParseItem(fields, item, damaged);
            return damaged.empty() || bad("has unreadable fields");
        }
    }
    return true;
}
