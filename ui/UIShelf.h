#pragma once
// A list screen of items three to a row, found ones with their picture, the
// others as a question mark, and a name bubble over the tapped one. The item
// book and the wardrobe are both shelves; each names its items, its layout and
// its title, and adds what is its own.
#include <algorithm>
#include <array>
#include <vector>

#include "core/Data.h"
#include "engine/Handle.h"
#include "texts/TextAsset.h"
#include "town/Item.h"
#include "ui/UIScrollController.h"
#include "ui/UIScroller.h"

class UI;
class CustomText;

class UIShelf : public UIScrollController {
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

    // The name bubble's shared parts: its text, its background and shadow
    // sized to the text, and the tap that closes it.
    class Bubble {
    public:
        engine::Handle<engine::Object> root;
        engine::Handle<CustomText> text;
        engine::Handle<engine::SpriteRenderer> bg, shadow;
        engine::Handle<TouchEvent> touch;

        virtual ~Bubble() = default;
        // Finds the parts below `r` and hides the bubble.
        virtual void Init(engine::Object* r);
        virtual void Show(::Item::Type type, engine::Vec2 pos) { Place(type, pos); }
        void Hide();
        bool IsShown() const { return root && root->activeSelf(); }

    protected:
        // The `C` on the object at `path` below the root, if there is one.
        template <class C>
        engine::Handle<C> Part(const char* path) const {
            engine::Object* o = root ? root->Find(path) : nullptr;
            return engine::Handle<C>(o ? o->GetComponent<C>() : nullptr);
        }
        // Shows the bubble with `type`'s name at `pos`, kept inside the screen;
        // returns its width.
        float Place(::Item::Type type, engine::Vec2 pos);
    };

    // What tells one shelf from another.
    struct Layout {
        const UIScroller::Configure* configure = nullptr;
        const std::vector<::Item::Type>* orders = nullptr;
        float bar_top = 0.0f, bar_tail = 0.0f;  // the scroll bar's ends
        UIScroller::Limit touch_limit, swap_limit, pos_ends;
        TextAsset::Word title{};
    };

    Data* data = nullptr;
    engine::Handle<TouchEvent> b_close;
    UI* ui = nullptr;
    engine::Handle<engine::Object> description;  // the bubble's object, "desc"
    ItemUnit* current = nullptr;
    std::vector<std::any> item_list;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Init(UI* u);
    // The bottom menu's opener.
    void Open() { Show(); }
    void Show();
    virtual void OnClose();
    // Closes an open description; true when one was open.
    bool OnCloseSelect();
    void SetEnabled(bool enabled);
    void SetTab();
    virtual void SetItemList();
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

protected:
    virtual Layout layout() const = 0;
    virtual Bubble& bubble() = 0;
    // The shelf's own parts, once, before the list is built.
    virtual void InitParts() {}
    // While opening, before the screen takes the UI.
    virtual void ShowParts() {}
    // Once open and running.
    virtual void Shown() {}

private:
    bool inited_ = false;
};
