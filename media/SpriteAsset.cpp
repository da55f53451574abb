/*
 * Keeps the game's sprite names in tables loaded from a template and answers lookups by enum value
 * or index. Fields fills the tables, with the turning animations arriving as raw JSON that OnAwake
 * parses, and Init publishes the loaded component as the shared instance. The getters go through
 * one macro that gives an empty name while there is no instance, and table lookups end in Slot,
 * which checks the range and warns once per bad index. Outfit lookups first map the item kind to a
 * slot and try a turning frame before the front sprite.
 */
#include "media/SpriteAsset.h"

#include <set>
#include <utility>

#include "core/Utils.h"
#include "engine/World.h"
#include "town/Item.h"

SpriteAsset* SpriteAsset::instance = nullptr;

namespace {
// Shared by WarnOnce and ResetForTests; the set is created on first use.
std::set<std::pair<std::string, int>>& Warned() {
    static std::set<std::pair<std::string, int>> w;
    return w;
}

void WarnOnce(const std::string& what, int index, const std::string& message) {
    // The insert succeeds only for a new pair, so a getter asked for the same bad slot every frame
    // logs one line, while another index in that table gets its own.
    if (Warned().insert({what, index}).second) Utils::Warning(message);
}

// A turning table from the template: one array of frame names per slot.
SpriteAsset::Turning ParseTurning(const engine::Json& j, const char* name) {
    SpriteAsset::Turning out;
    // A table with no data stays empty without a warning, and lookups then use the front sprites.
    if (j.is_null()) return out;
    if (!j.is_array()) {
        Utils::Warning(std::string("SpriteAsset: ") + name + " is not a list; no turning sprites");
        return out;
    }
    for (const auto& slot : j) {
        SpriteAsset::RotateClothes rc;
        // A slot that is not a list is still added, without frames, and a frame that is not a
        // string becomes an empty name. Both keep the positions intact: in ["a", null, "b"] the
        // frame "b" must remain number 2.
        if (slot.is_array())
            for (const auto& f : slot) rc.sprites.push_back(f.is_string() ? f.get<std::string>() : std::string());
        out.push_back(std::move(rc));
    }
    return out;
}

const std::string& Single(const std::string& s) { return s; }
}  // namespace

void SpriteAsset::ResetForTests() {
    // The old object is not destroyed here. Clearing the warnings lets a later test see them
    // again.
    instance = nullptr;
    Warned().clear();
}

// The strings are the keys of the template's data, so renaming a member must leave its key as it
// is.
void SpriteAsset::Fields(engine::FieldVisitor& v) {
    v("ui_number", ui_number);
    v("items", items);
    v("rare", rare);
    v("bonuses", bonuses);
    v("ui_stomach", ui_stomach);
    v("ui_lock", ui_lock);
    v("text_levelup", text_levelup);
    v("text_max", text_max);
    v("buttons", buttons);
    v("button_onoff", button_onoff);
    v("button_cry", button_cry);
    v("button_red_press", button_red_press);
    v("message_pictures", message_pictures);
    v("head_clothes", head_clothes);
    v("body_clothes", body_clothes);
    v("hip_clothes", hip_clothes);
    v("stomach_clothes", stomach_clothes);
    v("foot_clothes", foot_clothes);
    v("arm_upper_clothes", arm_upper_clothes);
    v("arm_clothes", arm_clothes);
    // The turning tables are read into the raw JSON members under the public tables' names; the
    // public ones stay empty until OnAwake.
    v("head_rotate_clothes", head_rotate_);
    v("body_rotate_clothes", body_rotate_);
    v("hip_rotate_clothes", hip_rotate_);
    v("stomach_rotate_clothes", stomach_rotate_);
    v("foot_rotate_clothes", foot_rotate_);
    v("arm_upper_rotate_clothes", arm_upper_rotate_);
    v("arm_rotate_clothes", arm_rotate_);
// Expands to two entries per pedestrian layer, for hair "human_hair" and "kids_hair", so a layer
// added to the list is read without a change here.
#define MOLE_PED_VISIT(f, G, n, k) \
    v("human_" #f, human_##f);     \
    v("kids_" #f, kids_##f);
    MOLE_PEDESTRIAN_LAYERS(MOLE_PED_VISIT)
#undef MOLE_PED_VISIT
}

// Needs the raw JSON that Fields reads; run earlier, it would leave the turning tables empty.
void SpriteAsset::OnAwake() {
    head_rotate_clothes = ParseTurning(head_rotate_, "head_rotate_clothes");
    body_rotate_clothes = ParseTurning(body_rotate_, "body_rotate_clothes");
    hip_rotate_clothes = ParseTurning(hip_rotate_, "hip_rotate_clothes");
    stomach_rotate_clothes = ParseTurning(stomach_rotate_, "stomach_rotate_clothes");
    foot_rotate_clothes = ParseTurning(foot_rotate_, "foot_rotate_clothes");
    arm_upper_rotate_clothes = ParseTurning(arm_upper_rotate_, "arm_upper_rotate_clothes");
    arm_rotate_clothes = ParseTurning(arm_rotate_, "arm_rotate_clothes");
}

void SpriteAsset::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load("PrefabData/SpriteAsset", nullptr);
    // A failed load leaves the instance null: getters keep giving empty names and a later call
    // tries again.
    if (!obj) return;
    obj->name = "SpriteAsset";
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<SpriteAsset>();
}

std::string SpriteAsset::Slot(const Sprites& table, int index, const char* what) {
    // An empty name inside the table is returned without a warning; that is a slot without a
    // picture, not a wrong index.
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[static_cast<size_t>(index)];
    WarnOnce(what, index,
             std::string("SpriteAsset: ") + what + " has no slot " + std::to_string(index) + "; no sprite");
    return {};
}

// The expression is evaluated only when the registry exists, so arguments may dereference the
// instance freely.
#define MOLE_REG(expr) (instance ? (expr) : std::string())

std::string SpriteAsset::GetNumber(int digit) { return MOLE_REG(Slot(instance->ui_number, digit, "ui_number")); }
namespace {
// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10. A two-byte
// letter such as C3 A9 counts as one; a combining mark counts separately.
size_t Glyphs(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0u) != 0x80u;
    return n;
}
}  // namespace

// With a limit of 8, "Digging Mole Hat" has 16 characters and becomes "Digging". The limit decides
// only whether to shorten: the word chosen, or a name of one word, can still be longer than it.
std::string SpriteAsset::ShortLabel(const std::string& name, size_t max_glyphs) {
    if (Glyphs(name) <= max_glyphs) return name;
    std::string best;
    size_t best_n = 0, words = 0, start = 0;
    // The last word sets start to one past the size, which ends the loop. Repeated or trailing
    // spaces give empty words, which are not counted.
    while (start <= name.size()) {
        size_t end = name.find(' ', start);
        if (end == std::string::npos) end = name.size();
        const std::string word = name.substr(start, end - start);
        if (!word.empty()) {
            ++words;
            if (Glyphs(word) > best_n) {
                best = word;
                best_n = Glyphs(word);
            }
        }
        start = end + 1;
    }
    return words > 1 ? best : name;
}

std::string SpriteAsset::GetItem(ItemType type) {
    return MOLE_REG(Slot(instance->items, static_cast<int>(type), "items"));
}
std::string SpriteAsset::GetRare(int r) { return MOLE_REG(Slot(instance->rare, r, "rare")); }
std::string SpriteAsset::GetBonus(BonusType type) {
    return MOLE_REG(Slot(instance->bonuses, static_cast<int>(type), "bonuses"));
}
std::string SpriteAsset::GetStomach() { return MOLE_REG(Single(instance->ui_stomach)); }
std::string SpriteAsset::GetLock() { return MOLE_REG(Single(instance->ui_lock)); }
std::string SpriteAsset::GetLevelup() { return MOLE_REG(Single(instance->text_levelup)); }
std::string SpriteAsset::GetMax() { return MOLE_REG(Single(instance->text_max)); }
std::string SpriteAsset::GetButton(int id) { return MOLE_REG(Slot(instance->buttons, id, "buttons")); }
std::string SpriteAsset::GetOnOffButton(int on) { return MOLE_REG(Slot(instance->button_onoff, on, "button_onoff")); }
std::string SpriteAsset::GetMoleSoundsButton(Data::MoleSounds s) {
    return MOLE_REG(Slot(instance->button_cry, static_cast<int>(s), "button_cry"));
}
std::string SpriteAsset::GetRedPressButton() { return MOLE_REG(Single(instance->button_red_press)); }
std::string SpriteAsset::GetMessagePicture(int picture) {
    // Handled before the lookup, because Slot would warn about -1.
    if (picture == -1) return {};
    return MOLE_REG(Slot(instance->message_pictures, picture, "message_pictures"));
}

std::string SpriteAsset::GetClothes(ItemType kind, const Sprites& front, const Turning& turning,
                                    const std::map<int, int>& slots, int rotate_index, const char* what) {
    if (kind == ItemType::None) return {};
    const int k = static_cast<int>(kind);
    auto it = slots.find(k);
    if (it == slots.end()) {
        // The added " kind" keeps item numbers apart from the slot numbers that Slot records under
        // the same layer name; otherwise item 5 and slot 5 could silence each other's warning.
        WarnOnce(std::string(what) + " kind", k,
                 std::string("SpriteAsset: item ") + std::to_string(k) + " is not worn on the " + what + "; no sprite");
        return {};
    }
    const int slot = it->second;
    // A slot beyond the turning table is no error: not every outfit needs frames, so it goes on to
    // the front sprite without a warning.
    if (rotate_index != -1 && slot >= 0 && static_cast<size_t>(slot) < turning.size()) {
        const auto& frames = turning[static_cast<size_t>(slot)].sprites;
        auto frame = [&](int i) {
            return i >= 0 && static_cast<size_t>(i) < frames.size() ? frames[static_cast<size_t>(i)] : std::string();
        };
        if (std::string f = frame(rotate_index); !f.empty()) return f;
        // With frames {"a", ""}, index 1 gives "a", while index 2 goes to the front sprite.
        if (rotate_index == 1)
            if (std::string f = frame(0); !f.empty()) return f;
    }
    return Slot(front, slot, what);
}

// Builds the table names from the layer, so GetHead reads head_clothes and head_rotate_clothes.
// The last argument picks the map from item kind to slot. Body, hip, stomach, foot and upper arm
// share BodyClothes, so their tables must use the same slot numbers; head and arm have maps of
// their own.
#define MOLE_CLOTHES(Getter, layer, map)                                                                       \
    std::string SpriteAsset::Getter(ItemType kind, int rotate_index) {                                       \
        return MOLE_REG(GetClothes(kind, instance->layer##_clothes, instance->layer##_rotate_clothes, Item::map, \
                                   rotate_index, #layer "_clothes"));                                          \
    }
MOLE_CLOTHES(GetHead, head, HeadClothes)
MOLE_CLOTHES(GetBody, body, BodyClothes)
MOLE_CLOTHES(GetHip, hip, BodyClothes)
MOLE_CLOTHES(GetStomach, stomach, BodyClothes)
MOLE_CLOTHES(GetFoot, foot, BodyClothes)
MOLE_CLOTHES(GetArmUpper, arm_upper, BodyClothes)
MOLE_CLOTHES(GetArm, arm, ArmClothes)
#undef MOLE_CLOTHES

bool SpriteAsset::HasBodyRotate(ItemType kind) {
    // Looks the kind up without a warning, so it can be asked about items that are not worn on the
    // body.
    if (kind == ItemType::None || !instance) return false;
    auto it = Item::BodyClothes.find(static_cast<int>(kind));
    if (it == Item::BodyClothes.end() || it->second < 0) return false;
    const auto& t = instance->body_rotate_clothes;
    const size_t slot = static_cast<size_t>(it->second);
    // The order matters: each test guards the access in the next. Frame 0 alone decides, so a slot
    // with just a later frame filled gives false.
    return slot < t.size() && !t[slot].sprites.empty() && !t[slot].sprites[0].empty();
}

// Each layer gives a pair of getters, such as GetHumanHair and GetKidsHair. The slot counts n and
// k are not used here; Slot checks against the table's actual size.
#define MOLE_PED_DEF(f, G, n, k)                                                                                  \
    std::string SpriteAsset::GetHuman##G(int value) { return MOLE_REG(Slot(instance->human_##f, value, "human_" #f)); } \
    std::string SpriteAsset::GetKids##G(int value) { return MOLE_REG(Slot(instance->kids_##f, value, "kids_" #f)); }
MOLE_PEDESTRIAN_LAYERS(MOLE_PED_DEF)
#undef MOLE_PED_DEF
#undef MOLE_REG

std::vector<std::string> SpriteAsset::AllNames() const {
    // Empty names are skipped and repeated ones kept. The turning frames come from the parsed
    // tables, so they are included only after OnAwake.
    std::vector<std::string> out;
    auto add = [&](const Sprites& s) {
        for (const auto& n : s)
            if (!n.empty()) out.push_back(n);
    };
    auto one = [&](const std::string& n) {
        if (!n.empty()) out.push_back(n);
    };
    auto turn = [&](const Turning& t) {
        for (const auto& rc : t) add(rc.sprites);
    };
    // A new table outside the pedestrian list has to be added here by hand as well as in Fields,
    // or its names will be missing from the result.
    for (const Sprites* s : {&ui_number, &items, &rare, &bonuses, &buttons, &button_onoff, &button_cry,
                             &message_pictures, &head_clothes, &body_clothes, &hip_clothes, &stomach_clothes,
                             &foot_clothes, &arm_upper_clothes, &arm_clothes})
        add(*s);
    for (const std::string* s : {&ui_stomach, &ui_lock, &text_levelup, &text_max, &button_red_press}) one(*s);
    for (const Turning* t : {&head_rotate_clothes, &body_rotate_clothes, &hip_rotate_clothes, &stomach_rotate_clothes,
                             &foot_rotate_clothes, &arm_upper_rotate_clothes, &arm_rotate_clothes})
        turn(*t);
#define MOLE_PED_ALL(f, G, n, k) \
    add(human_##f);              \
    add(kids_##f);
    MOLE_PEDESTRIAN_LAYERS(MOLE_PED_ALL)
#undef MOLE_PED_ALL
    return out;
}

MOLE_COMPONENT(SpriteAsset);
