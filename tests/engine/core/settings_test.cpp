/*
 * Checks that stored settings come back from their file and that a seeded random generator repeats
 * itself. Reload replaces what is in memory with what the file holds, so a value survives it only
 * after Save. The random test needs no player and therefore uses no fixture.
 */
#include "engine/core/Random.hpp"
#include "engine/core/StoredSettings.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <filesystem>

namespace {

using engine::StoredSettings;

class SettingsTest : public hub::test::PlayerFixture {};

TEST_F(SettingsTest, ValuesSurviveASaveAndReload) {
    StoredSettings::SetInt("MiniVersion", 7);
    StoredSettings::SetFloat("volume", 0.25f);
    StoredSettings::SetString("name", "Åsa 小");
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("MiniVersion"), 7);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(StoredSettings::GetString("name"), "Åsa 小");
    // A key read as another type gives the default.
    EXPECT_EQ(StoredSettings::GetInt("name", -1), -1);
    EXPECT_FALSE(std::filesystem::exists(StoredSettings::FilePath() + ".tmp"));

    StoredSettings::DeleteKey("name");
    EXPECT_FALSE(StoredSettings::HasKey("name"));
}

TEST_F(SettingsTest, UnsavedChangesAreLostAndADamagedFileStartsEmpty) {
    StoredSettings::SetInt("a", 1);
    StoredSettings::Reload();
    EXPECT_FALSE(StoredSettings::HasKey("a"));

    // The JSON breaks off inside a key and cannot be parsed. Loading then starts with no settings
    // and logs a warning, so GetInt falls back to the given 5.
    hub::test::WriteFile(StoredSettings::FilePath(), "{\"a\": {\"type\": \"int\", \"val");
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("a", 5), 5);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "damaged"));
}

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsRepeat) {
    engine::Random::InitState(42);
    std::vector<int> first;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound: Range(0, 3) gives 0, 1 or 2, so 2 is the
        // highest value to wait for. The float range below is allowed to reach both ends.
        int v = engine::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
        sawMax |= v == 2;
        if (i < 10) first.push_back(v);
        float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);

    engine::Random::InitState(42);
    for (int expected : first) {
        EXPECT_EQ(engine::Random::Range(0, 3), expected);
        // The result is unused, but the replay has to make the same calls in the same order as the
        // recording loop, or later integers could come from a different point in the sequence.
        engine::Random::Range(-1.0f, 1.0f);
    }
}

}  // namespace
