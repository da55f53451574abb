#pragma once
// The item book: every kind of item on a shelf, with the count of those found
// and a name bubble that tells how rare one is and marks an outfit.
#include <vector>

#include "engine/Handle.h"
#include "town/Item.h"
#include "ui/UIShelf.h"

class Number;

class UIItem : public UIShelf {
public:
    // The name bubble, with the rarity and a mark on outfits.
    class Desc : public Bubble {
    public:
        engine::Handle<engine::SpriteRenderer> rare, icon_clothes;

        void Init(engine::Object* r) override;
        void Show(::Item::Type type, engine::Vec2 pos) override;
    };

    static UIItem* instance;
    static const std::vector<::Item::Type> Orders;
    static const UIScroller::Configure configure;

    engine::Handle<Number> num_0, num_1;
    Desc desc;
    int achieved_count = 0;
    int achieved_max = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;
    void OnClose() override;
    void SetItemList() override;

protected:
    Layout layout() const override;
    Bubble& bubble() override { return desc; }
    void InitParts() override;
    void Shown() override;
};
