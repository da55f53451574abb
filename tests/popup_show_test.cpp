// When an entrance popup shows: distance, the kind of node the mole stands on,
// its errand and the escalator; and what showing does to the icon.
#include "core/Utils.h"
#include "popup_support.h"

namespace {
using K = Node::Type;
using M = Mole::Mode;

// Where a case puts the mole: a passage, the ground, and indoor nodes of two different areas, so
// that a popup's own area can be told from a foreign one.
enum class On { Passage, Ground, Sewer, Basement };
}  // namespace

TEST_F(PopupTest, ShownOnlyNearOnTheMatchingSideAndNotWhileGoingInOrRiding) {
    BootTown();
    Hole* passage = Lay({0.0f, -30.0f}, nullptr);
    auto node_of = [&](On on) -> Hole* {
        switch (on) {
            case On::Passage: return passage;
            case On::Ground: return topo->GetNode(10000);
            case On::Sewer: return topo->GetNode(21337);
            case On::Basement: return topo->GetNode(20000);
        }
        // Each enumerator returns inside the switch; this line only gives the lambda a result on
        // the path after it.
        return nullptr;
    };
    struct Case {
        const char* popup;
        On on;
        float dis;
        M mode;
        bool riding;
        bool shown;
    };
    // 3.9 shows and 4.0 does not, so a distance of exactly 4 is already out of range. The sewer
    // rows hidden at 1.0 are well within it, on a node that would show the icon, so the mode or
    // the ride must be what hides them.
    const Case cases[] = {
        {"sewer_0", On::Passage, 3.9f, M::Free, false, true},
        {"sewer_0", On::Passage, 4.0f, M::Free, false, false},
        {"sewer_0", On::Ground, 3.9f, M::Free, false, false},
        {"sewer_0", On::Sewer, 3.9f, M::Free, false, true},
        {"sewer_0", On::Basement, 3.9f, M::Free, false, false},
        {"sewer_0", On::Passage, 3.9f, M::Exploring, false, true},
        {"sewer_0", On::Passage, 3.9f, M::EnterIndoor, false, false},
        {"sewer_0", On::Sewer, 1.0f, M::ExitIndoor, false, false},
        {"sewer_0", On::Passage, 1.0f, M::Free, true, false},
        {"subway_stair", On::Ground, 3.9f, M::Free, false, true},
        {"subway_stair", On::Passage, 3.9f, M::Free, false, false},
        // The lower end shows on any indoor node, the upper one also on the ground.
        {"escalator_lower", On::Basement, 3.9f, M::Free, false, true},
        {"escalator_lower", On::Ground, 3.9f, M::Free, false, false},
        {"escalator_lower", On::Sewer, 3.9f, M::Free, true, false},
        {"escalator_upper", On::Ground, 3.9f, M::Free, false, true},
        {"escalator_upper", On::Sewer, 3.9f, M::Free, false, true},
        {"escalator_upper", On::Passage, 3.9f, M::Free, false, false},
        {"escalator_upper", On::Ground, 4.0f, M::Free, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.popup << " on " << static_cast<int>(c.on) << " at " << c.dis
                                        << " mode " << Mole::ModeName(c.mode) << (c.riding ? " riding" : ""));
        Popup* p = Find(c.popup);
        ASSERT_NE(p, nullptr);
        // Node and place are set apart: the passage lies at 0,-30 while the mole's body goes next
        // to the popup, so the node counts by its kind and area, not by where it lies. No frame
        // runs before the checks, so no update can move the mole or change its mode in between.
        mole->node = node_of(c.on);
        mole->mode = c.mode;
        mole->escalator = c.riding;
        Utils::SetPosition(mole->transform(), p->default_pos + engine::Vec2{c.dis, 0.0f});
        // IsEnabled gives the verdict and SetEnabled applies it to the object; checking both
        // catches a verdict that does not reach the icon.
        EXPECT_EQ(p->IsEnabled(), c.shown);
        p->SetEnabled();
        EXPECT_EQ(Shown(p), c.shown);
    }
}

TEST_F(PopupTest, ShownIconBobsAboveItsRestAndFacesBySide) {
    BootTown();
    Popup* sewer = Find("sewer_0");
    Popup* cave = Find("cave_0_0");
    ASSERT_TRUE(sewer && cave);
    mole->running = false;  // stays where it is put
    struct Case {
        Popup* p;
        bool inside;
        bool flipped;
    };
    // The two groups of entrances mirror the icon on opposite sides.
    for (Case c : {Case{sewer, false, false}, Case{sewer, true, true}, Case{cave, false, true}, Case{cave, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.p->gameObject()->name << (c.inside ? " inside" : " outside"));
        // Inside is the entrance's own indoor node, outside a passage laid on its target. Both
        // sides show the icon; the flip is what differs.
        mole->node = c.inside ? c.p->connect_node.get() : Lay(c.p->target, nullptr);
        Utils::SetPosition(mole->transform(), c.p->default_pos + engine::Vec2{1.0f, 0.0f});
        c.p->SetEnabled();
        ASSERT_TRUE(Shown(c.p));
        EXPECT_EQ(c.p->icon->flipX, c.flipped);
        // Both start beyond any real offset, so the first frame sets them.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 70; ++i) {
            Frames(1);
            const engine::Vec3 at = c.p->transform()->localPosition();
            low = std::min(low, at.y - c.p->default_pos.y);
            high = std::max(high, at.y - c.p->default_pos.y);
            EXPECT_EQ(at.x, c.p->default_pos.x);
            EXPECT_EQ(at.z, -1.0f);
        }
        EXPECT_GE(low, -1e-4f);
        EXPECT_LE(high, Popup::BobHeight + 1e-4f);
        // The two bounds above would also hold for an icon at rest; the swing asked for here
        // proves that it moves.
        EXPECT_GT(high - low, 0.08f);
    }
    // Hidden again away from its side.
    mole->node = topo->GetNode(10000);
    sewer->SetEnabled();
    EXPECT_FALSE(Shown(sewer));
}
