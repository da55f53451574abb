// The pedestrians: their scripts' jumps and bounds, a missing part, the
// on-screen test, their looks, and a long run that keeps each in its places.
#include "town_support.h"

#include <algorithm>
#include <map>

#include "core/Utils.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

// These tests check the pedestrians both in isolation and in the running town. Most boot the town,
// make a person with MakePerson, adjust its fields or its child objects, then call Init and drive
// it through calls such as SetPattern, SetVisual or Show. The order matters: MakePerson hangs the
// person under Human::holder, and what is changed before Init is what Init works from. The last
// test makes nobody itself; it samples the town's own pedestrians over a long run and compares
// their places with the script tables.
class TownHuman : public TownLifeTest {
protected:
    // A fresh pedestrian of the adult template below the holder, not yet set up.
    Human* MakePerson(Human::Category c, Human::Type t = Human::Type::Adult) {
        engine::Object* o = Utils::Load(t == Human::Type::Kids ? "Prefab/human_kids" : "Prefab/human_adult",
                                        Human::holder.get());
        // A failed load comes back as null, so callers assert on the result before they use it.
        if (!o) return nullptr;
        auto* h = o->AddComponent<Human>();
        h->category = c;
        h->type = t;
        return h;
    }
    // Warnings about pedestrians so far.
    static int HumanWarnings() {
        int n = 0;
        // A match at position 0 is required, so a warning that merely mentions "Human " further
        // along is not counted.
        for (const std::string& w : engine::Log::RecentWarnings())
            if (w.rfind("Human ", 0) == 0) ++n;
        return n;
    }
};
using P = Human::Pattern;

TEST_F(TownHuman, JumpsSpreadEvenlyAlsoPastWhatTheWeightsCanSpread) {
    BootTown();
    EXPECT_EQ(P::Jump({7}).DrawJump(), 7);
    struct Case {
        int entries, draws;
    } cases[] = {{6, 6000}, {150, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<int> ids;
        for (int i = 0; i < c.entries; ++i) ids.push_back(100 + i);
        const P jump = P::Jump(ids);
        std::map<int, int> hits;
        for (int i = 0; i < c.draws; ++i) ++hits[jump.DrawJump()];
        // Together with the lowest and highest id below, this count proves that each entry was
        // drawn and nothing outside the list was.
        ASSERT_EQ(static_cast<int>(hits.size()), c.entries);
        EXPECT_EQ(hits.begin()->first, 100);
        EXPECT_EQ(hits.rbegin()->first, 100 + c.entries - 1);
        // The even share per entry: 30000 draws over 150 entries give 200, so each id must come up
        // between 121 and 279 times.
        const int mean = c.draws / c.entries;
        for (auto [id, n] : hits) {
            EXPECT_GT(n, mean * 6 / 10) << id;
            EXPECT_LT(n, mean * 14 / 10) << id;
        }
    }
}

TEST_F(TownHuman, AScriptThatNeverHandsOverStopsAfterBoundedStepsWithOneWarning) {
    BootTown();
    // The jump leads straight back to the Visual step and neither step waits, so only a limit
    // inside SetPattern can end the loop. The list is static because the person keeps just a
    // pointer to it and goes on reading it during Frames.
    static const std::vector<P> endless{P::Visual(), P::Jump({0})};
    Human* h = MakePerson(Human::Category::ShoppingL);
    ASSERT_NE(h, nullptr);
    h->Init(data);
    // Counted after Init, so that only warnings from the endless script can raise the number.
    const int warnings = HumanWarnings();
    h->patterns = &endless;
    h->pattern_index = 0;
    h->SetPattern();
    EXPECT_EQ(h->state, Human::State::Wait);
    EXPECT_EQ(h->interval.expire, 1.0f);
    EXPECT_EQ(HumanWarnings(), warnings + 1);
    // At 70 frames a second, 75 frames run just past the 1.0 second wait.
    Frames(75);  // it tries again a second later, without a second warning
    EXPECT_EQ(h->state, Human::State::Wait);
    EXPECT_EQ(HumanWarnings(), warnings + 1);
}

TEST_F(TownHuman, AMissingPartIsLeftOutWithOneWarning) {
    BootTown();
    Human* h = MakePerson(Human::Category::ShoppingR);
    ASSERT_NE(h, nullptr);
    // Renaming the children before Init makes its search by name miss them, while the rest of the
    // body is still found.
    h->transform()->Find("contents/hair")->name = "wig";
    h->transform()->Find("contents/foot_l")->name = "boot";
    const int warnings = HumanWarnings();
    h->Init(data);
    EXPECT_EQ(HumanWarnings(), warnings + 1);
    // One warning names both missing parts, and it has to be the newest in the log.
    EXPECT_NE(engine::Log::RecentWarnings().back().find("foot_l, hair"), std::string::npos);
    EXPECT_EQ(h->parts[static_cast<size_t>(Human::Parts::Hair)].get(), nullptr);
    EXPECT_NE(h->parts[static_cast<size_t>(Human::Parts::Head)].get(), nullptr);
    // From here the calls and frames run with null entries in parts, so each path that touches the
    // parts has to skip them.
    for (int i = 0; i < 20; ++i) h->SetVisual();
    h->SetSortingLayer(engine::SortingLayerId("Front"));
    h->SetSortingOrder(10);
    h->SetVisibility(true);
    Frames(70 * 10);
    EXPECT_EQ(HumanWarnings(), warnings + 1);
}

// A pedestrian asked to show only out of frame stays hidden while its point is
// on the screen widened by half a width on either side and half a height
// below, with no gap where the widened halves meet.
TEST_F(TownHuman, OutOfFrameShowWaitsOffTheWidenedScreen) {
    BootTown();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    Human* h = MakePerson(Human::Category::Seaside);
    ASSERT_NE(h, nullptr);
    h->Init(data);
    h->transform()->SetActive(true);  // as it appears
    const float w = static_cast<float>(engine::Input::screenWidth());
    const float hgt = static_cast<float>(engine::Input::screenHeight());
    ASSERT_GT(w, 0.0f);
    // Screen points, y counted down from the top edge.
    struct Case {
        float sx, sy;
        bool shown;
    } cases[] = {{w / 2, hgt / 2, false},       {w / 2 + 0.5f, hgt / 2, false}, {-w / 2 + 2, hgt / 2, false},
                 {-w / 2 - 2, hgt / 2, true},   {1.5f * w - 2, hgt / 2, false}, {1.5f * w + 2, hgt / 2, true},
                 {w / 2, 1.5f * hgt - 2, false}, {w / 2, 1.5f * hgt + 2, true}, {w / 2, 2, false},
                 {w / 2, -2, true},             {-w / 2 + 2, 1.5f * hgt - 2, false}};
    for (const Case& c : cases) {
        const engine::Vec3 p = cam->ScreenToWorldPoint({c.sx, c.sy});
        h->transform()->SetPosition({p.x, p.y, h->transform()->position().z});
        // Hidden again each time, or a person shown by the previous case would still be visible in
        // this one.
        h->SetVisibility(false);
        EXPECT_EQ(h->Show(true), c.shown) << c.sx << "," << c.sy;
        EXPECT_EQ(h->IsShown(), c.shown) << c.sx << "," << c.sy;
    }
    // The person still stands at the last case's point, where Show(true) kept it hidden, so this
    // shows that false skips the position test.
    EXPECT_TRUE(h->Show(false));
}

// Out of view means beyond half a screen to either side or below, or anywhere
// above: a person revealed just under the bottom edge would walk up into view
// already drawn.
TEST_F(TownHuman, AnOutOfViewShowWaitsBesideAndBelowTheScreen) {
    BootTown();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float w = static_cast<float>(engine::Input::screenWidth());
    const float h = static_cast<float>(engine::Input::screenHeight());
    Human* person = MakePerson(Human::Category::ParkL);
    ASSERT_NE(person, nullptr);
    struct Case {
        const char* where;
        float sx, sy;  // screen point, y down
        bool shown;
    } cases[] = {
        {"on screen", w / 2, h / 2, false},
        {"a quarter below the bottom", w / 2, h * 1.25f, false},
        {"past half below the bottom", w / 2, h * 1.5f + 2, true},
        {"a quarter above the top", w / 2, -h * 0.25f, true},
        {"a quarter beside the left", -w * 0.25f, h / 2, false},
        {"past half beside the right", w * 1.5f + 2, h / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const engine::Vec3 p = cam->ScreenToWorldPoint({c.sx, c.sy});
        person->transform()->SetPosition({p.x, p.y, 0});
        person->SetVisibility(false);
        EXPECT_EQ(person->Show(true), c.shown);
    }
    EXPECT_TRUE(person->Show(false));
}

TEST_F(TownHuman, LooksFollowTheirTables) {
    BootTown();
    Human* kid = MakePerson(Human::Category::ParkL, Human::Type::Kids);
    Human* man = MakePerson(Human::Category::Seaside);
    Human* anyone = MakePerson(Human::Category::Seaside);
    Human* home = MakePerson(Human::Category::Home);
    // Set before Init; the other adults keep the gender they were made with.
    man->gender = Human::Gender::Male;
    for (Human* h : {kid, man, anyone, home}) h->Init(data);
    std::map<int, int> genders;
    for (int i = 0; i < 200; ++i) {
        kid->SetVisual();
        EXPECT_EQ(kid->look.bottoms, static_cast<int>(Human::KidsBottoms::Jeans));
        EXPECT_EQ(kid->look.shoes, static_cast<int>(Human::KidsShoes::Sneakers));
        man->SetVisual();
        EXPECT_EQ(man->look.bottoms, static_cast<int>(Human::Bottoms::Jeans));
        anyone->SetVisual();
        ++genders[static_cast<int>(anyone->look.gender)];
        // The drawn gender goes into look alone. If it overwrote the setting, later draws would be
        // stuck with the first result.
        EXPECT_EQ(anyone->gender, Human::Gender::Random);
    }
    EXPECT_EQ(genders.size(), 2u);
    // For the Home category SetVisual must leave the sprite and colour from Init untouched.
    const auto body = home->parts[static_cast<size_t>(Human::Parts::BodyColor)];
    const std::string sprite = body->sprite;
    const engine::Color colour = body->color;
    home->SetVisual();
    EXPECT_EQ(body->sprite, sprite);
    EXPECT_EQ(body->color, colour);
    const auto skirt = man->parts[static_cast<size_t>(Human::Parts::HipColor)];
    // The chosen bottoms must also reach the sprite: jeans in the look give the jeans sprite on
    // the hip part.
    EXPECT_EQ(skirt->sprite, "human_adult_hip_color_jeans");
}

// Where the script of a category can place or send its person.
struct Box {
    // Starts inside out, so the first Add sets all four sides and a box without points contains
    // nothing. Adding (1, 2) and (4, 0) gives l 1, r 4, b 0, t 2.
    float l = 1e9f, r = -1e9f, b = 1e9f, t = -1e9f;
    void Add(engine::Vec2 p) {
        l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), t = std::max(t, p.y);
    }
    bool Has(engine::Vec2 p, float m) const { return p.x >= l - m && p.x <= r + m && p.y >= b - m && p.y <= t + m; }
};

TEST_F(TownHuman, ALongSeededRunKeepsEveryPedestrianWithinItsScriptsPlaces) {
    // The seed has to be in the options before the town boots.
    opt.seed = 7;
    BootTown();
    data->SetAchieved(Data::Key::GetOpeningAcorn);
    ASSERT_GE(topo->humans.size(), 20u);
    // One box per script table, indexed by the category's number.
    std::vector<Box> boxes(P::Tables().size());
    for (size_t c = 0; c < boxes.size(); ++c)
        for (const P& step : P::Tables()[c])
            for (engine::Vec2 p : step.pos) {
                boxes[c].Add(p);
                // A rider is left where the train ends its run.
                if (step.type == P::Type::MoveScaling) boxes[c].Add({p.x - Train::HomeX + Train::ToX, p.y});
            }
    std::map<Human::Category, int> shown;
    int max_riders = 0, checks = 0;
    // Five minutes at 70 frames a second; looking at every seventh frame gives 3000 samples.
    for (int frame = 0; frame < 70 * 60 * 5; ++frame) {
        Frames(1);
        if (frame % 7) continue;
        for (auto& handle : topo->humans) {
            Human* h = handle.get();
            ASSERT_NE(h, nullptr);
            const engine::Vec2 at = h->transform()->localPosition().xy();
            // A rider's local position is relative to the train, so the script boxes do not apply
            // and the rest of the checks are skipped.
            if (h->transform()->parent() == train->transform()) {
                // A rider stands in one of the two doorways.
                EXPECT_TRUE(at.x >= 27.2f && at.x <= 53.5f && std::fabs(at.y) < 0.05f) << h->transform()->name;
                continue;
            }
            const engine::Object* parent = h->transform()->parent();
            ASSERT_TRUE(parent == Human::holder.get() || parent->parent() == Human::holder.get()) << h->transform()->name;
            Box box = boxes[static_cast<size_t>(h->category)];
            // The person's own height offset shifts the box up or down; box is a copy, so others
            // of the category are unaffected.
            box.b += h->offset_y, box.t += h->offset_y;
            if (h->transform()->activeSelf()) {
                EXPECT_TRUE(box.Has(at, 0.02f)) << h->transform()->name << " at " << at.x << "," << at.y;
                ++checks;
            }
            if (h->IsShown()) ++shown[h->category];
        }
        max_riders = std::max(max_riders, Train::Riders());
    }
    // Guards against a run that passes because nobody was active, nobody rode or too few
    // categories ever appeared.
    EXPECT_GT(checks, 1000);
    EXPECT_GT(max_riders, 0);
    EXPECT_GE(shown.size(), 12u);
}

}  // namespace
