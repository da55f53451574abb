// Numbers beyond a float's range read as infinity or zero, as far out as the
// text goes, so callers that want finite numbers refuse them all alike.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Number.h"

namespace {

TEST(NumberRange, OverflowAndUnderflowBeyondAnyDouble) {
    struct Row {
        const char* text;
        float value;
    } rows[] = {
        {"1e39", INFINITY},         {"1e400", INFINITY},       {"-1e400", -INFINITY},
        {"1e99999999999", INFINITY}, {"123456e395", INFINITY}, {"0.001e404", INFINITY},
        {"1e-50", 0.0f},            {"1e-400", 0.0f},          {"-1e-400", -0.0f},
        {"1000e-403", 0.0f},        {"0.0000001e-330", 0.0f},  {"3e38", 3e38f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        float v = 1.0f;
        ASSERT_TRUE(engine::num::ParseFloat(row.text, v));
        EXPECT_EQ(v, row.value);
        EXPECT_EQ(std::signbit(v), std::signbit(row.value));
    }
}

}  // namespace
