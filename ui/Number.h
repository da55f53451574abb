#pragma once
// A number drawn with the digit sprites: the sprites below the object are the
// digit slots, slot 0 the ones digit.
#include <vector>

#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Number : public engine::Component {
public:
    enum class Anchor { Center = 0, Left = 1, Right = 2 };

    Anchor anchor = Anchor::Left;
    float spacing = 0.0f;
    std::vector<engine::Handle<engine::SpriteRenderer>> numbers;
    engine::Color default_color{};
    int shown = 0;  // the value shown last

    void Fields(engine::FieldVisitor& v) override {
        v("anchor", anchor);
        v("spacing", spacing);
    }

    // Collects the slots (every sprite below the object, depth first) and the
    // default colour.
    void Init();
    // Shows `num`. A negative number shows 0; a number with more digits than
    // slots shows its lowest digits that fit.
    void Set(int num);
    void SetColor(engine::Color color);
    void SetDefaultColor();
    void SetAlpha(float alpha);
    // The digits in use by the last Set.
    int digits() const { return digits_; }

private:
    int digits_ = 0;
};
