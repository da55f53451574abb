#pragma once
// The map scene with its entrance popups: the mole brought next to an entrance
// by a walk (which refreshes the popups), taps on the popups, and waits.
#include <functional>
#include <string>

#include "dig_support.h"
#include "engine/Input.h"
#include "town/Hindrance.h"
#include "ui/Message.h"
#include "world/Ground.h"
#include "world/Indoor.h"
#include "world/Popup.h"

class PopupTest : public DigTest {
protected:
    void SetUp() override {
        DigTest::SetUp();
        saved_count_ = Hindrance::found_item_count;
        saved_show_ = Popup::show_cond;
        SetFoundItems(Data::ItemCount);
    }
    void TearDown() override {
        Hindrance::found_item_count = saved_count_;
        Popup::show_cond = saved_show_;
        DigTest::TearDown();
    }
    void SetFoundItems(int n) {
        Hindrance::found_item_count = [n] { return n; };
    }
    void BootTown() {
        BootMole();
        data->SetAchieved(Data::Key::HelpOper);
    }
    Popup* Find(const std::string& name) const {
        for (auto& p : topo->popup_list)
            if (p && p->gameObject()->name == "popup_" + name) return p.get();
        ADD_FAILURE() << "no popup " << name;
        return nullptr;
    }
    bool Shown(const Popup* p) const { return p && p->gameObject()->activeSelf(); }
    // Lays a short tunnel ending at `end` (entered from `from`) and walks the mole
    // along it, so that the popups are refreshed on the way.
    Hole* ArriveOnTunnel(engine::Vec2 from, engine::Vec2 end) {
        Hole* a = Lay(from, nullptr);
        Hole* b = Lay(end, a);
        tunnel = {a, b};
        return ArriveFrom(a->id, b->id) ? b : nullptr;
    }
    // Puts the mole on `from` and walks it to `to`.
    bool ArriveFrom(int from, int to) {
        mole->Cleanup(from);
        Frames(1);
        if (!mole->TargetNode(to)) return false;
        return RunUntil([&] { return mole->node && mole->node->id == to && mole->state == Mole::State::Stay; }, 3000);
    }
    // Walks the mole onto a ground node from a ground neighbour of it.
    bool ArriveOnGround(int id) {
        Hole* g = topo->GetNode(id);
        if (!g) return false;
        for (auto& e : g->edges)
            if (auto* u = topo->Get(e.id); u && u->type() == Node::Type::Ground) return ArriveFrom(e.id, id);
        return false;
    }
    void TapPopup(const Popup* p) {
        ASSERT_TRUE(Shown(p));
        Tap(p->default_pos);
    }
    // Waits until the mole idles on an indoor node of the area.
    bool WaitInside(Indoor::Area a, int limit = 6000) {
        return RunUntil(
            [&] {
                if (Common::Message::IsOpen()) engine::Input::QueueBack();
                auto* in = dynamic_cast<Indoor*>(mole->node.get());
                return in && in->type == Node::Type::Indoor && in->area == a && mole->mode == Mole::Mode::Free &&
                       mole->state == Mole::State::Stay;
            },
            limit);
    }
    // Waits until the mole idles on a node of the kind outside.
    bool WaitOutside(Node::Type kind, int limit = 6000) {
        return RunUntil(
            [&] {
                // A lesson that opens on the way out is read with the back key.
                if (Common::Message::IsOpen()) engine::Input::QueueBack();
                return mole->node && mole->node->type == kind && mole->mode == Mole::Mode::Free &&
                       mole->state == Mole::State::Stay;
            },
            limit);
    }
    // The passages joined to the indoor node.
    std::vector<int> Joined(const Indoor* in) const {
        std::vector<int> ids;
        for (auto& e : in->edges)
            if (auto* u = topo->Get(e.id); u && u->type() == Node::Type::Passage) ids.push_back(e.id);
        return ids;
    }
    // The passages joined to any node of the area.
    std::vector<int> JoinedToArea(Indoor::Area a) const {
        std::vector<int> ids;
        for (auto& [id, u] : topo->indoors[static_cast<size_t>(a)])
            for (int j : Joined(dynamic_cast<Indoor*>(u->node.get()))) ids.push_back(j);
        return ids;
    }

private:
    std::function<int()> saved_count_;
    std::function<void(Hindrance::Type)> saved_show_;
};
