/*
 * Drives sub-app installs, updates and deletes through the controller against a loopback server
 * and checks disk, events, analytics and requests. An install reads a meta with digest and size,
 * fetches the archive, extracts it, does the same for the raw archive and needs the file list as
 * well. Tests disturb one of these steps by editing the server tree or setting a server fault, run
 * the install to its reported end and often repeat it with the disturbance removed. The server's
 * request log adds up over a test unless cleared, so some counts cover two installs.
 */
#include "distribution/ZipMeta.hpp"
#include "tests/distribution/SubAppFixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace {

namespace fs = std::filesystem;
using hub::test::Fault;
using hub::test::ReadFile;
using hub::test::WriteFile;
using ::testing::ElementsAre;

// Adds nothing to the fixture; the separate name gives these tests their own suite.
class SubAppTest : public hub::test::SubAppFixture {};

TEST_F(SubAppTest, AnInstallFromNothingThenADeleteKeepsOnlyTheList) {
    ASSERT_FALSE(Controller().IsAppIsInstalled("game"));
    Install("game");
    ASSERT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    EXPECT_THAT(SentEvents(), ElementsAre("download_start", "download_completed"));
    EXPECT_TRUE(LastEventParameters().contains("download_time"));
    // The first event names the server that the download came from, while the last one, checked
    // above, carries the time taken.
    EXPECT_EQ(device->GetJournal().Calls("sendEventByMap").front()["args"][1]["value"]["download_from"], server->BaseUrl() + "/");
    // Progress stays in range and ends at 1; the main archive's transfer ends at 0.82 and its
    // extraction then takes the step to 0.9, before the raw step starts again at 0.5.
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](float p) { return p >= 0.0f && p <= 1.0f; }));
    const auto transferEnd = std::find_if(progress.begin(), progress.end(), [](float p) { return std::abs(p - 0.82f) < 1e-5f; });
    ASSERT_NE(transferEnd, progress.end());
    // The raw step falls back to 0.5, so the first value below 0.6 marks its start. In a run of
    // 0.82, 0.86, 0.9, 0.5 the range holds the first three values, and 0.9 must be among them.
    const auto rawStart = std::find_if(transferEnd, progress.end(), [](float p) { return p < 0.6f; });
    EXPECT_THAT(std::vector<float>(transferEnd, rawStart), ::testing::Contains(::testing::FloatNear(0.9f, 1e-5f)));

    // The id is given in capitals on purpose: the delete has to find the lower-case folders.
    Controller().DeleteApp("GAME");
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    // The list outlives the delete, so its presence alone cannot mean installed; the check above
    // it shows that the folder is needed too.
    EXPECT_TRUE(fs::exists(Data() / "game.txt"));
    EXPECT_FALSE(fs::exists(Data() / "game"));
    EXPECT_FALSE(fs::exists(Data() / "gameraw"));

    // Only the list or only the folder is not an install.
    fs::create_directories(Data() / "puzzle");
    EXPECT_FALSE(Controller().IsAppIsInstalled("puzzle"));
}

TEST_F(SubAppTest, AnUpdateWithMoreThanThirtyChangesInstallsTheArchives) {
    // A list that names 31 files the data folder lacks.
    std::string list;
    // 31 is the first count above thirty. The lines have the form path|digest, and "x" can match
    // no real MD5.
    for (int i = 0; i < 31; ++i) list += "game/extra" + std::to_string(i) + ".kbnd|x\n";
    const std::string real = ReadFile(Tree() / "game.txt");
    WriteFile(Tree() / "game.txt", list);
    events.clear();
    Controller().UpdateGame("game", 12);
    // The probe asks for the meta once; the install asks again once the update has the list.
    ASSERT_TRUE(RunUntil([&] { return server->CountFor(Archive("game.zip.txt")) == 2; }));
    // The swap has to wait for the second meta request. Done earlier, the update could read the
    // real list and miss the 31 changes; left undone, the install would end with a list of files
    // that do not exist.
    WriteFile(Tree() / "game.txt", real);
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    EXPECT_THAT(events, ElementsAre("complete:game"));
    // One archive request shows that the changes were not fetched file by file.
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 1u);
    ExpectInstalled("game");
}

TEST_F(SubAppTest, TheServerSuffixGoesOnTheMetaAndTheArchiveAddresses) {
    UseDevice(ServerListFor({server->BaseUrl() + "/"}, "/", "v=1"));
    Install("game");
    ASSERT_THAT(events, ElementsAre("complete:game"));
    std::vector<std::string> targets;
    for (const auto& r : server->Requests()) targets.push_back(r.target);
    // A superset is enough, because the log also holds the request for the file list, checked
    // separately below.
    EXPECT_THAT(targets, ::testing::IsSupersetOf({Archive("game.zip.txt?v=1"), Archive("game.zip?v=1"),
                                                  Archive("gameraw.zip.txt?v=1"), Archive("gameraw.zip?v=1")}));
    // The list's address gets a further "ran" parameter after the suffix. Its value is not known
    // here, so only the beginning is compared.
    EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [](const std::string& t) { return t.starts_with(Archive("game.txt?v=1&ran=")); }));
}

TEST_F(SubAppTest, AMetaWithThreeFieldsIsIgnoredAndTheArchiveStillInstalls) {
    // A third field makes the meta unusable, so the install goes on without a size or digest to
    // check the main archive against.
    WriteFile(Tree() / "game.zip.txt", ReadFile(Tree() / "game.zip.txt") + "|extra");
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    EXPECT_EQ(Controller()._totalSize, static_cast<std::int32_t>(fs::file_size(Tree() / "gameraw.zip")));  // the raw meta was usable
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "is unusable (not two fields)"));
}

TEST_F(SubAppTest, ADamagedArchiveIsDeletedAndNotInstalledAndTheNextAttemptFetchesItAgain) {
    const std::string good = ReadFile(Tree() / "game.zip");
    std::string bad = good;
    // XOR with a nonzero value always changes the byte. The size still agrees with the untouched
    // meta, so only the digest can reveal the damage.
    bad[bad.size() / 2] ^= 0x5A;  // same size, other MD5
    WriteFile(Tree() / "game.zip", bad);
    Install("game");
    EXPECT_THAT(events, ElementsAre("fail:game"));
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    // The damaged file has its full length, so it must go for the next attempt to start from
    // nothing instead of continuing it.
    EXPECT_FALSE(fs::exists(Data() / "game.zip"));
    EXPECT_FALSE(fs::exists(Data() / "game.txt"));
    EXPECT_THAT(SentEvents(), ElementsAre("download_start", "download_fail"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "does not match its meta"));

    WriteFile(Tree() / "game.zip", good);
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
}

TEST_F(SubAppTest, AnArchiveThatFailsToExtractIsNotInstalledEvenOverAnOldInstall) {
    Install("game");
    ASSERT_THAT(events, ElementsAre("complete:game"));
    // A new release whose archive matches its meta but is no zip archive.
    const std::string junk(5000, 'j');
    WriteFile(Tree() / "game.zip", junk);
    // The meta is made to fit the junk, so the digest check passes and the failure comes from the
    // extraction.
    WriteFile(Tree() / "game.zip.txt", hub::Util::md5(junk) + "|" + std::to_string(junk.size()));
    Install("game");
    EXPECT_THAT(events, ElementsAre("fail:game"));
    // The first install had succeeded, so this shows that a failed reinstall takes the installed
    // state away instead of leaving the old one in force.
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    EXPECT_FALSE(fs::exists(Data() / "game.zip"));  // the next attempt fetches it again
    EXPECT_EQ(SentEvents().back(), "download_fail");
    EXPECT_EQ(server->CountFor(Archive("gameraw.zip")), 1u);  // the raw step never ran the second time
}

TEST_F(SubAppTest, ADroppedDownloadResumesWithOnlyTheMissingRange) {
    const auto size = fs::file_size(Tree() / "game.zip");
    // A connection reset can discard bytes that were sent but not yet read, so the kept size is
    // only bounded by half the archive. The exact value is taken from disk.
    server->SetFault("*/game.zip", Fault{.closeAfter = size / 2, .reset = true});
    Install("game");
    ASSERT_THAT(events, ElementsAre("fail:game"));
    const auto kept = fs::file_size(Data() / "game.zip");
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, size / 2);

    server->ClearFaults();
    // Clearing the log leaves the second attempt's requests alone in it, so the single fetch found
    // below must be the resumed one.
    server->ClearLog();
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    const auto fetches = RequestsFor(Archive("game.zip"));
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].Header("Range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_F(SubAppTest, AServerThatIgnoresTheRangeGetsTheWholeFileWrittenAfresh) {
    const auto size = fs::file_size(Tree() / "game.zip");
    server->SetFault("*/game.zip", Fault{.closeAfter = size / 3});
    Install("game");
    ASSERT_THAT(events, ElementsAre("fail:game"));
    ASSERT_TRUE(fs::exists(Data() / "game.zip"));

    server->ClearFaults();
    // The server now answers a range request with the whole file. Appended to the third already on
    // disk, that would give four thirds of the archive and a wrong digest, so the client has to
    // start the file again.
    server->SetFault("*/game.zip", Fault{.ignoreRange = true});
    server->ClearLog();
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    const auto fetches = RequestsFor(Archive("game.zip"));
    ASSERT_EQ(fetches.size(), 1u);
    // The header must be there, or the test would pass without ever having tried to resume.
    EXPECT_TRUE(fetches[0].Header("Range").has_value());
}

TEST_F(SubAppTest, AStalledTransferEndsByTheStallTimeOutAndKeepsItsBytes) {
    // Half a second keeps the test short. The stall comes at 100000 bytes, well inside an archive
    // of about 400 KiB.
    Controller().downloadSettings.stallTimeoutSeconds = 0.5;
    server->SetFault("*/game.zip", Fault{.stallAfter = 100000});
    Install("game");
    EXPECT_THAT(events, ElementsAre("fail:game"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no bytes for"));
    EXPECT_EQ(fs::file_size(Data() / "game.zip"), 100000u);  // for the next attempt to continue
}

TEST_F(SubAppTest, TooLittleFreeSpaceFailsBeforeAnyByteIsWritten) {
    std::string asked;
    // Replaces the free space query with one that reports 1000 bytes and records which folder it
    // was asked about.
    Controller().downloadSettings.freeSpace = [&asked](const std::string& folder) {
        asked = folder;
        return std::uint64_t{1000};
    };
    Install("game");
    EXPECT_THAT(events, ElementsAre("fail:game"));
    EXPECT_EQ(asked, Data().string());
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 0u);
    EXPECT_FALSE(fs::exists(Data() / "game.zip"));
    const auto size = fs::file_size(Tree() / "game.zip");
    // The space demanded is twice the archive's size: an archive of 410000 bytes needs 820000.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "needs " + std::to_string(2 * size) + " bytes, 1000 bytes free"));
}

TEST_F(SubAppTest, AnArchiveAlreadyOnDiskThatMatchesItsMetaIsNotFetchedAgain) {
    // With a complete archive in place the meta alone decides: size and digest agree, so the
    // install goes straight on to the extraction.
    fs::copy_file(Tree() / "game.zip", Data() / "game.zip");
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    EXPECT_EQ(server->CountFor(Archive("game.zip")), 0u);
    EXPECT_TRUE(log.Contains("Download...和本地相同:"));
    ExpectInstalled("game");
}

TEST_F(SubAppTest, AnUnreachableFileListFailsAndLeavesTheSubAppUninstalled) {
    // The archives are still on the server, so this failure comes from the list alone.
    fs::remove(Tree() / "game.txt");
    Install("game");
    EXPECT_THAT(events, ElementsAre("fail:game"));
    EXPECT_EQ(SentEvents().back(), "download_fail");
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    EXPECT_FALSE(fs::exists(Data() / "game.txt"));
}

TEST_F(SubAppTest, WithUpdatesOffBothInstallsFailOnTheNextFrameWithoutARequest) {
    hub::AppConst::UpdateMode = false;
    events.clear();
    Controller().DownloadSonApp("game", 12);
    // The failure is not reported from inside the call but on a later frame, so a caller never
    // gets its callback before the call returns.
    EXPECT_TRUE(events.empty());
    Frames(2);
    EXPECT_THAT(events, ElementsAre("fail:game"));

    std::vector<std::string> failed;
    auto& background = *hub::AppBackgroundDownload::Instance();
    // Background installs report through their own callback, not through the events list used
    // above.
    background.OnBGDFail = [&](const std::string& app) { failed.push_back(app); };
    // The two vectors run in parallel: the version at an index belongs to the id at the same
    // index.
    const std::vector<std::string> ids{"puzzle"}, versions{"12"};
    Controller().BGDDownloadSonApp(ids, versions, hub::AppBackgroundDownload::ABFile, "", "");
    Frames(2);
    EXPECT_THAT(failed, ElementsAre("puzzle"));
    EXPECT_TRUE(background.getNowDownloadingApp().empty());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(SubAppTest, DownloadAFileFetchesAListPathBelowTheVersionRoot) {
    Install("game");
    ASSERT_THAT(events, ElementsAre("complete:game"));
    std::vector<std::string> outcome;
    // The second argument is the path below the version root on the server, the third the target
    // below the data folder. The two may differ, as here.
    Controller().DownloadAFile("game", "gameraw/levels.json", "extra/levels.json", {}, [&] { outcome.push_back("done"); },
                               [&] { outcome.push_back("fail"); }, false);
    ASSERT_TRUE(RunUntil([&] { return !outcome.empty(); }));
    EXPECT_THAT(outcome, ElementsAre("done"));
    EXPECT_EQ(ReadFile(Data() / "extra/levels.json"), ReadFile(Tree() / "gameraw/levels.json"));
    EXPECT_EQ(server->CountFor(Archive("gameraw/levels.json")), 1u);
    // The trailing underscore marks the temporary name, which must be gone once the file is in
    // place.
    EXPECT_FALSE(fs::exists(Data() / "extra/levels.json_"));

    outcome.clear();
    // A path without a slash calls neither callback, so waiting for it alone would run into the
    // time limit. The missing file requested next supplies the one outcome that ends the wait.
    Controller().DownloadAFile("game", "single", "x", {}, [&] { outcome.push_back("done"); }, [&] { outcome.push_back("fail"); }, false);
    Controller().DownloadAFile("game", "gameraw/missing.json", "y", {}, [&] { outcome.push_back("done"); },
                               [&] { outcome.push_back("fail"); }, false);
    ASSERT_TRUE(RunUntil([&] { return !outcome.empty(); }));
    EXPECT_THAT(outcome, ElementsAre("fail"));  // one part: nothing happens; a missing file fails
    EXPECT_FALSE(fs::exists(Data() / "y"));

    // A zip file is checked against its meta and moved into place as well.
    const fs::path pack = Tree() / "game/game_main.kbnd";
    // The check reads a meta next to the file, under its name plus ".txt", so the test writes one
    // for this pack.
    WriteFile(pack.string() + ".txt", hub::Util::md5(ReadFile(pack)) + "|" + std::to_string(fs::file_size(pack)));
    outcome.clear();
    Controller().DownloadAFile("game", "game/game_main.kbnd", "copies/main.kbnd", {}, [&] { outcome.push_back("done"); },
                               [&] { outcome.push_back("fail"); }, true);
    ASSERT_TRUE(RunUntil([&] { return !outcome.empty(); }));
    EXPECT_THAT(outcome, ElementsAre("done"));
    EXPECT_EQ(hub::Util::md5(ReadFile(Data() / "copies/main.kbnd")), hub::Util::md5(ReadFile(pack)));
    EXPECT_FALSE(fs::exists(Data() / "copies/main.kbnd_"));
    // The request for the meta shows that the final argument, true here, really turned the check
    // on.
    EXPECT_EQ(server->CountFor(Archive("game/game_main.kbnd.txt")), 1u);
}

// One input for the meta parser; the size is compared only when the text is usable.
struct MetaCase {
    const char* text;
    bool usable;
    std::uint64_t size;
};

TEST(ZipMetaTest, OnlyADigestAndADecimalSizeMakeAUsableMeta) {
    // The digest must be 32 hexadecimal digits, so 16 digits or a "G" are refused. Blanks around
    // either field are dropped, while a sign, a unit or a third field spoils the whole text.
    const MetaCase cases[] = {
        {"0123456789abcdef0123456789ABCDEF|1234", true, 1234},
        {"  0123456789abcdef0123456789ABCDEF | 77 \n", true, 77},
        {"0123456789abcdef0123456789ABCDEF|12|x", false, 0},
        {"0123456789abcdef0123456789ABCDEF", false, 0},
        {"0123456789abcdef0123456789ABCDEF|12kB", false, 0},
        {"0123456789abcdef0123456789ABCDEF|-1", false, 0},
        {"0123456789abcdef|12", false, 0},
        {"0123456789abcdef0123456789ABCDEG|12", false, 0},
    };
    for (const auto& c : cases) {
        const auto meta = hub::ZipMeta::Parse(c.text);
        ASSERT_EQ(meta.has_value(), c.usable) << c.text;
        if (!meta) continue;
        EXPECT_EQ(meta->Size(), c.size) << c.text;
        // The inputs mix upper and lower case, so this also checks that the digest is stored in
        // lower case.
        EXPECT_EQ(meta->Md5(), "0123456789abcdef0123456789abcdef") << c.text;
    }
}

// Runs against the demo content instead of the release built by the base fixture. Replacing the
// server drops the base fixture's one, so the device must be given the new address afterwards.
class DemoReleaseTest : public hub::test::SubAppFixture {
protected:
    DemoReleaseTest() {
        // The demo tree is of wrap version 1, while the base fixture's release uses 12.
        hub::AppConst::SetConfig(R"({"wrapVersion": 1, "resVersion": 1})");
        server = std::make_unique<hub::test::ContentServer>(fs::path(HUB_DEMO_CONTENT) / "server");
        UseDevice(ServerListFor({server->BaseUrl() + "/"}));
    }
};

TEST_F(DemoReleaseTest, TheSecondMiniGameIsNotShippedAndInstallsFromTheServerTree) {
    const fs::path content = fs::path(HUB_DEMO_CONTENT) / "android" / "content";
    // Neither an archive nor a mention in the shipped configuration may exist, otherwise the
    // install below would not prove that the files came from the server.
    EXPECT_FALSE(fs::exists(content / "demo2.zip"));
    EXPECT_EQ(ReadFile(content / "config.json").find("demo2"), std::string::npos);
    events.clear();
    // Install() asks for version 12, so its steps are written out here with version 1.
    Controller().DownloadSonApp("demo2", 1);
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    Frames(3);
    EXPECT_THAT(events, ElementsAre("complete:demo2"));
    EXPECT_TRUE(Controller().IsAppIsInstalled("demo2"));
    // One file from each part of an install: the pack folder, the Lua bundle and the raw files.
    for (const char* file : {"demo2/demo2_main.kbnd", "demo2/demo2", "lua/lua_demo2.kbnd", "demo2raw/stars.json"}) {
        EXPECT_TRUE(fs::is_regular_file(Data() / file)) << file;
    }
}

}  // namespace
