/*
 * Pins the text form of floats: up to seven significant digits, no trailing zeros, and an exponent
 * for 1E+07 and 1E-05.
 */
#include <gtest/gtest.h>

#include "engine/Number.h"

TEST(NumberText, FloatsAsPercentG7) {
    EXPECT_EQ(engine::num::FormatFloat(12.5f), "12.5");
    EXPECT_EQ(engine::num::FormatFloat(0.00001f), "1E-05");
    EXPECT_EQ(engine::num::FormatFloat(10000000.0f), "1E+07");
    EXPECT_EQ(engine::num::FormatFloat(-3.25f), "-3.25");
    EXPECT_EQ(engine::num::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(engine::num::FormatFloat(1234567.0f), "1234567");
}
