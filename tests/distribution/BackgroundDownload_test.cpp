/*
 * Drives background installs of sub-apps through the controller and judges them by the callbacks,
 * the requests the server counted and the files left on disk. Start hands over a list, and
 * RunUntil then runs frames until a condition holds. Background callbacks land in bgEvents and
 * bgProgress, while the foreground ones go to the fixture's events and progress, so a test can
 * tell which side reported. The server's faults slow or break a transfer so that a test can act in
 * the middle of it.
 */
#include "tests/distribution/SubAppFixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using hub::AppBackgroundDownload;
using hub::test::Fault;
using ::testing::ElementsAre;

class BackgroundDownloadTest : public hub::test::SubAppFixture {
protected:
    // The callbacks capture this fixture, so they are assigned again on each call and point at the
    // vectors of the running test. Calling it twice is harmless, since each assignment replaces
    // the one before and nothing is reported double.
    AppBackgroundDownload& Background() {
        auto& background = *AppBackgroundDownload::Instance();
        background.OnBGDComplete = [this](const std::string& app) { bgEvents.push_back("complete:" + app); };
        background.OnBGDFail = [this](const std::string& app) { bgEvents.push_back("fail:" + app); };
        background.OnBGDProgress = [this](float p) { bgProgress.push_back(p); };
        return background;
    }
    // The versions run parallel to the ids, so each sub-app asks for version 12. Recorded events
    // are not cleared here; a test that starts a second list clears them itself.
    void Start(const std::vector<std::string>& ids, int kinds) {
        Controller();  // hands the servers to the background downloader
        Background();
        const std::vector<std::string> versions(ids.size(), "12");
        Controller().BGDDownloadSonApp(ids, versions, kinds, "", "");
    }
    bool Idle() { return Background().getNowDownloadingApp().empty(); }

    std::vector<std::string> bgEvents;
    std::vector<float> bgProgress;
};

// Both bits together give each sub-app two steps, the packs archive and then the raw archive, and
// both must succeed before it counts as installed.
constexpr int kPacksAndRaw = AppBackgroundDownload::ABFile | AppBackgroundDownload::RawFile;

TEST_F(BackgroundDownloadTest, AListIsInstalledInOrderAndTheSameListTwiceStartsOnce) {
    Start({"game", "puzzle"}, kPacksAndRaw);
    EXPECT_EQ(Background().getNowDownloadingApp(), "game");
    Start({"game", "puzzle"}, kPacksAndRaw);  // the same ids in the same order: nothing changes
    // Two events alone do not show that the downloader has let go of the last sub-app, so the wait
    // also asks for Idle.
    ASSERT_TRUE(RunUntil([&] { return bgEvents.size() == 2 && Idle(); }));
    EXPECT_THAT(bgEvents, ElementsAre("complete:game", "complete:puzzle"));
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 1u);
    EXPECT_EQ(server->CountFor(Archive("puzzle.zip")), 1u);
    ExpectInstalled("game");
    ExpectInstalled("puzzle");
    EXPECT_TRUE(log.Contains("All Download, nothing to download"));
    // The probe asks for the file list, not the zip meta.
    EXPECT_EQ(server->CountFor(Archive("game.zip.txt")), 1u);
    EXPECT_EQ(server->CountFor(Archive("game.txt")), 2u);

    // The reversed order makes this a different list, so it is not dropped as a repeat. Both
    // sub-apps are installed by now, and the downloader is idle again before a single frame has
    // run.
    bgEvents.clear();
    Start({"puzzle", "game"}, kPacksAndRaw);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(log.Contains("nothing to download"));
}

TEST_F(BackgroundDownloadTest, TwoStepsReportInTheirRangesAndOneStepFillsTheWholeRange) {
    Start({"game"}, kPacksAndRaw);
    ASSERT_TRUE(RunUntil([&] { return !bgEvents.empty(); }));
    ASSERT_THAT(bgEvents, ElementsAre("complete:game"));
    // Splits the reports where the second step begins. Packs report from 0 to 0.4 and raw files
    // from 0.5 to 0.9, so the first value of at least 0.5 belongs to the raw step. The small
    // tolerance in the checks absorbs float rounding at the upper ends.
    const auto firstRaw = std::find_if(bgProgress.begin(), bgProgress.end(), [](float p) { return p >= 0.5f; });
    EXPECT_TRUE(std::all_of(bgProgress.begin(), firstRaw, [](float p) { return p >= 0.0f && p <= 0.4f + 1e-5f; }));
    // The closing 1.0 lies outside the raw range, so it is left out here and checked by itself.
    EXPECT_TRUE(std::all_of(firstRaw, bgProgress.end() - 1, [](float p) { return p >= 0.5f && p <= 0.9f + 1e-5f; }))
        << ::testing::PrintToString(bgProgress);
    EXPECT_FLOAT_EQ(bgProgress.back(), 1.0f);
    // Each step's transfer ends at four fifths of its range and its extraction takes the rest.
    EXPECT_THAT(bgProgress, ::testing::IsSupersetOf({::testing::FloatNear(0.32f, 1e-5f), ::testing::FloatNear(0.4f, 1e-5f),
                                                     ::testing::FloatNear(0.82f, 1e-5f), ::testing::FloatNear(0.9f, 1e-5f)}));

    // An installed sub-app would leave nothing to download, so it has to go before the second run.
    // The vectors only grow, so they are emptied as well.
    Controller().DeleteApp("game");
    bgEvents.clear();
    bgProgress.clear();
    Start({"game"}, AppBackgroundDownload::ABFile);
    ASSERT_TRUE(RunUntil([&] { return !bgEvents.empty(); }));
    ASSERT_THAT(bgEvents, ElementsAre("complete:game"));
    // A single kind owns the whole range, so its transfer ends at 4/5 of 1.0, which is 0.8. With
    // two kinds the same rule gave 0.4 * 4/5 = 0.32 and 0.5 + 0.32 = 0.82.
    EXPECT_THAT(bgProgress, ::testing::Contains(::testing::FloatNear(0.8f, 1e-5f)));
    EXPECT_TRUE(std::all_of(bgProgress.begin(), bgProgress.end(), [](float p) { return p >= 0.0f && p <= 1.0f; }));
}

TEST_F(BackgroundDownloadTest, AMissingRawArchiveFailsTheInstallAndStopsTheList) {
    // Only the raw archive goes missing, so the packs of game can still be fetched and the failure
    // comes from the other kind.
    fs::remove(Tree() / "gameraw.zip");
    Start({"game", "puzzle"}, kPacksAndRaw);
    ASSERT_TRUE(RunUntil([&] { return !bgEvents.empty(); }));
    EXPECT_THAT(bgEvents, ElementsAre("fail:game"));
    EXPECT_TRUE(Idle());
    // A failure drops the rest of the list instead of skipping to the next sub-app, which is why
    // puzzle.zip is never requested.
    EXPECT_TRUE(Background().getDownloadSubappList().empty());
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    EXPECT_EQ(server->CountFor(Archive("puzzle.zip")), 0u);
    EXPECT_THAT(SentEvents(), ElementsAre("download_start"));  // a failed transfer sends nothing more
}

TEST_F(BackgroundDownloadTest, AnArchiveThatFailsToExtractIsAFailedInstall) {
    // The meta file carries the true digest and size of the junk, 3000 bytes, so the transfer
    // itself has nothing to object to and the failure comes from the extraction. That is what adds
    // download_fail to the sent events.
    const std::string junk(3000, 'j');
    hub::test::WriteFile(Tree() / "game.zip", junk);
    hub::test::WriteFile(Tree() / "game.zip.txt", hub::Util::md5(junk) + "|" + std::to_string(junk.size()));
    Start({"game"}, kPacksAndRaw);
    ASSERT_TRUE(RunUntil([&] { return !bgEvents.empty(); }));
    EXPECT_THAT(bgEvents, ElementsAre("fail:game"));
    EXPECT_THAT(SentEvents(), ElementsAre("download_start", "download_fail"));
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    EXPECT_TRUE(Idle());
}

TEST_F(BackgroundDownloadTest, AForegroundRequestJoinsTheRunningDownloadOfItsSubApp) {
    // The limited rate keeps game.zip in transfer long enough for the foreground request to arrive
    // while it runs.
    server->SetFault("*/game.zip", Fault{.bytesPerSecond = 2 * 1024 * 1024});
    Start({"game", "puzzle"}, kPacksAndRaw);
    // Joining needs a transfer that is already under way, so the test waits until the server has
    // seen the request.
    ASSERT_TRUE(RunUntil([&] { return server->CountFor(Archive("game.zip")) == 1; }));
    events.clear();
    progress.clear();
    Controller().DownloadSonApp("game", 12);
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    // A few more frames give a second foreground callback the chance to show up before the exact
    // match.
    Frames(3);
    EXPECT_THAT(events, ElementsAre("complete:game"));
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 1u);  // one transfer
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    ExpectInstalled("game");
    // The list goes on with the next sub-app, which is not the joined request's.
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ExpectInstalled("puzzle");
    // The completion of puzzle is reported to the background callbacks alone, so the foreground
    // list still holds one entry.
    EXPECT_THAT(events, ElementsAre("complete:game"));
}

TEST_F(BackgroundDownloadTest, AFailedJoinedDownloadBecomesAForegroundInstall) {
    // The first request breaks off after 100000 bytes, which takes about a tenth of a second at
    // this rate, and the foreground request joins within that time. With times at 1 the next
    // request is served normally.
    server->SetFault("*/game.zip", Fault{.bytesPerSecond = 1024 * 1024, .closeAfter = 100000, .times = 1});
    Start({"game"}, kPacksAndRaw);
    ASSERT_TRUE(RunUntil([&] { return server->CountFor(Archive("game.zip")) == 1; }));
    events.clear();
    Controller().DownloadSonApp("game", 12);
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 2u);  // the foreground continued what the background left
    // The failure of the joined download is not passed on to the foreground caller, who only hears
    // of the final success.
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
}

TEST_F(BackgroundDownloadTest, CancellingStopsTheListWithoutACallback) {
    server->SetFault("*/game.zip", Fault{.bytesPerSecond = 512 * 1024});
    Start({"game", "puzzle"}, kPacksAndRaw);
    ASSERT_TRUE(RunUntil([&] { return server->CountFor(Archive("game.zip")) == 1; }));
    Controller().BGDCancelDownload();
    EXPECT_TRUE(Idle());
    // Cancelling is immediate, so these frames are there to catch a late callback or an install
    // that finishes anyway.
    Frames(30);
    EXPECT_TRUE(bgEvents.empty());
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
}

}  // namespace
