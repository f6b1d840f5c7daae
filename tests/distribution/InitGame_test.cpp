/*
 * Runs the first-launch installation, which unpacks the archives shipped in the content folder
 * into the data folder and then stores the list and the version. Ship writes a release, RunInit
 * starts the step and pumps frames until an event arrives, and the tests compare files, settings
 * and log. The launch reports completion even when something failed, so success has to be read
 * from the stored list and version. These are held back after a failure, which makes the next
 * start try again.
 */
#include "distribution/Obfuscator.hpp"
#include "tests/distribution/UpdateFixture.hpp"
#include "tests/distribution/ZipWriter.hpp"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using hub::test::ReadFile;
using hub::test::WriteFile;
using hub::test::WriteZip;
using ::testing::ElementsAre;

class InitGameTest : public hub::test::UpdateFixture {
protected:
    fs::path Content() const { return engine::Application::Folders().content; }

    // A shipped release: the three hub archives, each with its own top folder, and the list.
    void Ship(const std::string& version) {
        // The entry marked true creates the top folder. It comes before the files inside it,
        // because extraction does not create missing folders.
        WriteZip(Content() / "lua.zip", {{"lua/", "", true}, {"lua/lua.kbnd", "lua " + version}});
        WriteZip(Content() / "mainapp.zip", {{"mainapp/", "", true}, {"mainapp/comm.kbnd", "comm " + version}});
        WriteZip(Content() / "mainappraw.zip", {{"mainappraw/", "", true}, {"mainappraw/bg.png", "png " + version}});
        WriteFile(Content() / "mainapp.txt", "mainapp/comm.kbnd|" + hub::Util::md5("comm " + version) + "\n");
    }
    // Events of an earlier run would end the wait at once, so they are cleared before the start.
    void RunInit() {
        events.clear();
        Controller().InitGame();
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 2000));
    }
};

TEST_F(InitGameTest, FirstStartInstallsTheShippedPacksAndRecordsTheVersion) {
    Ship("v1");
    RunInit();
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(ReadFile(Data() / "lua/lua.kbnd"), "lua v1");
    EXPECT_EQ(ReadFile(Data() / "mainapp/comm.kbnd"), "comm v1");
    EXPECT_EQ(ReadFile(Data() / "mainappraw/bg.png"), "png v1");
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), ReadFile(Content() / "mainapp.txt"));
    for (const char* archive : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) EXPECT_FALSE(fs::exists(Data() / archive));
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 1);
    // Reloading drops the values held in memory, so the second read shows what was really written.
    engine::StoredSettings::Reload();
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 1);  // saved
}

TEST_F(InitGameTest, TheSameVersionSkipsExtractionAndANewOneExtractsAgain) {
    Ship("v1");
    RunInit();
    // The archives change but the configured version does not. The decision rests on the version
    // alone, so the new content is ignored until resVersion is raised to 2 and differs from the
    // stored 1.
    Ship("v2");
    RunInit();
    EXPECT_EQ(ReadFile(Data() / "mainapp/comm.kbnd"), "comm v1");  // resVersion unchanged

    hub::AppConst::SetConfig(R"({"wrapVersion": 12, "resVersion": 2})");
    RunInit();
    EXPECT_EQ(ReadFile(Data() / "mainapp/comm.kbnd"), "comm v2");
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 2);
}

TEST_F(InitGameTest, IosRestoresScrambledArchivesAndDesktopSkipsTheWholeStep) {
    engine::Application::SetPlatform(engine::Platform::IOS);
    Ship("ios");
    const std::string suffix(hub::Obfuscator::Suffix());
    for (const char* archive : {"lua.zip", "mainapp.zip"}) {
        std::string error;
        ASSERT_TRUE(hub::Obfuscator::ScrambleFile(Content() / archive, Content() / (archive + suffix), error)) << error;
        // The plain archive is removed, so the install can only succeed by restoring the scrambled
        // one. The raw archive is left plain on purpose and must still be accepted.
        fs::remove(Content() / archive);
    }
    RunInit();
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(ReadFile(Data() / "lua/lua.kbnd"), "lua ios");
    EXPECT_EQ(ReadFile(Data() / "mainapp/comm.kbnd"), "comm ios");
    EXPECT_EQ(ReadFile(Data() / "mainappraw/bg.png"), "png ios");  // shipped plain
    EXPECT_TRUE(log.Contains("####CopyEncodedFile: "));

    // On desktop the event is expected straight after the call, with no frame pumped.
    engine::Application::SetPlatform(engine::Platform::Desktop);
    events.clear();
    Controller().InitGame();
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
}

TEST_F(InitGameTest, AnUnreadableShippedListDoesNotHangTheLaunch) {
    Ship("v1");
    fs::remove(Content() / "mainapp.txt");
    RunInit();
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_FALSE(fs::exists(Data() / "mainapp.txt"));
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 0);  // the next start tries again
}

TEST_F(InitGameTest, AShippedArchiveThatFailsToExtractIsNotRecordedAsInstalled) {
    Ship("v1");
    // One bad archive out of three is enough to hold back both the list and the version, even
    // though the other two can be extracted.
    WriteFile(Content() / "lua.zip", "not a zip archive");
    RunInit();
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));  // the launch goes on
    EXPECT_FALSE(fs::exists(Data() / "mainapp.txt"));
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the shipped lua.zip was not extracted"));

    // The config is the same as before, so this run extracts only because no version was stored
    // after the failure.
    Ship("v1");
    RunInit();
    EXPECT_EQ(ReadFile(Data() / "lua/lua.kbnd"), "lua v1");
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), ReadFile(Content() / "mainapp.txt"));
    EXPECT_EQ(engine::StoredSettings::GetInt("MiniVersion"), 1);
}

TEST_F(InitGameTest, ShippedSubAppsAreInstalledOnceWithProgress) {
    // The name broken has no files in the content folder. It must neither stop demo1 nor leave a
    // list behind.
    hub::AppConst::SetConfig(R"({"androidLocalPro": "demo1,broken"})");
    WriteZip(Content() / "demo1.zip", {{"demo1/", "", true}, {"demo1/game.kbnd", "game"}});
    WriteZip(Content() / "demo1raw.zip", {{"demo1raw/", "", true}, {"demo1raw/a.png", "png"}});
    WriteFile(Content() / "demo1.txt", "demo1/game.kbnd|x\n");
    events.clear();
    Controller().InitSubApp();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 2000));
    // One event closes the whole step, whatever the number of sub-apps.
    EXPECT_THAT(events, ElementsAre("complete:AllSubApp"));
    EXPECT_EQ(ReadFile(Data() / "demo1/game.kbnd"), "game");
    EXPECT_EQ(ReadFile(Data() / "demo1raw/a.png"), "png");
    EXPECT_EQ(ReadFile(Data() / "demo1.txt"), "demo1/game.kbnd|x\n");
    EXPECT_FALSE(fs::exists(Data() / "broken.txt"));
    // Two names with three files each, packs, raw files and list, make six parts. The three parts
    // of demo1 report 1/6, 2/6 and 3/6, and the absent sub-app adds no report.
    EXPECT_THAT(progress, ElementsAre(::testing::FloatEq(1.0f / 6), ::testing::FloatEq(2.0f / 6), ::testing::FloatEq(3.0f / 6)));
    EXPECT_TRUE(Controller().IsAppIsInstalled("demo1"));
}

TEST_F(InitGameTest, ABrokenShippedSubAppIsNotRecordedAndTheNextStartRetries) {
    hub::AppConst::SetConfig(R"({"androidLocalPro": "demo1"})");
    // Only the packs are damaged, while the raw archive and the list are fine. The list must still
    // not be copied, since it would mark demo1 as installed.
    WriteFile(Content() / "demo1.zip", "not a zip archive");
    WriteZip(Content() / "demo1raw.zip", {{"demo1raw/", "", true}, {"demo1raw/a.png", "png"}});
    WriteFile(Content() / "demo1.txt", "demo1/game.kbnd|x\n");
    events.clear();
    Controller().InitSubApp();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 2000));
    EXPECT_THAT(events, ElementsAre("complete:AllSubApp"));
    EXPECT_FALSE(fs::exists(Data() / "demo1.txt"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the shipped sub-app demo1 was not installed"));

    // Replacing the one bad archive is enough, because the missing list leaves demo1 open for
    // another attempt.
    WriteZip(Content() / "demo1.zip", {{"demo1/", "", true}, {"demo1/game.kbnd", "game"}});
    events.clear();
    Controller().InitSubApp();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 2000));
    EXPECT_EQ(ReadFile(Data() / "demo1/game.kbnd"), "game");
    EXPECT_TRUE(Controller().IsAppIsInstalled("demo1"));
}

}  // namespace
