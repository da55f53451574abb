#pragma once
// The wardrobe: the outfits, three to a row, a worn mark on what the mole
// wears, a bubble that puts an outfit on or takes it off, and a preview mole.
#include <vector>

#include "core/Data.h"
#include "engine/Handle.h"
#include "town/Item.h"
#include "ui/UIItem.h"
#include "ui/UIScroller.h"

class UI;
class CustomText;
class MoleSleeping;

class UIClothes : public UIScrollController {
public:
    // The bubble with its put-on / take-off button.
    class Desc {
    public:
        UIClothes* owner = nullptr;
        engine::Handle<engine::Object> root;
        ::Item::Type type = ::Item::Type::None;
        engine::Handle<CustomText> text;
        engine::Handle<engine::SpriteRenderer> bg, shadow, button;
        engine::Handle<CustomText> button_text;
        engine::Handle<TouchEvent> touch, b_wear;

        void Init(engine::Object* r, UIClothes* o);
        void Show(::Item::Type t, engine::Vec2 pos);
        void Hide();
        void SetButton();
        void SetCharacterSize();
        void OnWearing();
        bool IsShown() const { return root && root->activeSelf(); }
    };

    static UIClothes* instance;
    static const std::vector<::Item::Type> Orders;
    static const UIScroller::Configure configure;

    Data* data = nullptr;
    engine::Handle<TouchEvent> b_close;
    UI* ui = nullptr;
    UIItem::ItemUnit* current = nullptr;
    engine::Handle<MoleSleeping> mole;
    engine::Handle<engine::Object> description;  // the bubble's object, "desc"
    Desc desc;
    std::vector<std::any> item_list;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Init(UI* u);
    void Open() { Show(); }
    void Show();
    void OnClose();
    bool OnCloseSelect();
    void SetEnabled(bool enabled);
    void SetTab();
    void SetItemList();
    // Puts the outfit on, or takes it off when it is worn; writes the store.
    void OnWearing(::Item::Type type);
    void CloseDesc();

    void Select(void* p) override;
    void OnDrag(TouchEvent* touch) override;
    void OnBarMove() override;
    void _LateUpdate() override;

    // The character size of the button's word in `lang`.
    static float ButtonCharacterSize(Data::Lang lang);

private:
    bool inited_ = false;
};
