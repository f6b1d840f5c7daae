/*
 * Builds a pack from a temporary folder holding a real font, loads the bytes back from memory and
 * reads the font from it, then checks that a broken font makes the same build fail.
 */
#include "tests/engine/text/TextFixtures.hpp"
#include "tests/support/TempDir.hpp"

#include "engine/packs/AssetPack.hpp"
#include "engine/text/Font.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/PackBuilder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FontPack, HubpackPacksATtfThatLoadsBackAsAFont) {
    hub::test::TempDir temp;
    std::filesystem::create_directories(temp / "src");
    std::filesystem::copy_file(hub::test::kDejaVuPath, temp / "src" / "Label.ttf");
    hub::PackCatalog catalog;
    auto built = hub::PackBuilder::Build(temp / "src", "fonts.kbnd", "mainapp", hub::PackSettings::Read(temp / "src"), catalog);
    engine::AssetPack* pack = engine::AssetPack::LoadFromMemory(built.bytes, "fonts");
    ASSERT_NE(pack, nullptr);
    // The asset is asked for by its file name without the extension.
    auto* font = pack->LoadAsset<engine::Font>("Label");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Type(), engine::asset_types::Font);
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
    EXPECT_TRUE(font->HasCharacter(U'A'));
    pack->Unload(true);

    // A file that only looks like a font stops the build.
    hub::test::WriteFile(temp / "src" / "Broken.otf", "OTTO not really");
    // The arguments match the build that succeeded above and Label.ttf is still in the folder, so
    // the added file is the only reason to throw.
    EXPECT_THROW(hub::PackBuilder::Build(temp / "src", "fonts.kbnd", "mainapp", hub::PackSettings::Read(temp / "src"), catalog),
                 hub::BuildError);
}

}  // namespace
