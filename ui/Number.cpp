/*
 * Writes an integer into a row of digit sprites and lines them up by the chosen anchor. Set fills
 * the slots from the ones digit upwards, clears the unused ones and then places those in use. It
 * calls Init itself while no slots are collected; the colour methods do not, and change nothing
 * until then.
 */
#include "ui/Number.h"

#include <string>

#include "core/Utils.h"
#include "engine/Content.h"
#include "media/SpriteAsset.h"

namespace {
// Starts at the children, so a sprite on the object itself is not a slot. A child's own sprites
// come before those below it, which makes the order in the hierarchy decide which digit a slot
// shows.
void Collect(engine::Object* o, std::vector<engine::Handle<engine::SpriteRenderer>>& out) {
    for (auto& ch : o->children()) {
        std::vector<engine::SpriteRenderer*> here;
        ch->GetComponents<engine::SpriteRenderer>(here);
        for (auto* s : here) out.emplace_back(s);
        Collect(ch.get(), out);
    }
}
}  // namespace

void Number::Init() {
    numbers.clear();
    Collect(gameObject(), numbers);
    // Taken from slot 0 as it is now: running Init again after SetColor would make the changed
    // colour the default.
    if (!numbers.empty() && numbers[0]) default_color = numbers[0]->color;
}

void Number::Set(int num) {
    if (numbers.empty()) Init();
    if (num < 0) {
        Utils::Warning("Number: " + gameObject()->name + " cannot show " + std::to_string(num) + "; shows 0");
        num = 0;
    }
    const int slots = static_cast<int>(numbers.size());
    if (slots == 0) return;
    int d = Utils::Digit(num);
    if (d > slots) {
        // Only the lowest digits fit: they are shown, and the cut is told.
        Utils::Warning("Number: " + gameObject()->name + " has " + std::to_string(slots) + " digit slots for " +
                       std::to_string(num) + "; shows its lowest digits");
        long long cut = 1;
        for (int i = 0; i < slots; ++i) cut *= 10;
        // With two slots `cut` is 100, so 1234 shows 34. The digit count stays at the number of
        // slots, so 105 shows 05 and not a lone 5.
        num = static_cast<int>(num % cut);
        d = slots;
    }
    shown = num;
    digits_ = d;
    int v = num;
    for (int i = 0; i < slots; ++i) {
        engine::SpriteRenderer* sr = numbers[static_cast<size_t>(i)].get();
        if (!sr) continue;
        if (i < d) {
            sr->sprite = SpriteAsset::GetNumber(v % 10);
            v /= 10;
        } else {
            sr->sprite.clear();
        }
    }
    auto place = [&](int i, float x) {
        if (engine::SpriteRenderer* sr = numbers[static_cast<size_t>(i)].get()) Utils::SetLocalPositionX(sr->transform(), x);
    };
    switch (anchor) {
        case Anchor::Right:
            // The ones digit stays at 0 and higher digits extend to the left.
            for (int i = 0; i < d; ++i) place(i, -spacing * static_cast<float>(i));
            break;
        case Anchor::Left:
            // The highest digit stays at 0: three digits with spacing 0.5 put slot 2 at 0, slot 1
            // at 0.5 and slot 0 at 1.
            for (int i = d - 1; i >= 0; --i) place(i, spacing * static_cast<float>(d - 1 - i));
            break;
        case Anchor::Center:
            // Centring is done only for two slots; with another count the sprites keep their
            // positions. With spacing 0.5, two digits sit at 0.25 and -0.25, and a single one at
            // 0.
            if (slots != 2) break;
            if (d == 1) place(0, 0.0f);
            else {
                place(0, spacing * 0.5f);
                place(1, -spacing * 0.5f);
            }
            break;
    }
}

void Number::SetColor(engine::Color color) {
    for (auto& h : numbers)
        if (h) h->color = color;
}

void Number::SetDefaultColor() { SetColor(default_color); }

void Number::SetAlpha(float alpha) {
    for (auto& h : numbers)
        if (h) h->color.a = alpha;
}

MOLE_COMPONENT(Number);
