// The draw list (what every backend draws, back to front) and the sprite table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "town/Item.h"

using engine::DrawItem;
using engine::DrawList;
using engine::Json;

namespace {
// Builds small object trees, lets BuildDrawList or BuildDrawLists walk them, and compares the
// resulting names with the expected back-to-front order. Other tests work on the sprite table
// itself: how entries are parsed, which are rejected, and how a renderer keeps its entry up to
// date. The world and the table are global, and some tests replace the table, so the fixture
// resets both around each test. The last two tests use the real content, first its JSON files and
// then the booted map scene.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameForTests();
        engine::Sprites::Reset();
    }
    void TearDown() override {
        ResetGameForTests();
        engine::Sprites::Reset();
    }
    // The default sprite has to exist in the content's table, because a renderer with an unknown
    // sprite is left out of the list. The renderer is returned so that a test can change it before
    // building.
    static engine::SpriteRenderer* Sprite(const char* name, engine::Object* parent, const char* layer, int order,
                                          const char* sprite = "mole_body") {
        auto* o = engine::World::CreateObject(name, parent);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingLayer = layer;
        r->sortingOrder = order;
        return r;
    }
    // Keeps the list's order, so one vector comparison checks both which objects are drawn and in
    // what sequence.
    static std::vector<std::string> Names(const DrawList& l) {
        std::vector<std::string> out;
        for (auto& it : l.items) out.push_back(it.renderer->gameObject()->name);
        return out;
    }
};
}  // namespace

TEST_F(DrawListTest, BackToFrontByLayerThenOrderThenPreOrder) {
    auto* root = engine::World::CreateObject("root");
    Sprite("front", root, "Front", 0);
    auto* parent = Sprite("ground_b", root, "Ground", 2)->gameObject();
    Sprite("ground_b_child", parent, "Ground", 2);  // after its parent in the walk
    Sprite("ground_a", root, "Ground", -1);
    // The layer is compared before the order, so 50 here still lies behind everything in Ground,
    // and -100 in UI still lies in front.
    Sprite("back", root, "GroundBack", 50);
    Sprite("ground_c", root, "Ground", 2);  // equal order: walk order decides
    Sprite("ui", root, "UI", -100);
    DrawList l;
    engine::BuildDrawList(l);
    // Within Ground, ground_a comes first with -1. The three with order 2 keep their walk order:
    // parent, its child, then the later sibling.
    EXPECT_EQ(Names(l), (std::vector<std::string>{"back", "ground_a", "ground_b", "ground_b_child", "ground_c",
                                                  "front", "ui"}));
}

TEST_F(DrawListTest, SkipsWhatIsNotShown) {
    auto* root = engine::World::CreateObject("root");
    Sprite("shown", root, "Ground", 0);
    Sprite("inactive", root, "Ground", 0)->gameObject()->SetActive(false);
    auto* off_parent = engine::World::CreateObject("off_parent", root);
    // This object stays active itself; it is its parent being switched off that must hide it.
    Sprite("under_inactive", off_parent, "Ground", 0);
    off_parent->SetActive(false);
    Sprite("disabled", root, "Ground", 0)->SetEnabled(false);
    Sprite("hidden", root, "Ground", 0)->visible = false;
    // No frame runs between Destroy and the build, so the walk itself has to pass over the object.
    engine::World::Destroy(Sprite("destroyed", root, "Ground", 0)->gameObject());
    Sprite("other_layer", root, "Ground", 0)->gameObject()->layer = 5;
    engine::LogCapture log;
    Sprite("unknown_sprite", root, "Ground", 0, "no_such_sprite");
    auto* empty_text = engine::World::CreateObject("empty_text", root)->AddComponent<engine::TextMesh>();
    (void)empty_text;
    auto* text = engine::World::CreateObject("text", root)->AddComponent<engine::TextMesh>();
    text->text = "hello";
    auto* mask = engine::World::CreateObject("mask", root)->AddComponent<engine::SpriteMask>();
    mask->sprite = "mole_body";

    DrawList l;
    // The mask has every layer bit set except bit 5, which drops other_layer.
    engine::BuildDrawList(l, ~(1 << 5));
    EXPECT_EQ(Names(l), (std::vector<std::string>{"shown", "text"}));
    EXPECT_EQ(l.items[1].kind, DrawItem::Kind::Text);
    // A mask goes into its own list and not among the items, although it names a sprite too.
    ASSERT_EQ(l.masks.size(), 1u);
    EXPECT_EQ(l.masks[0].mask, mask);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no_such_sprite"));
    // Warned once, however often it is drawn.
    engine::BuildDrawList(l, -1);
    EXPECT_EQ(log.CountContaining("no_such_sprite"), 1);
    // The list is reused, so this also shows that a build replaces the former contents. With all
    // layer bits set, other_layer appears.
    EXPECT_EQ(Names(l), (std::vector<std::string>{"shown", "other_layer", "text"}));
}

// One walk for several cameras gives each the list a walk of its own would:
// its layers, its culling, its masks and the order within it.
TEST_F(DrawListTest, OneWalkForSeveralCamerasMatchesAWalkEach) {
    auto* root = engine::World::CreateObject("root");
    Sprite("near", root, "Ground", 1);
    Sprite("far", root, "Ground", 0)->gameObject()->SetLocalPosition({100, 0, 0});
    // The object's layer, which the camera mask tests, is separate from the sorting layer, which
    // decides depth.
    Sprite("ui", root, "UI", 0)->gameObject()->layer = 5;
    Sprite("masked", root, "Front", 0)->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    auto* text = engine::World::CreateObject("text", root)->AddComponent<engine::TextMesh>();
    text->text = "hi";
    text->gameObject()->layer = 5;
    engine::World::CreateObject("mask", root)->AddComponent<engine::SpriteMask>()->sprite = "mole_body";
    engine::Affine view;
    view.a = 10;
    view.d = -10;
    view.tx = 50;
    view.ty = 50;
    // The view maps x to 10 * x + 50 on a 100 by 100 target. An object at 0 lands in the middle at
    // 50, while "far" at 100 lands at 1050 and is culled.
    const engine::ViewCull cull{view, 100, 100};
    struct Case {
        int mask;
        const engine::ViewCull* cull;
    };
    // The cases mix layer masks with and without culling, so a result carried over from one
    // request to another would show up as a difference. A null cull means that nothing is culled.
    const Case cases[] = {{~(1 << 5), &cull}, {1 << 5, nullptr}, {-1, nullptr}, {-1, &cull}};
    DrawList lists[4];
    std::vector<engine::DrawRequest> requests;
    // Requests hold pointers to the lists and culls, so these must outlive the build and must not
    // move. The fixed array ensures that for the lists.
    for (size_t i = 0; i < 4; ++i) requests.push_back({&lists[i], cases[i].mask, cases[i].cull});
    engine::BuildDrawLists(requests);
    for (size_t i = 0; i < 4; ++i) {
        DrawList alone;
        engine::BuildDrawList(alone, cases[i].mask, cases[i].cull);
        EXPECT_EQ(Names(lists[i]), Names(alone)) << i;
        EXPECT_EQ(lists[i].masks.size(), alone.masks.size()) << i;
        EXPECT_EQ(lists[i].maskSets, alone.maskSets) << i;
        EXPECT_EQ(lists[i].anyMasked, alone.anyMasked) << i;
    }
    // Comparing the two walks would also pass if both were wrong in the same way, so some results
    // are pinned to known values.
    EXPECT_EQ(Names(lists[0]), (std::vector<std::string>{"near", "masked"}));
    EXPECT_EQ(Names(lists[1]), (std::vector<std::string>{"text", "ui"}));
    // near, far, masked, ui and text: without culling "far" is back, and the mask is not counted
    // as an item.
    EXPECT_EQ(lists[2].items.size(), 5u);
}

// A renderer's sprite entry is kept between frames and looked up again when
// the name changes in any way or the table is loaded anew.
TEST_F(DrawListTest, TheSpriteEntryFollowsTheNameAndTheTable) {
    auto* r = Sprite("s", engine::World::CreateObject("root"), "Ground", 0);
    // Asks the renderer again on each call, so every check sees the entry as it is after the
    // latest change.
    auto def = [&] { return r->sprite.def(); };
    const engine::SpriteDef* body = engine::Sprites::Find("mole_body");
    const engine::SpriteDef* sky = engine::Sprites::Find("sky");
    // The two entries must differ, or a stale one would go unnoticed below.
    ASSERT_TRUE(body && sky && body != sky);
    EXPECT_EQ(def(), body);
    engine::SpriteName other("sky");
    r->sprite = other;
    EXPECT_EQ(def(), sky);
    r->sprite = std::string("mole_body");
    EXPECT_EQ(def(), body);
    // Edit hands out the string itself, so the name changes without an assignment to the
    // SpriteName, and the entry must still follow.
    r->sprite.Edit() = "sky";  // as the content loader writes it
    EXPECT_EQ(def(), sky);
    r->sprite.clear();
    EXPECT_EQ(def(), nullptr);
    r->sprite = "sky";
    EXPECT_EQ(def(), sky);
    // A table loaded anew: the entry is looked up in it.
    engine::Sprites::Reset();
    // Reset dropped the table, and this lookup loads it again. From here on body and sky point
    // into the old table, so the checks compare with a new Find instead.
    ASSERT_NE(engine::Sprites::Find("sky"), nullptr);
    EXPECT_EQ(def(), engine::Sprites::Find("sky"));
    DrawList l;
    engine::BuildDrawList(l);
    ASSERT_EQ(l.items.size(), 1u);
    EXPECT_EQ(l.items[0].def, engine::Sprites::Find("sky"));
}

TEST_F(DrawListTest, RectanglePivotFlipsSizeAndColour) {
    // With the pivot at 0, 0 the box extends from the origin to its size. The colour is red 255,
    // green 128, blue 0 and alpha 128.
    Json table = Json::parse(R"({"box": {"size": [2, 1], "pivot": [0, 0], "color": "#ff800080"}})");
    std::vector<engine::SpriteDef> defs;
    ASSERT_EQ(engine::Sprites::Parse(table, defs, "test"), 1);
    // Load reads sprites.json from the content path, so the table is written to a directory of its
    // own. The path can be put back right after loading, because the entries stay in memory.
    std::filesystem::path dir = FreshDir("draw_pivot");
    std::ofstream(dir / "sprites.json") << table.dump();
    std::string old = engine::Application::contentPath();
    engine::Application::SetContentPath(dir.string());
    engine::Sprites::Load();
    engine::Application::SetContentPath(old);

    // A zero size means the sprite's own size. A flip negates the far corner and does not swap the
    // two, so x1 or y1 may be less than x0 or y0.
    struct Row {
        bool fx, fy;
        engine::Vec2 size;
        float x0, y0, x1, y1;
    } rows[] = {
        {false, false, {0, 0}, 0, 0, 2, 1},
        {true, false, {0, 0}, 0, 0, -2, 1},  // mirrored around the pivot
        {false, true, {0, 0}, 0, 0, 2, -1},
        {false, false, {4, 3}, 0, 0, 4, 3},  // the renderer's own size
    };
    for (const Row& row : rows) {
        // Removes the box of the previous row, so that the list holds exactly one item. The sprite
        // table is not affected.
        engine::World::Reset();
        auto* r = engine::World::CreateObject("box")->AddComponent<engine::SpriteRenderer>();
        r->sprite = "box";
        r->flipX = row.fx;
        r->flipY = row.fy;
        r->size = row.size;
        r->color = {0.5f, 1, 1, 0.5f};
        DrawList l;
        engine::BuildDrawList(l);
        ASSERT_EQ(l.items.size(), 1u);
        const DrawItem& it = l.items[0];
        EXPECT_FLOAT_EQ(it.x0, row.x0);
        EXPECT_FLOAT_EQ(it.y0, row.y0);
        EXPECT_FLOAT_EQ(it.x1, row.x1);
        EXPECT_FLOAT_EQ(it.y1, row.y1);
        // The renderer's colour multiplies the sprite's, channel by channel: red is 0.5 * 1, green
        // 1 * 128/255, and alpha 0.5 * 128/255, about 0.25.
        EXPECT_NEAR(it.color.r, 0.5f, 1e-6);
        EXPECT_NEAR(it.color.g, 128.0f / 255.0f, 1e-6);
        EXPECT_NEAR(it.color.a, 0.5f * 128.0f / 255.0f, 1e-6);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(DrawListTest, BadSpriteEntriesAreWarnedAboutAndSkipped) {
    // Each bad entry has a single fault, so each check is tested by itself. An unknown key, as in
    // "extra", rejects the whole entry and is not just ignored.
    Json table = Json::parse(R"({
        "good": {"size": [1, 2], "shape": "triangle", "color": "#00ff00", "label": "ok"},
        "not_object": 3,
        "no_size": {"shape": "rect"},
        "negative": {"size": [-1, 1]},
        "short_size": {"size": [1]},
        "bad_shape": {"size": [1, 1], "shape": "star"},
        "bad_color": {"size": [1, 1], "color": "#12345"},
        "bad_hex": {"size": [1, 1], "color": "#gg0000"},
        "bad_pivot": {"size": [1, 1], "pivot": "middle"},
        "extra": {"size": [1, 1], "colour": "#ffffff"}
    })");
    engine::LogCapture log;
    std::vector<engine::SpriteDef> defs;
    // The result is the number of entries accepted, and one bad entry does not stop the others
    // from being read.
    EXPECT_EQ(engine::Sprites::Parse(table, defs, "sprites.json"), 1);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].name, "good");
    EXPECT_EQ(defs[0].shape, engine::SpriteShape::Triangle);
    EXPECT_EQ(defs[0].label, "ok");
    // The quotes around the name tie the warning to exactly that entry.
    for (const char* bad : {"not_object", "no_size", "negative", "short_size", "bad_shape", "bad_color", "bad_hex",
                            "bad_pivot", "extra"})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("'") + bad + "'")) << bad;
    // A table that is not an object yields no entries.
    EXPECT_EQ(engine::Sprites::Parse(Json::array(), defs, "sprites.json"), 0);
}

// Every sprite a scene or template names is in the table, and the table loads cleanly.
TEST_F(DrawListTest, ContentSpritesAllExist) {
    // The capture must exist before count(): the fixture has reset the table, so that call loads
    // it, and the warnings would otherwise be missed.
    engine::LogCapture log;
    EXPECT_GT(engine::Sprites::count(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // Matches just the key "sprite" with a non-empty string value, so a cleared sprite is not
    // reported as missing. Group 1 is the name.
    std::regex sprite_field("\"sprite\"\\s*:\\s*\"([^\"]+)\"");
    // Collected rather than asserted one at a time, so that a failure lists every missing name
    // with its file, without repeats.
    std::set<std::string> missing;
    for (auto& e : std::filesystem::recursive_directory_iterator(engine::Application::contentPath())) {
        if (e.path().extension() != ".json" || e.path().filename() == "sprites.json") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), sprite_field), end; m != end; ++m)
            if (!engine::Sprites::Find((*m)[1])) missing.insert((*m)[1].str() + " (" + e.path().filename().string() + ")");
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The booted map scene draws its background and the mole: sky, soil, surface, mole, back to front.
TEST_F(DrawListTest, MapSceneDrawsSkySoilSurfaceAndMole) {
    std::string dir = FreshDir("draw_map");
    GameOptions opt;
    opt.data_dir = dir;
    // A fixed clock keeps the scene independent of the time at which the test runs.
    opt.clock = "2026-12-26T09:00:00";
    std::string err;
    ASSERT_TRUE(BootGame(opt, err)) << err;
    for (int i = 0; i < 3; ++i) engine::World::Frame(1.0f / 70.0f);
    DrawList l;
    engine::BuildDrawList(l);
    std::vector<std::string> sprites;
    // Items without a sprite renderer, such as text, have a null pointer here.
    for (auto& it : l.items)
        if (it.sprite) sprites.push_back(it.sprite->sprite);
    // In this order, whatever else the scene holds between them.
    std::vector<std::string> expect{"sky", "soil", "surface", "mole_body"};
    auto at = sprites.begin();
    for (const std::string& name : expect) {
        // Each search starts from the previous match, so a sprite that occurs only behind an
        // earlier one counts as missing.
        at = std::find(at, sprites.end(), name);
        ASSERT_NE(at, sprites.end()) << name << " missing or out of order: " << ::testing::PrintToString(sprites);
    }
    EXPECT_EQ(sprites.front(), "sky");
    // The game was given this directory for its data, so it is shut down before the directory is
    // deleted.
    ShutdownGame();
    std::filesystem::remove_all(dir);
}
