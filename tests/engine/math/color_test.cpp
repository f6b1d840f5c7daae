/*
 * Checks conversion between float colours and byte colours, blending in both forms, and tinting.
 * The conversion tests fix the rounding and clamping rules, and the byte blends further down
 * expect the same rules in their results. Expected values are written out by hand, apart from the
 * round trip, which compares each byte colour with itself.
 */
#include "MathTestSupport.hpp"

#include "engine/math/Color.hpp"
#include "engine/math/Color32.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(MathColor, ToBytesRoundsToTheNearestStepAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float channel;
        int byte;
    } cases[] = {
        {0.0f, 0},     {1.0f, 255},   {0.5f, 128},    {0.498f, 127}, {0.2f, 51},
        {1.0f / 255.0f, 1}, {0.4f / 255.0f, 0}, {0.6f / 255.0f, 1}, {-0.2f, 0}, {1.7f, 255}, {nan, 0},
    };
    for (const auto& c : cases) {
        const Color32 bytes = Color32::FromColor(Color(c.channel, c.channel, c.channel, c.channel));
        EXPECT_EQ(bytes.r, c.byte) << "channel " << c.channel;
        EXPECT_EQ(bytes.a, c.byte) << "channel " << c.channel;
    }
    EXPECT_EQ(Color32::FromColor(Color(1.0f, 0.5f, 0.0f, 0.25f)), Color32(255, 128, 0, 64));
}

TEST(MathColor, EveryByteSurvivesTheTripThroughFloat) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        // Green runs backwards and alpha at half speed, so mixing either up with another channel
        // would show.
        const Color32 original(byte, static_cast<std::uint8_t>(255 - value), byte,
                               static_cast<std::uint8_t>(value / 2));
        ASSERT_EQ(Color32::FromColor(original.ToColor()), original) << "value " << value;
    }
    EXPECT_EQ(Color32(51, 102, 255, 0).ToColor(), Color(0.2f, 0.4f, 1.0f, 0.0f));
}

TEST(MathColor, LerpBlendsChannelsAndClampsT) {
    const Color from(0, 0.2f, 1, 1);
    const Color to(1, 0.6f, 0, 0);
    // Green goes from 0.2 to 0.6, so a quarter of the way is 0.2 + 0.25 * 0.4 = 0.3.
    EXPECT_EQ(Color::Lerp(from, to, 0.25f), Color(0.25f, 0.3f, 0.75f, 0.75f));
    EXPECT_EQ(Color::Lerp(from, to, 3.0f), to);
    // Float channels may leave the range 0 to 1; nothing is clamped before the conversion to
    // bytes.
    EXPECT_EQ(Color::LerpUnclamped(from, to, 2.0f), Color(2, 1.0f, -1, -1));

    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(128, 128, 128, 128));
    EXPECT_EQ(Color32::Lerp(Color32(200, 10, 0, 255), Color32(100, 20, 0, 255), 0.5f), Color32(150, 15, 0, 255));
    EXPECT_EQ(Color32::Lerp(Color32(10, 10, 10, 10), Color32(20, 20, 20, 20), -1.0f), Color32(10, 10, 10, 10));
    // Unclamped blending past the ends saturates instead of wrapping round (t is read at run time
    // so that the compiler cannot fold the conversion).
    volatile float far = 3.0f;
    // Red would be 100 + 3 * 100 = 400 and becomes 255, where wrapping would give 144. Blue would
    // be 50 - 150 = -100 and becomes 0.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(100, 200, 50, 9), Color32(200, 250, 0, 0), far), Color32(255, 255, 0, 0));
}

TEST(MathColor, TintsMultiplyChannelByChannel) {
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.2f, 0.5f));
    EXPECT_EQ(Color::white.WithAlpha(0.3f), Color(1, 1, 1, 0.3f));
    // Checked with a tolerance because float rounding may leave the result slightly off 1.
    EXPECT_NEAR(Color::white.Grayscale(), 1.0f, 1e-6f);
    EXPECT_EQ(Color(Vector4(0.1f, 0.2f, 0.3f, 0.4f)).ToVector4(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
}

}  // namespace
}  // namespace engine
