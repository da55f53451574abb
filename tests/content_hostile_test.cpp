// Content that loops, nests without end or holds numbers no field can take:
// load errors naming the files, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/TextMeasure.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

// Points the engine at a scratch content folder, fills it with broken JSON and checks through
// LogCapture that each load reports an error while the test process carries on. The content path,
// the sprite table and the font table outlive a single test, so SetUp saves the old path and
// TearDown restores it and resets both tables. A LogCapture has to exist before the load it
// watches. The tests that create objects also reset the world after each row, so nothing passes
// from one row to the next.
class ContentHostile : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameForTests();
        old_ = engine::Application::contentPath();
        dir_ = FreshDir("content_hostile");
        engine::Application::SetContentPath(dir_);
        engine::Content::Install();
    }
    void TearDown() override {
        // The path goes back first, so whatever the resets below may load comes from the old
        // folder; the scratch folder is deleted last, when the path no longer points at it.
        engine::Application::SetContentPath(old_);
        engine::Sprites::Reset();
        engine::TextMeasure::Reset();
        ResetGameForTests();
        fs::remove_all(dir_);
    }
    // Creates the parent folders first, since an ofstream does not make them. An existing file is
    // overwritten, and the stream closes with the statement, so the text is complete before a
    // load.
    void Write(const std::string& relative, const std::string& text) {
        fs::path p = fs::path(dir_) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string dir_, old_;
};

TEST_F(ContentHostile, TemplateCyclesAndDeepNestingAreLoadErrors) {
    // The cycles take three shapes: a child that names its own file, two files that name each
    // other, and a root object that is its own template with no child in between.
    Write("resources/Prefab/self.json", R"({"name": "self", "children": [{"template": "Prefab/self"}]})");
    Write("resources/Prefab/ping.json", R"({"name": "ping", "children": [{"template": "Prefab/pong"}]})");
    Write("resources/Prefab/pong.json", R"({"name": "pong", "children": [{"template": "Prefab/ping"}]})");
    Write("resources/Prefab/loop.json", R"({"template": "Prefab/loop"})");
    // Openings and closings match in number around an innermost {}, so the JSON is well formed and
    // only its depth can be at fault. Two levels would give an object in an object, each with one
    // child, ending in {}.
    std::string deep;
    const int levels = 20000;
    for (int i = 0; i < levels; ++i) deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < levels; ++i) deep += "]}";
    Write("scenes/deep.json", R"({"objects": [)" + deep + "]}");

    // The deep scene's message names the file and the path down to the cut.
    std::string path = "n";
    // Starting from one name, 99 more make 100 names joined by 99 slashes, which matches the limit
    // of 100 levels in the expected message. A change of that limit has to change this loop as
    // well.
    for (int i = 1; i < 100; ++i) path += "/n";
    struct Row {
        const char* what;
        // Held as a function so that the load runs inside the loop, after the row's LogCapture has
        // been created.
        std::function<void()> load;
        std::string message;
    } rows[] = {
        {"a template that includes itself", [] { engine::Content::Instantiate("Prefab/self", nullptr); },
         "resources/Prefab/self.json: self: template includes itself: resources/Prefab/self.json -> "
         "resources/Prefab/self.json"},
        {"two templates that include each other", [] { engine::Content::Instantiate("Prefab/ping", nullptr); },
         "template includes itself: resources/Prefab/ping.json -> resources/Prefab/pong.json -> "
         "resources/Prefab/ping.json"},
        {"a template that is itself", [] { engine::Content::Instantiate("Prefab/loop", nullptr); },
         "resources/Prefab/loop.json -> resources/Prefab/loop.json"},
        {"a scene nested 20,000 deep", [] { engine::World::LoadScene("deep", false); },
         "scenes/deep.json: " + path + ": objects nested deeper than 100 levels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::LogCapture log;
        row.load();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.message));
        engine::World::Reset();
    }
}

// Each number is valid JSON but too large for its field. A float ends near 3.4e38, so 1e300 and
// -1e39 do not fit. 4294967296 is 2^32 and would become 0, a valid layer, if cut to 32 bits, so
// the range has to be checked on the full value. 10000000000 is above the largest 32-bit integer.
TEST_F(ContentHostile, NumbersThatNoFieldCanTakeAreLoadErrors) {
    struct Row {
        const char* json;
        std::string message;
    } rows[] = {
        {R"({"name": "o", "position": [1e300, 0, 0]})", "resources/Prefab/num.json: o: bad position"},
        {R"({"name": "o", "rotation": -1e39})", "resources/Prefab/num.json: o: bad rotation"},
        {R"({"name": "o", "layer": 4294967296})", "resources/Prefab/num.json: o: layer must be 0..31"},
        {R"({"name": "o", "components": [{"type": "SpriteRenderer", "size": [1, 1e300]}]})",
         "resources/Prefab/num.json: o: bad value for field 'size' of SpriteRenderer"},
        {R"({"name": "o", "components": [{"type": "SpriteRenderer", "sortingOrder": 10000000000}]})",
         "resources/Prefab/num.json: o: bad value for field 'sortingOrder' of SpriteRenderer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        engine::LogCapture log;
        // The JSON is passed in already parsed; the path is there for the message, and no file is
        // written under it.
        engine::Object* o = engine::Content::Instantiate(nlohmann::json::parse(row.json), nullptr,
                                                         "resources/Prefab/num.json");
        // A bad field is reported, yet the object still comes back. The pointer is used below, so
        // a null has to end the test here.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.message));
        // Matters most for the first row, where narrowing 1e300 to a float without a check could
        // give infinity.
        EXPECT_TRUE(std::isfinite(o->localPosition().x));
        engine::World::Reset();
    }
}

TEST_F(ContentHostile, BrokenSpriteTableAndMissingFontSettingsAreLoadErrors) {
    struct Row {
        const char* what;
        const char* sprites;  // null: no file
        std::string message;
    } rows[] = {
        {"cut", R"({"sky": {"size": [1, )", "content: sprites.json: (file): JSON error"},
        {"wrong-typed", R"([{"sky": {"size": [1, 1]}}])", "content: sprites.json: not a JSON object of sprites"},
        {"missing", nullptr, "content: sprites.json: (file): missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Removing a file that is not there is no error for fs::remove, so the first row passes
        // through here too. The "missing" row depends on this line, as the row before it left a
        // file behind.
        fs::remove(fs::path(dir_) / "sprites.json");
        if (row.sprites) Write("sprites.json", row.sprites);
        // Without the reset, count() could answer from the table of an earlier row. The file is
        // read on demand, so the error appears during count(), inside the capture below.
        engine::Sprites::Reset();
        engine::LogCapture log;
        EXPECT_EQ(engine::Sprites::count(), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.message));
    }
    engine::LogCapture log;
    // This test never writes settings/fonts.json, so the first request for the fonts finds no file
    // and the count stays 0.
    EXPECT_EQ(engine::TextMeasure::FontCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "content: settings/fonts.json: (file): missing"));
}

}  // namespace
