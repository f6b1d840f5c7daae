/*
 * Checks the hub's art pack from two sides. The first test unzips the demo content's archive into
 * a temporary folder and reads the pack in this process, picture by picture; the second runs the
 * player executable on a Lua script and judges it only by its exit status and one printed line.
 */
#include "distribution/ZipUtility.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/render/Texture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

class HubArtTest : public PlayerFixture {};

// The hub's art pack as the hub builds its menu from it: every picture at its size, the sound.
TEST_F(HubArtTest, TheShippedHubHoldsThePackWithEveryPictureAtItsSize) {
    const std::filesystem::path content = std::filesystem::path(HUB_DEMO_CONTENT) / "android/content";
    const std::filesystem::path installed = temp / "installed";
    // The pack is loaded from a file on disk, so the archive has to be unpacked before anything
    // else.
    ASSERT_TRUE(ZipUtility::UnzipFile((content / "mainapp.zip").string(), installed.string()));
    auto* pack = engine::AssetPack::LoadFromFile(installed / "mainapp" / "mainapp_hubart.kbnd");
    ASSERT_NE(pack, nullptr);
    struct Picture {
        const char* name;
        int width, height;
    };
    for (const Picture& picture : {Picture{"hub_bg", 1280, 720}, Picture{"icon_demo1", 256, 256},
                                   Picture{"icon_demo2", 256, 256}, Picture{"card", 320, 360},
                                   Picture{"download_badge", 96, 96}}) {
        auto* texture = pack->LoadAsset<engine::Texture>(picture.name);
        // A missing picture ends the test because the next lines read through the pointer; a wrong
        // size only records a failure, so the remaining pictures are still checked.
        ASSERT_NE(texture, nullptr) << picture.name;
        EXPECT_EQ(texture->Width(), picture.width) << picture.name;
        EXPECT_EQ(texture->Height(), picture.height) << picture.name;
    }
    EXPECT_NE(pack->LoadAsset<engine::AudioAsset>("sfx_tap"), nullptr);
    pack->Unload(true);
}

TEST(HubArtInstallTest, ThePlayerInstallsThePackWithTheHubAndLoadsIt) {
    TempDir temp;
    // The child gets data, cache and app folders of its own under the temporary folder, so nothing
    // installed by an earlier run can help it.
    const ChildResult result = RunChild({HUBSHELL_EXE, "exec", std::string(GAMES_FIXTURES) + "/hubart_load.lua",
                                         "--no-main", "--strict", "--data", (temp / "data").string(),
                                         "--cache", (temp / "cache").string(), "--app-data", (temp / "app").string()});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubart: loaded"));
}

}  // namespace
}  // namespace hub::test
