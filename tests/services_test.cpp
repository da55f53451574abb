// The cloud copy is checked before the local save is replaced.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/Nimbrel.h"
#include "engine/Log.h"
#include "services/GPGS.h"

class ServicesTest : public GameTest {};

TEST_F(ServicesTest, ABrokenOrEmptyCloudCopyLeavesTheLocalSave) {
    Boot();
    Data::SetString("MARKER", "keep");
    Data::Flush();
    engine::LogCapture log;
    for (const char* doc : {"", "not json", "{}", "{\"entries\": []}", "{\"entries\": [{\"key\": 1}]}"}) {
        GPGS::ApplyCloudAndReload(doc);
        EXPECT_EQ(Data::GetString("MARKER", ""), "keep") << doc;
    }
    EXPECT_GE(log.CountContaining("cloud copy not applied"), 5);
    // A copy from a newer build is refused with a notice.
    EXPECT_FALSE(GPGS::OnRead(true, "{\"entries\": [{\"key\": \"BUILD_VERSION\", \"value\": \"99\"}]}"));
    EXPECT_EQ(Data::GetString("MARKER", ""), "keep");
    // A good copy replaces the store.
    ASSERT_TRUE(GPGS::OnRead(true, "{\"entries\": [{\"key\": \"OTHER\", \"value\": \"x\"}]}"));
    EXPECT_EQ(Data::GetString("MARKER", "gone"), "gone");
    EXPECT_EQ(Data::GetString("OTHER", ""), "x");
}
