#pragma once
// A list of any length shown with a small fixed set of recycled cells. The
// content follows the finger or the scroll-bar knob directly, may be pulled a
// little past either end while held, and snaps onto its end stop on release.
#include <any>
#include <memory>
#include <vector>

#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "ui/UIScreen.h"

class TouchManager;
class UIScrollController;

class UIScroller {
public:
    enum class Dir { Horizontal = 0, Vertical = 1 };
    struct Configure {
        float default_axis = 0.0f;
        float item_interval = 0.0f;
        int item_max = 0;
        int enable_max = 0;
        float limit_axis = 0.0f;
        Configure() = default;
        Configure(float axis, float interval, int max, int enable)
            : default_axis(axis), item_interval(interval), item_max(max), enable_max(enable) {}
    };
    struct Limit {
        float min = 0.0f, max = 0.0f;
    };

    class Item {
    public:
        UIScroller* scroller = nullptr;
        UIScrollController* owner = nullptr;
        engine::Handle<engine::Object> root;
        int index = 0;
        engine::Handle<TouchEvent> touch;
        int initial_index = 0;

        static Limit TouchLimit, SwapLimit, PosEnds;
        static void SetTouchLimit(float min, float max) { TouchLimit = {min, max}; }
        static void SetSwapLimit(float min, float max) { SwapLimit = {min, max}; }
        static void SetPosEnds(float top, float tail) { PosEnds = {top, tail}; }

        virtual ~Item() = default;
        virtual void Init(int initial, UIScroller* s);
        virtual void Show(engine::Object* r, UIScrollController* o);
        virtual void Hide();
        virtual void Refresh() {}
        virtual void Enabled(const std::any& obj, int idx, float pos);
        virtual void Disabled(float /*pos*/) {}
        virtual void SetTouchEnabled(bool enabled);
        virtual bool IsMatch(const std::any& /*obj*/) { return false; }

        float GetAxis() const;
        float GetWolrdAxis() const;
        // Touch window; true when the cell has left the swap window.
        bool Update();
        // Moves the cell's root to axis position `pos`.
        void SetAxis(float pos);
    };

    class ScrollBar {
    public:
        UIScroller* scroller = nullptr;
        engine::Handle<engine::SpriteRenderer> bar, knob;
        engine::Handle<TouchEvent> touch;
        int item_max = 1;
        float min = 0.0f, max = 0.0f;

        ScrollBar(UIScroller* s, float mn, float mx) : scroller(s), min(mn), max(mx) {}
        void Show(TouchEvent* contents);
        void Init(int count);
        void SetTouchEnabled(bool on);
        void Set(float per);
        float KnobAxis() const;
        void OnMove(engine::Vec2 pointer);
        void Scroll(float target, float current, float per);
        void DoScroll(float axis, float per);
        void OnClickUp();
    };

    Configure conf;
    Dir dir = Dir::Vertical;
    std::vector<std::unique_ptr<Item>> items;
    UIScrollController* owner = nullptr;
    engine::Handle<engine::Object> root;
    int last_index = -1;
    std::vector<float> default_axis;
    std::vector<std::any> item_list;
    std::unique_ptr<ScrollBar> bar;

    virtual ~UIScroller() = default;
    void Init(Dir d, UIScrollController* o, const Configure& c);
    virtual std::unique_ptr<Item> CreateItem(int /*index*/) { return nullptr; }
    void Deployed(engine::Object* r);
    void Cleanup();
    void Show(const std::vector<std::any>& list);
    void SetItemList(const std::vector<std::any>& list);
    int GetItemCount() const { return item_list.empty() ? 1 : static_cast<int>(item_list.size()); }
    bool CanScroll() const { return static_cast<int>(item_list.size()) >= conf.enable_max; }
    float GetAxis() const;
    void SetAxis(float axis);
    float GetProgress() const;
    bool ExistItemTop() const;
    bool ExistItemTail() const;
    float GetScrollDiff(float diff, float allowance) const;
    // The cell pass: position in `items` of an end cell that went out, else -1.
    int Update();
    // Recycles the end cell at `pos` to the other end; true when one moved.
    bool Swap(int pos);
    // A scroll step's recycling: as many cells as have left the window.
    void Recycle(int out);
    // The end snap after a release.
    void SnapEnds();
    Item* Top() const { return items.empty() ? nullptr : items.front().get(); }
    Item* Tail() const { return last_index < 0 ? nullptr : items[static_cast<size_t>(last_index)].get(); }

private:
    float AxisOf(engine::Vec3 p) const { return dir == Dir::Vertical ? p.y : p.x; }
};
