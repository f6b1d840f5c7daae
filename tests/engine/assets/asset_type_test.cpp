/*
 * Tests asset kinds as named values and the registry that decides which names parse. The registry
 * is reached through static functions and shared by the whole program, so the checks for unknown
 * kinds must come before the registration of "font". Comparing and switching work on the value
 * alone and need no registration.
 */
#include "engine/assets/AssetTypeRegistry.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::AssetType;
using engine::AssetTypeRegistry;

constexpr AssetType kFont{"font"};

TEST(AssetTypes, OnlyKindsThatAModuleRegisteredParse) {
    // This program links the asset module alone: the kinds of render and packs are unknown.
    EXPECT_FALSE(AssetTypeRegistry::Find("texture"));
    EXPECT_FALSE(engine::ParseAssetType("text"));
    EXPECT_FALSE(AssetTypeRegistry::Find("font"));

    ASSERT_TRUE(AssetTypeRegistry::Register({kFont}));
    auto found = engine::ParseAssetType("font");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, kFont);
    EXPECT_EQ(engine::ToString(*found), "font");
    // Names match by exact case, and the empty name is never a kind.
    EXPECT_FALSE(AssetTypeRegistry::Find("Font"));
    EXPECT_FALSE(AssetTypeRegistry::Find(""));

    // Registering a kind again is harmless and keeps one entry.
    EXPECT_TRUE(AssetTypeRegistry::Register({kFont}));
    auto all = AssetTypeRegistry::All();
    EXPECT_EQ(std::count(all.begin(), all.end(), kFont), 1);
}

TEST(AssetTypes, KindsCompareByNameAndSwitchByKey) {
    constexpr AssetType clip{"clip"};
    EXPECT_EQ(AssetType("clip"), clip);
    EXPECT_NE(clip, kFont);
    EXPECT_NE(AssetType(), clip);
    // Case labels must be compile-time constants, so the kinds used here are constexpr. Two kinds
    // with the same key would not compile in one switch.
    auto pick = [](AssetType type) {
        switch (type) {
            case kFont: return 1;
            case clip: return 2;
            default: return 0;
        }
    };
    EXPECT_EQ(pick(AssetType("font")), 1);
    EXPECT_EQ(pick(AssetType("clip")), 2);
    // An unregistered name still makes a valid value, which falls to the default branch.
    EXPECT_EQ(pick(AssetType("mesh")), 0);
}

}  // namespace
