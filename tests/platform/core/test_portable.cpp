// The stand-ins for library pieces an older standard library lacks give what the
// library gives, tried here where both exist.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "platform/core/portable.h"

using namespace sf;

TEST(Portable, ShortestFixedWithoutToCharsWritesTheSameText) {
    // Amounts of the kind the game writes (advert rewards): whole, halves, tenths that
    // no binary fraction holds exactly, tiny, negative.
    const double values[] = {0.0, 1.0, 10.0, 2.5, 0.1, 0.3, 100.25, -3.75, 1e-7, 123456.789, 1.0 / 3.0, 9007199254740992.0};
    for (double v : values) {
        SCOPED_TRACE(v);
        const std::string text = portable::detail::ShortestFixedByPrintf(v);
        EXPECT_EQ(text, portable::ShortestFixed(v));
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
        EXPECT_EQ(text.find('e'), std::string::npos);
    }
}
