// The scrolling list, the item book and the wardrobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "core/TouchEvent.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/headless/Headless.h"
#include "media/DisplayManager.h"
#include "media/SoundManager.h"
#include "media/SpriteAsset.h"
#include "texts/TextAsset.h"
#include "town/Item.h"
#include "ui/Message.h"
#include "ui/Method.h"
#include "ui/UI.h"
#include "ui/UIClothes.h"
#include "ui/UIItem.h"
#include "ui/UIScrollController.h"
#include "ui/UIScroller.h"
#include "ui/UIStatus.h"
#include "world/Mole.h"
#include "world/MoleSleeping.h"

namespace {
using T = ::Item::Type;

// ---- A bare list: cells that only remember the entry they show ---------------

struct TestCell : UIScroller::Item {
    // The entry on show, or -1 while the cell holds none.
    int shown = -1;
    void Enabled(const std::any& obj, int idx, float pos) override {
        // The base class takes the entry first; the cell then only adds its place and the number
        // that the tests read back.
        UIScroller::Item::Enabled(obj, idx, pos);
        SetAxis(pos);
        shown = std::any_cast<int>(obj);
    }
    void Disabled(float pos) override {
        // An emptied cell still moves to the place it is given, which keeps the cells in axis
        // order for ExpectConsistent.
        SetAxis(pos);
        shown = -1;
    }
    // The test for -1 comes first, so an empty cell matches no entry.
    bool IsMatch(const std::any& obj) override { return shown >= 0 && shown == std::any_cast<int>(obj); }
};
struct TestScroller : UIScroller {
    std::unique_ptr<Item> CreateItem(int index) override {
        auto c = std::make_unique<TestCell>();
        c->Init(index, this);
        return c;
    }
};
struct TestList : UIScrollController {};

// The first entry rests at kTop, the last one stops at kTail, and entry k belongs at kTop + kStep
// * k: entry 2 at -0.6 - 6.4 = -7.0.
constexpr float kTop = -0.6f, kTail = -10.3f, kStep = -3.2f;

class ScrollerTest : public GameTest {
protected:
    TestList* list = nullptr;
    UIScroller* sc = nullptr;

    // Builds the object tree of a list screen by hand and fills it with the numbers 0 to entries -
    // 1. cells is how many cells are reused for all entries, enable the number of entries from
    // which the list scrolls.
    void Make(int entries, int cells = 6, int enable = 5) {
        engine::Object* root = engine::World::CreateObject("list");
        engine::Object* contents = engine::World::CreateObject("contents", root);
        contents->AddComponent<TouchEvent>();
        engine::Object* s = engine::World::CreateObject("scroller", contents);
        for (int i = 0; i < cells; ++i)
            engine::World::CreateObject("container_" + std::to_string(i), s)
                ->SetLocalPosition({0, kTop + kStep * static_cast<float>(i), 0});
        engine::Object* bar = engine::World::CreateObject("bar", contents);
        bar->AddComponent<engine::SpriteRenderer>();
        engine::World::CreateObject("knob", bar)->AddComponent<engine::SpriteRenderer>();
        engine::World::CreateObject("touch", bar)->AddComponent<TouchEvent>();
        list = root->AddComponent<TestList>();
        list->scroller = std::make_unique<TestScroller>();
        // list owns the scroller; sc only points to it and is stale after ResetGameForTests, until
        // the next Make.
        sc = list->scroller.get();
        sc->Init(UIScroller::Dir::Vertical, list, {0.0f, kStep, cells, enable});
        // The knob travels from 6.5 at the start of the list down to -6.5 at its end.
        sc->bar = std::make_unique<UIScroller::ScrollBar>(sc, 6.5f, -6.5f);
        list->SetScroller();
        sc->Deployed(s);
        // These limits are static and shared by all lists, so each Make sets them again instead of
        // relying on what another list left.
        UIScroller::Item::SetTouchLimit(-11.5f, 1.65f);
        UIScroller::Item::SetSwapLimit(-13.5f, 3.5f);
        UIScroller::Item::SetPosEnds(kTop, kTail);
        std::vector<std::any> rows;
        // The rows must hold plain int, because TestCell reads them with any_cast<int>, which
        // throws on any other type.
        for (int i = 0; i < entries; ++i) rows.emplace_back(i);
        list->Cleanup();
        sc->Show(rows);
        sc->bar->Init(sc->GetItemCount());
        // This bare list has no opening sequence of its own, so the test marks it as running by
        // hand.
        list->running = true;
    }
    // The cast holds because TestScroller::CreateItem makes nothing but TestCell.
    TestCell* Cell(size_t i) const { return static_cast<TestCell*>(sc->items[i].get()); }
    // One drag: the pointer goes from y to y + dy in `steps` events, then lifts.
    void Drag(float dy, int steps = 1) {
        // ScrollTo takes pointer positions, not steps, and drag_pos is where the pointer started.
        // Drag(20, 10) thus passes 2, 4 and so on up to 20.
        list->drag_pos = {0, 0};
        for (int i = 1; i <= steps; ++i) list->ScrollTo({0, dy * static_cast<float>(i) / static_cast<float>(steps)});
        list->ScrollEnd();
    }
    // Every cell sits where its entry belongs, in axis order, and every entry
    // inside the swap window is shown by some cell.
    void ExpectConsistent(const char* when) {
        const int count = static_cast<int>(sc->item_list.size());
        std::vector<bool> shown(static_cast<size_t>(count), false);
        for (size_t i = 0; i < sc->items.size(); ++i) {
            TestCell* c = Cell(i);
            // An empty cell has no entry to be compared with.
            if (c->shown < 0) continue;
            shown[static_cast<size_t>(c->shown)] = true;
            // GetAxis is the place within the content, which doesn't change with scrolling, so the
            // expected value needs no scroll offset.
            EXPECT_NEAR(c->GetAxis(), kTop + kStep * static_cast<float>(c->shown), 1e-3) << when;
            if (i > 0) {
                // The cell before may be an empty one, so empty cells have to stand in order too.
                EXPECT_GT(Cell(i - 1)->GetAxis(), c->GetAxis()) << when << " order at " << i;
            }
        }
        for (int k = 0; k < count; ++k) {
            // Where entry k stands after scrolling. With the content moved by 20, entry 6 is at 20
            // - 0.6 - 19.2 = 0.2, inside the window, and so needs a cell.
            float w = sc->GetAxis() + kTop + kStep * static_cast<float>(k);
            // The window is 17 high and the rows are 3.2 apart, so at most six entries fit, one
            // for each of the six cells. The 0.01 margin leaves out entries on the edge, where
            // rounding would decide.
            if (w > -13.5f + 0.01f && w < 3.5f - 0.01f) {
                EXPECT_TRUE(shown[static_cast<size_t>(k)]) << when << " entry " << k;
            }
        }
    }
};

TEST_F(ScrollerTest, TheLimitPutsTheLastEntryOnTheTailStop) {
    Make(46);
    // Entry 45 belongs at -0.6 - 3.2 * 45 = -144.6; bringing it up to the tail stop at -10.3 takes
    // 134.3.
    EXPECT_NEAR(sc->conf.limit_axis, 134.3f, 1e-3);
    // At the start nothing is hidden above the cells, while more entries wait below them.
    EXPECT_FALSE(sc->ExistItemTop());
    EXPECT_TRUE(sc->ExistItemTail());
    // The first five cells are touchable at once, the sixth is not.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Cell(i)->shown, static_cast<int>(i));
}

TEST_F(ScrollerTest, EndsHoldWithAnAllowanceAndSnapOnRelease) {
    Make(46);
    // Pulled down at the start in small steps: held near the stop, snapped onto it.
    list->drag_pos = {0, 0};
    // The pointer travels 10 in all, far more than the list may give way.
    for (int i = 1; i <= 20; ++i) list->ScrollTo({0, -0.5f * static_cast<float>(i)});
    // The content gives way by 1.0 below the stop, and the last step of 0.5 may carry it further,
    // so the first cell ends between -1.6 and -2.1.
    EXPECT_LE(Cell(0)->GetWolrdAxis(), kTop - 1.0f + 1e-3);
    EXPECT_GE(Cell(0)->GetWolrdAxis(), kTop - 1.5f - 1e-3);
    EXPECT_TRUE(list->on_drag);
    list->ScrollEnd();
    EXPECT_FALSE(list->on_drag);
    // The release takes back the allowance: the cell returns to its stop and the scroll offset to
    // zero.
    EXPECT_NEAR(Cell(0)->GetWolrdAxis(), kTop, 1e-3);
    EXPECT_NEAR(sc->GetAxis(), 0.0f, 1e-3);
    // A release in the middle leaves the content where it is.
    Drag(20.0f, 10);
    // Ten steps of 2 add up to the whole drag with nothing lost at the reuse of cells on the way.
    EXPECT_NEAR(sc->GetAxis(), 20.0f, 1e-3);
    ExpectConsistent("middle");
    // Pulled past the end: the tail holds, then sits on its stop showing the last entry.
    Drag(400.0f, 400);
    // The drag of 400 is about three times the limit of 134.3, so most of its steps push against
    // the stop.
    EXPECT_NEAR(sc->Tail()->GetWolrdAxis(), kTail, 1e-3);
    EXPECT_EQ(static_cast<TestCell*>(sc->Tail())->shown, 45);
    EXPECT_NEAR(sc->GetAxis(), sc->conf.limit_axis, 1e-3);
    EXPECT_NEAR(sc->GetProgress(), 1.0f, 1e-5);
    ExpectConsistent("end");
}

TEST_F(ScrollerTest, AFastDragLeavesNoBlankRows) {
    // Each event moves the content by several rows; every row is filled after each step.
    for (float jump : {7.0f, 10.5f, 16.0f, 40.0f}) {
        // A fresh game for every jump, so that each one starts with the content at zero.
        ResetGameForTests();
        Make(46);
        list->drag_pos = {0, 0};
        // Even the largest jump stays below the limit, 3 * 40 = 120 against 134.3, so the stop
        // doesn't cut it short. One such event passes 12 rows, more than there are cells, and
        // every cell needs a new entry at once.
        for (int i = 1; i <= 3; ++i) {
            list->ScrollTo({0, jump * static_cast<float>(i)});
            ExpectConsistent("forward");
        }
        list->ScrollEnd();
        ExpectConsistent("released");
        // The pointer starts again from zero while the content stays where the first drag left it,
        // so the same three jumps lead back to the start.
        list->drag_pos = {0, 0};
        for (int i = 1; i <= 3; ++i) {
            list->ScrollTo({0, -jump * static_cast<float>(i)});
            ExpectConsistent("back");
        }
        list->ScrollEnd();
        ExpectConsistent("released back");
    }
}

TEST_F(ScrollerTest, ShortListsDoNotScroll) {
    // All three lengths are below the five entries needed for scrolling; the empty list is the
    // extreme case.
    for (int entries : {0, 3, 4}) {
        ResetGameForTests();
        Make(entries);
        Drag(30.0f, 5);
        EXPECT_EQ(sc->GetAxis(), 0.0f) << entries;
        EXPECT_FALSE(list->on_drag);
        // The bar is a second way to scroll and has to refuse as well, leaving its knob at the
        // top.
        sc->bar->OnMove({3.0f, -6.0f});
        EXPECT_EQ(sc->GetAxis(), 0.0f) << entries;
        EXPECT_FLOAT_EQ(sc->bar->KnobAxis(), 6.5f) << entries;
    }
    // Still the list of four from the loop's last round: below the scrolling length the count is
    // the number of entries.
    EXPECT_EQ(sc->GetItemCount(), 4);
    ResetGameForTests();
    Make(0);
    // An empty list still counts as one item.
    EXPECT_EQ(sc->GetItemCount(), 1);
    ResetGameForTests();
    Make(5);  // exactly enough entries to scroll
    EXPECT_TRUE(sc->CanScroll());
}

TEST_F(ScrollerTest, TheBarWalksToEitherEnd) {
    Make(46);
    engine::Object* bar = list->gameObject()->Find("contents/bar");
    // OnMove takes a world position. Local -7.0 lies beyond the knob's end at -6.5, so this also
    // tests that the knob is held there.
    sc->bar->OnMove({0, bar->TransformPoint({0, -7.0f, 0}).y});
    EXPECT_NEAR(sc->GetAxis(), sc->conf.limit_axis, 1e-3);
    EXPECT_FLOAT_EQ(sc->bar->KnobAxis(), -6.5f);
    EXPECT_EQ(static_cast<TestCell*>(sc->Tail())->shown, 45);
    // The jump passes the whole list in one event, so all the cells have to be refilled for the
    // last rows.
    ExpectConsistent("bar end");
    sc->bar->OnMove({0, bar->TransformPoint({0, 6.5f, 0}).y});
    EXPECT_NEAR(sc->GetAxis(), 0.0f, 1e-3);
    EXPECT_EQ(Cell(0)->shown, 0);
    ExpectConsistent("bar start");
}

TEST_F(ScrollerTest, WindowEdgesAreExclusiveForTouchAndInclusiveForSwap) {
    Make(46);
    auto* c = Cell(0);
    // TestCell comes without a touch part, and Update can only switch one that exists, so the cell
    // gets its own here.
    engine::Object* t = engine::World::CreateObject("t", c->root.get());
    t->AddComponent<engine::BoxCollider2D>();
    c->touch = t->AddComponent<TouchEvent>();
    struct Case {
        float at;
        // out is what Update returns, true when the cell has to be swapped to the other end.
        // touchable is the state of its touch part afterwards.
        bool out, touchable;
    } cases[] = {{-11.5f, false, false}, {1.65f, false, false}, {1.6f, false, true},
                 {-13.5f, true, false},  {3.5f, true, false},   {0.0f, false, true}};
    for (const Case& k : cases) {
        // The list hasn't been scrolled, so the axis set here is also the cell's position in the
        // window.
        c->SetAxis(k.at);
        // On the swap edges -13.5 and 3.5 the cell already counts as out; on the touch edges -11.5
        // and 1.65 it is already untouchable, while 1.6 still reacts.
        EXPECT_EQ(c->Update(), k.out) << k.at;
        EXPECT_EQ(c->touch->GetEnabled(), k.touchable) << k.at;
    }
}

// ---- The game's screens ------------------------------------------------------

class BookTest : public GameTest {
protected:
    static engine::Camera* UICam() {
        return engine::World::FindRoot("UICamera")->GetComponent<engine::Camera>();
    }
    static void Press(engine::Vec3 w) {
        // Input works in screen points, so world positions go through the UI camera. One frame per
        // event makes the game handle press, move and release one after another.
        engine::Input::QueuePress(UICam()->WorldToScreenPoint(w));
        Frames(1);
    }
    static void Move(engine::Vec3 w) {
        engine::Input::QueueMove(UICam()->WorldToScreenPoint(w));
        Frames(1);
    }
    static void Release(engine::Vec3 w) {
        engine::Input::QueueRelease(UICam()->WorldToScreenPoint(w));
        Frames(1);
    }
    static void Tap(engine::Object* o) {
        ASSERT_NE(o, nullptr);
        // The position is read again for the release, in case the frame of the press moved the
        // object.
        Press(o->position());
        Release(o->position());
    }
    // A finger drag on the list from y0 to y1 (world), in `steps` moves.
    static void Swipe(float y0, float y1, int steps = 4) {
        // The finger first rests at the start point for a press and a move; after that it travels
        // in equal parts and is lifted where it arrived.
        Press({0.5f, y0, 0});
        Move({0.5f, y0, 0});
        for (int i = 1; i <= steps; ++i)
            Move({0.5f, y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(steps), 0});
        Release({0.5f, y1, 0});
    }
    // Looks only through the cells in use at the moment, so a row that is scrolled away gives
    // null.
    static UIItem::Container* Row(UIScrollController* s, int id) {
        for (auto& c : s->scroller->items) {
            auto* row = static_cast<UIItem::Container*>(c.get());
            // The id alone doesn't prove that a container shows a row; its first unit must hold an
            // item as well.
            if (row->id == id && row->items[0].type != T::None) return row;
        }
        return nullptr;
    }
    // The result points into a reused cell. After scrolling the same unit may show another item,
    // so look it up again.
    static UIItem::ItemUnit* Unit(UIScrollController* s, T type) {
        for (auto& c : s->scroller->items)
            for (auto& u : static_cast<UIItem::Container*>(c.get())->items)
                if (u.type == type) return &u;
        return nullptr;
    }
    static Data* D() { return DataHolder::Get(); }
};

TEST_F(BookTest, OpensAndScrollsToTheLastRowByFinger) {
    Boot();
    D()->AddItem(T::GoldSuit);
    UIItem* book = UI::instance->ui_item.get();
    book->Show();
    Frames(1);
    EXPECT_TRUE(book->IsOpen());
    EXPECT_EQ(book->item_list.size(), 46u);
    EXPECT_EQ(book->achieved_count, 1);
    // 45 full rows of three and a last row of two: 45 * 3 + 2 = 137 items in 46 rows.
    EXPECT_EQ(book->achieved_max, 137);
    ASSERT_NE(Row(book, 0), nullptr);
    EXPECT_EQ(Row(book, 0)->items[0].type, T::Candy_0);
    // Each swipe moves the finger up by 8 units. The limit of 40 swipes ends the loop if the list
    // stops moving before its end.
    for (int i = 0; i < 40 && book->scroller->GetProgress() < 0.99999f; ++i) Swipe(-4.0f, 4.0f);
    EXPECT_NEAR(book->scroller->GetProgress(), 1.0f, 1e-5);
    UIItem::Container* last = Row(book, 45);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->items[0].type, T::GoldHelmet);
    EXPECT_EQ(last->items[1].type, T::GoldSuit);
    EXPECT_EQ(last->items[2].type, T::None);
    // The place left over in the last row is hidden and can't be touched.
    EXPECT_FALSE(last->items[2].root->activeSelf());
    EXPECT_FALSE(last->items[2].touch->GetEnabled());
    // Found: picture; not found: question mark.
    EXPECT_TRUE(last->items[1].icon->gameObject()->activeSelf());
    EXPECT_FALSE(last->items[1].question->activeSelf());
    EXPECT_EQ(last->items[1].icon->sprite, SpriteAsset::GetItem(T::GoldSuit));
    EXPECT_TRUE(last->items[0].question->activeSelf());
    // The screen is scaled, so the tail stop of -10.3 is turned into a world position through the
    // list's own parent before comparing.
    EXPECT_NEAR(last->root->position().y, book->scroller->root->parent()->TransformPoint({0, -10.3f, 0}).y, 1e-3);
}

TEST_F(BookTest, BubbleOpensOnFoundItemsAndATapOnItClearsTheSelection) {
    Boot();
    D()->AddItem(T::Candy_0);
    D()->AddItem(T::Marble_0);
    UIItem* book = UI::instance->ui_item.get();
    book->Show();
    Frames(1);
    // These three pointers stay good through the taps below because nothing scrolls before the
    // swipe at the end.
    UIItem::ItemUnit* candy = Unit(book, T::Candy_0);
    UIItem::ItemUnit* lid = Unit(book, T::BottleLid_0);
    UIItem::ItemUnit* marble = Unit(book, T::Marble_0);
    // A question mark does nothing and plays nothing.
    const size_t sounds = SoundManager::played_se.size();
    Tap(lid->root.get());
    EXPECT_FALSE(book->desc.IsShown());
    EXPECT_EQ(SoundManager::played_se.size(), sounds);
    Tap(candy->root.get());
    EXPECT_TRUE(book->desc.IsShown());
    EXPECT_EQ(book->current, candy);
    Tap(marble->root.get());
    EXPECT_EQ(book->current, marble);
    // A second tap on the selected cell closes the bubble and clears the selection.
    Tap(marble->root.get());
    EXPECT_FALSE(book->desc.IsShown());
    EXPECT_EQ(book->current, nullptr);
    // A tap on the bubble closes it and nothing stays selected: the next tap on
    // the same cell opens the bubble again.
    Tap(candy->root.get());
    // If current kept pointing to the candy here, the next tap on it would count as a second tap
    // and open nothing.
    Tap(book->description.get());
    EXPECT_FALSE(book->desc.IsShown());
    EXPECT_EQ(book->current, nullptr);
    Tap(candy->root.get());
    EXPECT_TRUE(book->desc.IsShown());
    // A drag closes it too.
    Swipe(-4.0f, -2.0f);
    EXPECT_FALSE(book->desc.IsShown());
    EXPECT_EQ(book->current, nullptr);
}

// Found items are drawn with their names in the player's language, long ones
// by their longest word; the wardrobe's cells the same.
TEST_F(BookTest, CellsReadTheItemsNamesInThePlayersLanguage) {
    Boot();
    D()->AddItem(T::Candy_0);
    D()->AddItem(T::Cap_0);
    UIItem* book = UI::instance->ui_item.get();
    for (Data::Lang lang : {Data::Lang::En, Data::Lang::De, Data::Lang::Ja}) {
        SCOPED_TRACE(static_cast<int>(lang));
        // The language changes while the book is closed, so Show has to give the reused cells new
        // names.
        D()->SetLang(lang);
        book->Show();
        Frames(1);
        engine::DrawList list;
        // The check reads the list of what is really drawn, not just the label stored in the icon.
        engine::BuildDrawList(list);
        for (T t : {T::Candy_0, T::Cap_0}) {
            UIItem::ItemUnit* u = Unit(book, t);
            ASSERT_NE(u, nullptr);
            // Stays in place if the icon is missing from the draw list, and makes that failure
            // readable.
            std::string drawn = "(not drawn)";
            for (const auto& it : list.items)
                if (it.sprite == u->icon.get()) drawn = std::string(it.label);
            EXPECT_EQ(drawn, SpriteAsset::ShortLabel(TextAsset::GetItem(t), 10));
            EXPECT_EQ(drawn.find('_'), std::string::npos) << drawn;  // not the internal id
        }
        book->OnClose();
        Frames(1);
    }
    D()->SetLang(Data::Lang::En);
    UIClothes* wardrobe = UI::instance->ui_clothes.get();
    wardrobe->Show();
    Frames(1);
    UIItem::ItemUnit* cap = Unit(wardrobe, T::Cap_0);
    ASSERT_NE(cap, nullptr);
    // The wardrobe is checked by the icon's stored label, without a draw list.
    EXPECT_EQ(cap->icon->label, SpriteAsset::ShortLabel(TextAsset::GetItem(T::Cap_0), 10));
}

// A name of at most max characters stays whole; a longer one is cut to its longest word. That word
// may itself exceed max, as "Strength" with 8 against 7. Lengths count characters, not bytes: the
// Korean name has six characters in 16 bytes of UTF-8.
TEST(ShortLabel, LongNamesKeepTheirLongestWord) {
    const struct {
        const char* name;
        size_t max;
        const char* want;
    } cases[] = {
        {"Speed", 7, "Speed"},
        {"Claw Strength", 7, "Strength"},
        {"Acorn Drop Rate", 7, "Acorn"},
        {"Fuerza de garras", 7, "Fuerza"},  // the first of equals
        {"Krallenkraft", 7, "Krallenkraft"},  // one word stays whole
        {"도토리 확률", 7, "도토리 확률"},    // six characters fit
        {"橡子掉落率", 4, "橡子掉落率"},
        {"", 7, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpriteAsset::ShortLabel(c.name, c.max), c.want) << c.name;
}

TEST_F(BookTest, BubbleStaysOnScreen) {
    Boot();
    UIItem* book = UI::instance->ui_item.get();
    book->Show();
    engine::Object* space = book->gameObject();
    // Both wishes lie far outside the screen, with a half width of 2, so the results are the
    // outermost places allowed.
    const float left = UIItem::ClampToScreen(space, -100.0f, 2.0f);
    const float right = UIItem::ClampToScreen(space, 100.0f, 2.0f);
    // Equal distances from the middle on both sides, although the shadow falls only to the right.
    EXPECT_NEAR(left + right, 0.0f, 1e-3);
    EXPECT_GT(right, 0.0f);
    // The bubble and its shadow (0.08 to the right) stand inside the screen.
    engine::Camera* cam = engine::World::FindRoot("UICamera")->GetComponent<engine::Camera>();
    // The right edge of the screen, brought into the book's own space because the bubble's
    // position is measured there.
    const float edge = space->InverseTransformPoint(
                                cam->ScreenToWorldPoint({static_cast<float>(engine::Input::screenWidth()), 0.0f}))
                           .x;
    EXPECT_LT(right + 2.0f + 0.08f, edge);
    EXPECT_GT(left - 2.0f, -edge);
    // A bubble that already fits is not moved.
    EXPECT_FLOAT_EQ(UIItem::ClampToScreen(space, 0.3f, 2.0f), 0.3f);
    // The width is the text's width plus 2, but at least 4: 1.0 would give 3.0 and is raised to
    // 4.0, while 3.5 gives 5.5.
    EXPECT_FLOAT_EQ(UIItem::BubbleWidth(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(UIItem::BubbleWidth(3.5f), 5.5f);
}

TEST_F(BookTest, FirstClosingTellsOnceAndStoresItsFlag) {
    Boot();
    UIItem* book = UI::instance->ui_item.get();
    book->Show();
    Frames(1);
    // The message depends on this flag, so the test is only worth something if a new store starts
    // without it.
    ASSERT_FALSE(D()->IsAcheved(Data::Key::HelpItem));
    Tap(book->b_close->gameObject());
    EXPECT_FALSE(book->IsOpen());
    ASSERT_TRUE(Common::Message::IsOpen());
    ASSERT_TRUE(CloseMessages());
    Frames(1);
    EXPECT_TRUE(D()->IsAcheved(Data::Key::HelpItem));
    // With the flag set, the second closing has to be silent.
    book->Show();
    book->OnClose();
    EXPECT_FALSE(Common::Message::IsOpen());
    // The flag is in the store after a restart.
    ResetGameForTests();
    // This test makes no call to Data::Flush, so the flag has to get into the store without its
    // help.
    Boot();
    EXPECT_TRUE(D()->IsAcheved(Data::Key::HelpItem));
}

TEST_F(BookTest, CompletionMessageHoldsTheBookUntilClosed) {
    Boot();
    for (int t = 0; t < ::Item::Count; ++t) D()->AddItem(t);
    // Otherwise the first closing would bring up its own message and spoil the check for an open
    // one at the end.
    D()->SetAchieved(Data::Key::HelpItem);
    UIItem* book = UI::instance->ui_item.get();
    book->Show();
    Frames(1);
    EXPECT_FALSE(book->running);
    ASSERT_TRUE(Common::Message::IsOpen());
    EXPECT_FALSE(book->b_close->GetEnabled());
    UIItem::ItemUnit* candy = Unit(book, T::Candy_0);
    // The touch is delivered straight to the unit, without regard to what covers it, so the book
    // itself has to refuse it while not running.
    book->desc.Hide();
    candy->OnTouch();
    EXPECT_FALSE(book->desc.IsShown());
    ASSERT_TRUE(CloseMessages());
    EXPECT_TRUE(book->running);
    EXPECT_TRUE(book->b_close->GetEnabled());
    // This flag is what keeps the message from coming back at the next opening.
    EXPECT_TRUE(D()->IsAcheved(Data::Key::AllItemCompleted_0));
    book->OnClose();
    book->Show();
    EXPECT_FALSE(Common::Message::IsOpen());
    EXPECT_TRUE(book->running);
}

// Opened from the menu with every item found: the message stands in front of
// the book with confetti, and closing it leaves the menu under the book shut.
TEST_F(BookTest, TheCompletionMessageIsInFrontAndLeavesTheMenuShut) {
    Boot();
    for (int t = 0; t < ::Item::Count; ++t) D()->AddItem(t);
    for (Data::Key k : {Data::Key::HelpItem, Data::Key::GetOpeningAcorn, Data::Key::GetFirstItem,
                        Data::Key::FirstCompleted, Data::Key::GetClothes})
        D()->SetAchieved(k);
    // Written out and booted again, so the game starts with the items and flags already in its
    // store, as for a returning player.
    Data::Flush();
    ResetGameForTests();
    Boot();
    Frames(20);
    auto tapo = [](const std::string& path, engine::Vec2& at) {
        // Finds the screen point of an object by its path, as the script command of that name
        // does, and returns false if there is nothing to tap.
        return engine::headless::TapoPoint({0, "tapo", {path}, 0}, at);
    };
    engine::Vec2 item_button, status_button;
    ASSERT_TRUE(tapo("UI/L_bottom/b_item", item_button));
    // Both points are taken now, while the menu is visible; the status button's place is needed
    // later, when the button is hidden.
    ASSERT_TRUE(tapo("UI/L_bottom/b_status", status_button));
    const size_t sounds = SoundManager::played_se.size();
    engine::Input::QueuePress(item_button);
    engine::Input::QueueRelease(item_button);
    Frames(2);
    UIItem* book = UI::instance->ui_item.get();
    ASSERT_TRUE(book->IsOpen()) << GameSummary(0)["ui"].dump();
    ASSERT_TRUE(Common::Message::IsOpen());
    Common::Message* box = Common::Message::instance;
    // A negative z brings the box nearer to the camera than the book.
    EXPECT_FLOAT_EQ(box->root->localPosition().z, -5.0f);
    EXPECT_EQ(box->bg->sortingLayer, "UIFront");
    // In the same layer the confetti has order 3000, so it falls in front of the box with its
    // 2000.
    EXPECT_EQ(box->bg->sortingOrder, 2000);
    Frames(3);  // the label has started: its text stays in front of the box
    EXPECT_EQ(box->text->GetComponent<engine::TextMesh>()->sortingLayer, "UIFront");
    std::vector<engine::ParticleSystemRenderer*> confetti;
    book->gameObject()->GetComponentsInChildren(confetti);
    ASSERT_EQ(confetti.size(), 1u);
    EXPECT_EQ(confetti[0]->sortingLayer, "UIFront");
    EXPECT_EQ(confetti[0]->sortingOrder, 3000);
    // Only the sounds since the tap; others may play along, so the completion sound is searched
    // for and not expected at a fixed place.
    const std::vector<SoundManager::SeType> played(SoundManager::played_se.begin() + static_cast<long>(sounds),
                                                   SoundManager::played_se.end());
    EXPECT_NE(std::find(played.begin(), played.end(), SoundManager::SeType::Complete_0), played.end());

    ASSERT_TRUE(CloseMessages());
    EXPECT_TRUE(book->running);
    // Closing the message gives control back to the book, not to the field: the UI mode lasts
    // until the book itself closes.
    EXPECT_TRUE(Manager::instance->ui_mode);
    EXPECT_FALSE(UI::instance->b_plus->gameObject()->activeInHierarchy());
    // A tap where the status button was reaches no second screen.
    engine::Input::QueuePress(status_button);
    // Press and release go in together, as a quick tap, and two frames are left for them to be
    // handled.
    engine::Input::QueueRelease(status_button);
    Frames(2);
    EXPECT_FALSE(UI::instance->ui_status->IsOpen());
    EXPECT_TRUE(book->IsOpen());
    Tap(book->b_close->gameObject());
    EXPECT_FALSE(book->IsOpen());
    EXPECT_FALSE(Manager::instance->ui_mode);
}

// Both list screens fit the screen's shape and blur the field behind them,
// as the status screen does; closing takes the blur away.
TEST_F(BookTest, BookAndWardrobeAreScaledAndBlurTheField) {
    Boot();
    // Keeps the first-closing message away, so that OnClose ends the book at once.
    D()->SetAchieved(Data::Key::HelpItem);
    // Takes the separate blur camera if there is one, else the main camera.
    engine::Camera* cam = DisplayManager::instance && DisplayManager::instance->main_cam_blur
                              ? DisplayManager::instance->main_cam_blur.get()
                              : engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float scale = Common::Method::ScaleFor(static_cast<float>(engine::Input::screenWidth()),
                                                 static_cast<float>(engine::Input::screenHeight()));
    // At a scale of 1 the comparison in the loop would also pass for a screen that isn't scaled at
    // all.
    ASSERT_NE(scale, 1.0f) << "a screen shape that scales the menus";
    UIScreen* screens[] = {UI::instance->ui_item.get(), UI::instance->ui_clothes.get()};
    for (UIScreen* s : screens) {
        SCOPED_TRACE(s->gameObject()->name);
        // Before each opening the field is sharp, so the blur seen afterwards comes from this
        // screen and not from the one before.
        EXPECT_FALSE(cam->blur);
        if (s == screens[0]) UI::instance->ui_item->Show();
        else UI::instance->ui_clothes->Show();
        Frames(1);
        EXPECT_TRUE(cam->blur);
        EXPECT_FLOAT_EQ(s->gameObject()->localScale().x, scale);
        if (s == screens[0]) UI::instance->ui_item->OnClose();
        else UI::instance->ui_clothes->OnClose();
        EXPECT_FALSE(cam->blur);
    }
}

TEST_F(BookTest, WardrobeWearsOnePerSlotAndTheMoleKeepsItAfterARestart) {
    Boot();
    for (T t : {T::Cap_0, T::ChefsHat, T::Bandaid, T::SuitBlue}) D()->AddItem(t);
    UIClothes* w = UI::instance->ui_clothes.get();
    w->Show();
    Frames(1);
    EXPECT_EQ(w->item_list.size(), 17u);
    auto wear = [&](T t) {
        UIItem::ItemUnit* u = Unit(w, t);
        ASSERT_NE(u, nullptr);
        // Selects only when the outfit isn't the current one. A second call for the same outfit
        // thus goes straight to the button, which then takes it off.
        if (w->current != u) w->Select(u);
        ASSERT_EQ(w->current, u);
        Tap(w->desc.b_wear->gameObject());
    };
    // An arm item from the first row: on, then off again; the slot is empty.
    wear(T::Bandaid);
    EXPECT_EQ(D()->clothes.arm, static_cast<int>(T::Bandaid));
    EXPECT_EQ(w->desc.button->sprite, SpriteAsset::GetButton(1));
    wear(T::Bandaid);
    // A slot holds the item's type as a number, or -1 when empty.
    EXPECT_EQ(D()->clothes.arm, -1);
    EXPECT_EQ(w->desc.button->sprite, SpriteAsset::GetButton(0));
    // Cap_0 is on row 4 (the first head item): scroll it into view with the bar.
    w->scroller->bar->OnMove({0, w->gameObject()->Find("contents/bar")->TransformPoint({0, 2.0f, 0}).y});
    // Moving the bar is not a drag of the list, so the end of the scrolling is reported by hand
    // before a row is used.
    w->ScrollEnd();
    wear(T::Cap_0);
    EXPECT_EQ(D()->clothes.head, static_cast<int>(T::Cap_0));
    EXPECT_TRUE(Unit(w, T::Cap_0)->chk->activeSelf());
    // A second head item replaces the first.
    wear(T::ChefsHat);
    EXPECT_EQ(D()->clothes.head, static_cast<int>(T::ChefsHat));
    // Each head item is looked up anew instead of keeping the pointer, because the cells are
    // reused after scrolling.
    EXPECT_FALSE(Unit(w, T::Cap_0)->chk->activeSelf());
    EXPECT_TRUE(Unit(w, T::ChefsHat)->chk->activeSelf());
    EXPECT_EQ(w->desc.button->sprite, SpriteAsset::GetButton(1));
    // The arm slot, emptied above, is untouched by the changes to the head.
    EXPECT_EQ(D()->clothes.arm, -1);
    // Both moles wear it.
    EXPECT_EQ(w->mole->head_clothes->sprite, SpriteAsset::GetHead(T::ChefsHat, -1));
    EXPECT_EQ(Manager::instance->mole->head_clothes->sprite, SpriteAsset::GetHead(T::ChefsHat, -1));
    // Unfound outfits open nothing.
    w->CloseDesc();
    // Crown was not added to the data, so selecting it must not open the description closed just
    // before.
    w->Select(Unit(w, T::Crown));
    EXPECT_FALSE(w->desc.IsShown());
    Tap(w->b_close->gameObject());
    EXPECT_FALSE(w->IsOpen());
    ResetGameForTests();
    Boot();
    // The outfit comes back from the store, and the mole on the field wears it without the
    // wardrobe being opened.
    EXPECT_EQ(D()->clothes.head, static_cast<int>(T::ChefsHat));
    EXPECT_EQ(Manager::instance->mole->head_clothes->sprite, SpriteAsset::GetHead(T::ChefsHat, -1));
}

TEST_F(BookTest, WardrobeLastRowsHoldTheRewards) {
    Boot();
    UIClothes* w = UI::instance->ui_clothes.get();
    w->Show();
    // The bar runs from 6.5 to -6.5, so -6.0 is about 96% of the way, near enough to the end for
    // the last two rows to have cells.
    w->scroller->bar->OnMove({0, w->gameObject()->Find("contents/bar")->TransformPoint({0, -6.0f, 0}).y});
    w->ScrollEnd();
    ASSERT_NE(Row(w, 16), nullptr);
    ASSERT_NE(Row(w, 15), nullptr);
    EXPECT_EQ(Row(w, 15)->items[2].type, T::GoldClock);
    EXPECT_EQ(Row(w, 16)->items[0].type, T::GoldHelmet);
    EXPECT_EQ(Row(w, 16)->items[1].type, T::GoldSuit);
    // The last row is filled up with an empty unit, as in the book.
    EXPECT_EQ(Row(w, 16)->items[2].type, T::None);
    // The size of the button's text depends on the language alone, so the static function is asked
    // directly, for three languages with three different sizes.
    EXPECT_FLOAT_EQ(UIClothes::ButtonCharacterSize(Data::Lang::Es), 0.07f);
    EXPECT_FLOAT_EQ(UIClothes::ButtonCharacterSize(Data::Lang::Zh_tw), 0.1f);
    EXPECT_FLOAT_EQ(UIClothes::ButtonCharacterSize(Data::Lang::De), 0.08f);
}
}  // namespace
