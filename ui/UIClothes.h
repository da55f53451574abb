#pragma once
// The wardrobe: the outfits on a shelf, a worn mark on what the mole wears, a
// bubble that puts an outfit on or takes it off, and a preview mole.
#include <vector>

#include "core/Data.h"
#include "engine/Handle.h"
#include "town/Item.h"
#include "ui/UIShelf.h"

class CustomText;
class MoleSleeping;

class UIClothes : public UIShelf {
public:
    // The bubble with its put-on / take-off button.
    class Desc : public Bubble {
    public:
        UIClothes* owner = nullptr;
        ::Item::Type type = ::Item::Type::None;
        engine::Handle<engine::SpriteRenderer> button;
        engine::Handle<CustomText> button_text;
        engine::Handle<TouchEvent> b_wear;

        void Init(engine::Object* r) override;
        void Show(::Item::Type t, engine::Vec2 pos) override;
        void SetButton();
        void SetCharacterSize();
        void OnWearing();
    };

    static UIClothes* instance;
    static const std::vector<::Item::Type> Orders;
    static const UIScroller::Configure configure;

    engine::Handle<MoleSleeping> mole;
    Desc desc;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    // Puts the outfit on, or takes it off when it is worn; writes the store.
    void OnWearing(::Item::Type type);

    // The character size of the button's word in `lang`.
    static float ButtonCharacterSize(Data::Lang lang);

protected:
    Layout layout() const override;
    Bubble& bubble() override { return desc; }
    void InitParts() override;
    void ShowParts() override;
};
