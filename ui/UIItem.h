#pragma once
// The item book: every kind of item, three to a row, found ones with their
// picture and a name bubble, the others as a question mark. Its rows and cells
// also make up the wardrobe.
#include <array>
#include <vector>

#include "core/Data.h"
#include "engine/Handle.h"
#include "town/Item.h"
#include "ui/UIScroller.h"

class UI;
class Number;
class CustomText;

class UIItem : public UIScrollController {
public:
    class Container;

    // One cell of a row.
    class ItemUnit {
    public:
        engine::Handle<engine::Object> root;
        Container* owner = nullptr;
        engine::Handle<engine::SpriteRenderer> icon;
        engine::Handle<engine::Object> question;
        engine::Handle<TouchEvent> touch;
        engine::Handle<engine::Object> chk;
        int container_id = 0;
        int id = 0;
        ::Item::Type type = ::Item::Type::None;

        void Init(engine::Object* r, Container* o);
        void Refresh();
        void SetWearing();
        void SetTouchEnabled(bool enabled);
        void OnTouch();
        bool Found() const;
    };

    // One row object: three cells.
    class Container : public UIScroller::Item {
    public:
        int id = 0;
        std::array<ItemUnit, 3> items;
        const std::vector<::Item::Type>* orders = nullptr;

        void Show(engine::Object* r, UIScrollController* o) override;
        void Hide() override;
        void Refresh() override;
        void Enabled(const std::any& obj, int index, float pos) override;
        void Disabled(float pos) override;
        void SetTouchEnabled(bool enabled) override;
        bool IsMatch(const std::any& obj) override;
        void SetWearing();
        void OnTouch(ItemUnit* p);
    };

    class ItemScroller : public UIScroller {
    public:
        std::unique_ptr<UIScroller::Item> CreateItem(int index) override;
    };

    // The name bubble.
    class Desc {
    public:
        engine::Handle<engine::Object> root;
        engine::Handle<CustomText> text;
        engine::Handle<engine::SpriteRenderer> rare, bg, shadow, icon_clothes;
        engine::Handle<TouchEvent> touch;

        void Init(engine::Object* r);
        void Show(::Item::Type type, engine::Vec2 pos);
        void Hide();
        bool IsShown() const { return root && root->activeSelf(); }
    };

    static UIItem* instance;
    static const std::vector<::Item::Type> Orders;
    static const UIScroller::Configure configure;

    Data* data = nullptr;
    engine::Handle<TouchEvent> b_close;
    UI* ui = nullptr;
    engine::Handle<Number> num_0, num_1;
    engine::Handle<engine::Object> description;  // the bubble's object, "desc"
    ItemUnit* current = nullptr;
    Desc desc;
    int achieved_count = 0;
    int achieved_max = 0;
    std::vector<std::any> item_list;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Init(UI* u);
    // The bottom menu's opener.
    void Open() { Show(); }
    void Show();
    void OnClose();
    // Closes an open description; true when one was open.
    bool OnCloseSelect();
    void SetEnabled(bool enabled);
    void SetTab(int category = 0);
    void SetItemList(int category = 0);
    void SetTouchEnabled(bool enabled);
    void CloseDesc();

    void Select(void* p) override;
    void OnDrag(TouchEvent* touch) override;
    void OnBarMove() override;
    void _LateUpdate() override;

    // The bubble's x kept inside the screen's edges, in `space`'s local units.
    static float ClampToScreen(engine::Object* space, float x, float half_width);
    // Width of a bubble for a text of `text_width`.
    static float BubbleWidth(float text_width) { return std::max(text_width + 2.0f, 4.0f); }

private:
    bool inited_ = false;
};
