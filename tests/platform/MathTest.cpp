/*
 * Checks ContrastRatio against known figures for five colour pairs, to within 0.01, and checks
 * that swapping the two colours gives the same ratio, so callers may pass them in either order.
 */
#include <gtest/gtest.h>
#include "platform/Math.hpp"

TEST(ContrastRatioTest, MatchesTheKnownFiguresAndIsSymmetric) {
    struct Case {
        Color a, b;
        float ratio;
    };
    const Case cases[] = {
        {Color::Black(), Color::White(), 21.0f},
        {Color::White(), Color::White(), 1.0f},
        {Color::Red(), Color::Black(), 5.25f},
        {Color::Green(), Color::White(), 1.37f},
        {{0.5f, 0.5f, 0.5f, 1}, Color::White(), 3.98f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01f);
        EXPECT_FLOAT_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}
