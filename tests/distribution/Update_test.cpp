/*
 * Runs whole updates through the controller and checks the reported events, the requests the
 * server saw and the files installed. A run probes a server with the small .zip.txt file, fetches
 * the list of paths and hashes, and then fetches the files that differ or are missing. UpdateTest
 * uses one live server and the production tree, while ProbeTest builds its own server lists to
 * test how a server is chosen and how addresses are formed. Several tests run an update twice,
 * since a failed run must leave the old list in place for the next one to repair.
 */
#include "tests/distribution/UpdateFixture.hpp"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using hub::AppUpdateAndDownloader;
using hub::test::Fault;
using hub::test::ReadFile;
using hub::test::ServerTree;
using hub::test::WriteFile;
using ::testing::ElementsAre;

class UpdateTest : public hub::test::UpdateFixture {
protected:
    // The slash is added because paths are appended directly to the server address.
    UpdateTest() { UseDevice(ServerListFor({server->BaseUrl() + "/"})); }

    ServerTree tree{VersionRoot(), "mainapp"};

    // The installed tree equals the server's, and the local list is the server's list.
    void ExpectInstalled(const ServerTree& from, const std::string& app) {
        // Checks the files the server lists and nothing more: a local file the server no longer
        // has goes unnoticed here.
        for (const auto& [path, content] : from.Files()) EXPECT_EQ(ReadFile(Data() / path), content) << path;
        EXPECT_EQ(ReadFile(Data() / (app + ".txt")), from.ListText());
    }
    std::size_t FileRequests() const {
        std::size_t count = 0;
        // The probe and the list both contain ".txt" in their paths, so what remains are content
        // files and archives.
        for (const auto& r : server->Requests()) count += r.path.find(".txt") == std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(UpdateTest, AFirstUpdateFetchesEveryFileAndASecondFindsNothing) {
    tree.Put("mainapp/comm.kbnd", "comm");
    tree.Put("lua/lua.kbnd", "scripts");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(Controller().startUpdate);
    EXPECT_THAT(device->GetJournal().CallNames(), ::testing::Contains("sendEventByMap"));

    // The list's write time is kept to show that a run which finds nothing does not rewrite the
    // list.
    const auto listTime = fs::last_write_time(Data() / "mainapp.txt");
    server->ClearLog();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("noupdate"));
    EXPECT_EQ(FileRequests(), 0u);
    EXPECT_EQ(fs::last_write_time(Data() / "mainapp.txt"), listTime);
}

TEST_F(UpdateTest, OnlyChangedAddedAndMissingFilesAreFetched) {
    tree.Put("mainapp/a.kbnd", "a1");
    tree.Put("mainapp/b.kbnd", "b1");
    tree.Put("mainapp/c.kbnd", "c1");
    RunUpdate("mainapp");

    tree.Put("mainapp/a.kbnd", "a2");        // changed
    tree.Remove("mainapp/b.kbnd");           // deleted on the server
    tree.Put("mainapp/d.kbnd", "d1");        // added
    // The hash of c is the same in both lists, so comparing lists alone would miss it. The update
    // also has to notice that the file is gone.
    fs::remove(Data() / "mainapp/c.kbnd");   // lost locally, same hash
    server->ClearLog();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    std::vector<std::string> fetched;
    for (const auto& r : server->Requests()) fetched.push_back(r.path);
    // Compared without order, since several downloads can be running at once. Deleted b must not
    // be requested.
    EXPECT_THAT(fetched, ::testing::UnorderedElementsAre(
                             "/android/production/12/mainapp.zip.txt", "/android/production/12/mainapp.txt",
                             "/android/production/12/mainapp/a.kbnd", "/android/production/12/mainapp/c.kbnd",
                             "/android/production/12/mainapp/d.kbnd"));
    ExpectInstalled(tree, "mainapp");
    // Every file address carries its hash as the cache-busting value.
    for (const auto& r : server->Requests()) {
        if (r.path.ends_with("/a.kbnd")) {
            EXPECT_TRUE(r.target.ends_with("?ran=" + hub::Util::md5("a2"))) << r.target;
        }
    }
}

TEST_F(UpdateTest, WithUpdatesOffItCompletesNextFrameWithoutAnyRequest) {
    hub::AppConst::UpdateMode = false;
    // Calls UpdateGame directly, because RunUpdate would pump frames and hide that nothing is
    // reported before the call returns.
    Controller().UpdateGame("mainapp", -1);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(server->Requests().size(), 0u);
}

TEST_F(UpdateTest, ASubAppWithMoreThanThirtyChangesHandsOverAndMainappNever) {
    ServerTree sub{VersionRoot(), "demo1"};
    for (int i = 0; i < 30; ++i) sub.Put("demo1/f" + std::to_string(i), "x");
    RunUpdate("demo1", 12);
    EXPECT_THAT(events, ElementsAre("complete:demo1"));  // 30 files: fetched one by one
    ExpectInstalled(sub, "demo1");

    // 30 files get new content and f30 is added, which makes 31 changes, one over the limit that
    // the first run just met.
    for (int i = 0; i < 31; ++i) sub.Put("demo1/f" + std::to_string(i), "y");
    server->ClearLog();
    RunUpdate("demo1", 12);
    // Handed to the whole-archive install, which fails here: this tree has no archives.
    EXPECT_THAT(events, ElementsAre("fail:demo1"));
    std::vector<std::string> fetched;
    for (const auto& r : server->Requests()) {
        if (r.path.find(".txt") == std::string::npos) fetched.push_back(r.path);
    }
    // One request for the archive replaces 31 single ones.
    EXPECT_THAT(fetched, ElementsAre("/android/production/12/demo1.zip"));

    // 40 changes are over the same limit, yet mainapp is still fetched file by file.
    for (int i = 0; i < 40; ++i) tree.Put("mainapp/f" + std::to_string(i), "z");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
}

// One row of the fault table; the name becomes the suffix of the generated test.
struct FileFault {
    const char* name;
    Fault fault;
};

class UpdateFaultTest : public UpdateTest, public ::testing::WithParamInterface<FileFault> {};

TEST_P(UpdateFaultTest, FailedFileMovesNothingNextUpdateRepairs) {
    tree.Put("mainapp/a.kbnd", std::string(200000, 'a'));
    tree.Put("mainapp/b.kbnd", std::string(200000, 'b'));
    RunUpdate("mainapp");
    tree.Put("mainapp/a.kbnd", std::string(200000, 'A'));
    tree.Put("mainapp/b.kbnd", std::string(200000, 'B'));
    const auto oldList = ReadFile(Data() / "mainapp.txt");
    // Only b fails. The new a may arrive in full, but it must not be put in place without b, or
    // the installed files would mix two versions.
    server->SetFault("*/b.kbnd", GetParam().fault);

    RunUpdate("mainapp");
    // For mainapp a failure is followed by "complete", so code that waits for completion still
    // goes on, with the old files.
    EXPECT_THAT(events, ElementsAre("fail:mainapp", "complete:mainapp"));
    EXPECT_EQ(ReadFile(Data() / "mainapp/a.kbnd"), std::string(200000, 'a'));  // nothing moved into place
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), oldList);

    server->ClearFaults();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
}

// Both files are 200000 bytes long, so closing after 1000 or 100000 bytes cuts b short.
INSTANTIATE_TEST_SUITE_P(Faults, UpdateFaultTest,
                         ::testing::Values(FileFault{"ServerError", Fault{.status = 500}},
                                           FileFault{"Truncated", Fault{.closeAfter = 1000}},
                                           FileFault{"DroppedConnection", Fault{.closeAfter = 100000, .reset = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, ADamagedFileIsCaughtByItsDigest) {
    tree.Put("mainapp/a.kbnd", "good");
    // The server now sends "good!" while the list holds the hash of "good". The transfer itself
    // succeeds, so only the digest can reveal the damage.
    tree.Corrupt("mainapp/a.kbnd");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("fail:mainapp", "complete:mainapp"));
    EXPECT_FALSE(fs::exists(Data() / "mainapp/a.kbnd"));
    // This was a first install, so there is no older list to keep and none may appear.
    EXPECT_FALSE(fs::exists(Data() / "mainapp.txt"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "MD5 mismatch"));

    tree.Put("mainapp/a.kbnd", "good");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
}

TEST_F(UpdateTest, AnUnreachableListFailsThenCompletes) {
    // The pattern matches the list but not mainapp.zip.txt, so the probe succeeds and the failure
    // falls on the list.
    server->SetFault("*/mainapp.txt", Fault{.status = 404});
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("fail:mainapp", "complete:mainapp"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "AppUpdateAndDownload>> 更新失败:"));
}

TEST_F(UpdateTest, ListPathsThatLeaveTheDataFolderAreRefused) {
    tree.Put("mainapp/ok.kbnd", "ok");
    // Written after Put, which would overwrite the hand-made list. From the data folder
    // "../escape.txt" points into its parent, where the check below looks.
    WriteFile(VersionRoot() / "mainapp.txt", tree.ListText() + "../escape.txt|" + hub::Util::md5("x") + "\n");
    RunUpdate("mainapp");
    // A refused line is skipped and logged, and it does not fail the rest of the update.
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_FALSE(fs::exists(Data().parent_path() / "escape.txt"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "refused a path outside the data folder"));
}

TEST_F(UpdateTest, NamesThatAreNotPlainAddressTextAreFetchedAsTheyAreNamed) {
    // Sent unescaped, "#" would cut the address off, "?" would start the query and "%" would begin
    // an escape. The last name holds multi-byte UTF-8.
    const std::vector<std::string> names = {"mainapp/two words.kbnd", "mainapp/sharp#1.kbnd", "mainapp/why?.kbnd",
                                            "mainapp/100%.kbnd", "mainapp/\xC3\xA9t\xC3\xA9 \xE6\xB0\xB4.png"};
    for (const auto& name : names) tree.Put(name, "content of " + name);
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
    // The server records the decoded path, so it can be compared with the plain name; target keeps
    // the address as it was sent.
    for (const auto& name : names) EXPECT_EQ(server->CountFor("/android/production/12/" + name), 1u) << name;
    // The probe, the list and every file went out as valid addresses, query kept apart.
    for (const auto& r : server->Requests()) {
        EXPECT_EQ(r.target.find_first_of(" #"), std::string::npos) << r.target;
        // List and file addresses have a single "?" in front of the ran value and the probe has
        // none. The "?" in why?.kbnd must therefore have been escaped.
        EXPECT_EQ(std::count(r.target.begin(), r.target.end(), '?'), r.path.ends_with(".zip.txt") ? 0 : 1) << r.target;
    }
}

TEST_F(UpdateTest, AnOpaqueHashWithBlanksStaysOneCacheBustingValue) {
    WriteFile(VersionRoot() / "mainapp/a.kbnd", "a");
    // The blanks around the hash are trimmed and those inside are escaped, giving
    // build%207%20%26%20more%232. The value is no MD5, and the file still installs, so it is not
    // checked as a digest.
    WriteFile(VersionRoot() / "mainapp.txt", "mainapp/a.kbnd| build 7 & more#2 \n");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(ReadFile(Data() / "mainapp/a.kbnd"), "a");
    const auto requests = server->Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& r) {
        return r.target == "/android/production/12/mainapp/a.kbnd?ran=build%207%20%26%20more%232";
    }));
}

TEST_F(UpdateTest, APathListedTwiceIsFetchedOnceAndTheLaterLineWins) {
    tree.Put("mainapp/a.kbnd", "new a");
    tree.Put("mainapp/b.kbnd", "b");
    // The first line carries a stale hash. If it won, the digest check would reject "new a" and
    // the update would fail.
    const std::string list = "mainapp/a.kbnd|" + hub::Util::md5("old a") + "\n" + tree.ListText();
    WriteFile(VersionRoot() / "mainapp.txt", list);
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(server->CountFor("/android/production/12/mainapp/a.kbnd"), 1u);
    EXPECT_EQ(ReadFile(Data() / "mainapp/a.kbnd"), "new a");
    // The local list is kept exactly as served, duplicate line included. The next run must
    // therefore resolve duplicates in the same way, or it would see a change each time.
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), list);

    server->ClearLog();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("noupdate"));
}

TEST_F(UpdateTest, AFileThatCannotBeMovedIntoPlaceFailsTheUpdateAndTheNextOneTriesAgain) {
    tree.Put("mainapp/a.kbnd", "a1");
    tree.Put("mainapp/b.kbnd", "b1");
    RunUpdate("mainapp");
    const auto oldList = ReadFile(Data() / "mainapp.txt");
    tree.Put("mainapp/a.kbnd", "a2");
    tree.Put("mainapp/b.kbnd", "b2");
    // A folder with something in it now stands where b goes.
    fs::remove(Data() / "mainapp/b.kbnd");
    // A file cannot be renamed over a folder that has something in it, so the download succeeds
    // and only the move into place fails.
    WriteFile(Data() / "mainapp/b.kbnd/keep.txt", "keep");

    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("fail:mainapp", "complete:mainapp"));
    // With the old list still in place, both files still count as changed for the next run.
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), oldList);
    EXPECT_EQ(ReadFile(Data() / "mainapp/b.kbnd/keep.txt"), "keep");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot move"));
    // The last reported event must be the failure, even though "complete" is signalled after
    // "fail".
    EXPECT_NE(device->GetJournal().Calls("sendEventByMap").back().dump().find("update_fail"), std::string::npos);

    fs::remove_all(Data() / "mainapp/b.kbnd");
    server->ClearLog();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    ExpectInstalled(tree, "mainapp");
}

class ProbeTest : public hub::test::UpdateFixture {
protected:
    // This tree sits in the test folder, which is used with DebugMode on. Tests with DebugMode off
    // build a production tree of their own.
    ServerTree tree{serverRoot / "android" / "test" / "12", "mainapp"};
};

TEST_F(ProbeTest, ADeadFirstServerGetsThreeAttemptsThenTheSecondIsChosenAndToasted) {
    hub::AppConst::DebugMode = true;
    tree.Put("mainapp/a.kbnd", "a");
    const std::string dead = "http://127.0.0.1:1/";
    const std::string live = server->BaseUrl() + "/";
    // The dead server comes first, so the live one is reached only after its attempts are used up.
    UseDevice(ServerListFor({dead, live}));
    RunUpdate("mainapp", -1, 2000);
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(log.Count("CheckURL:" + dead + "android/test/12/mainapp.zip.txt"), 3u);
    EXPECT_EQ(log.Count("CheckURL:" + live), 1u);
    auto toasts = device->GetJournal().Calls("makeToast");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].dump().find("Download From:" + live), std::string::npos);
    // The three failures were a second apart on the virtual clock.
    EXPECT_GE(player->Clock().time, 3.0);
}

TEST_F(ProbeTest, NoAnsweringServerCancelsAndFails) {
    // In test mode only "test_urls" counts, even when "urls" names a live server.
    hub::AppConst::DebugMode = true;
    tree.Put("mainapp/a.kbnd", "a");
    UseDevice(R"({"urls":[{"url":")" + server->BaseUrl() + R"(/"}],"test_urls":[]})");
    int cancelled = 0;
    // Controller() is called again on the next line and reassigns its handlers, but it does not
    // touch OnCancelUpdate, so this one stays.
    Controller().OnCancelUpdate = [&] { ++cancelled; };
    Controller().UpdateGame("mainapp", -1);
    Frames(120);
    // Without any server the run ends in "fail" alone, unlike an unreachable list, where
    // "complete" follows.
    EXPECT_THAT(events, ElementsAre("fail:mainapp"));
    EXPECT_EQ(cancelled, 2);  // once as the update starts, once when no server answered
    EXPECT_EQ(server->Requests().size(), 0u);
}

TEST_F(ProbeTest, AnUnreadableDeviceListIsLoggedAndTheListInForceServes) {
    // This override is the list that must serve once the device's answer turns out not to be JSON.
    AppUpdateAndDownloader::SetServerOverride(server->BaseUrl() + "/");
    UseDevice("{not a server list");
    ServerTree production{serverRoot / "android" / "production" / "12", "mainapp"};
    production.Put("mainapp/a.kbnd", "a");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(log.Count("============RemoteConfig Error=============="), 2u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "{not a server list"));
}

TEST_F(ProbeTest, SlashAndSuffixShapeEveryAddress) {
    hub::AppConst::DebugMode = false;
    ServerTree production{serverRoot / "android" / "production" / "12", "mainapp"};
    production.Put("mainapp/a.kbnd", "a");
    // "%2F" takes the place of each slash between path parts, and the suffix opens the query, so
    // ran has to be joined with "&" instead of "?".
    UseDevice(ServerListFor({server->BaseUrl() + "/"}, "%2F", "v=1"));
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    std::vector<std::string> targets;
    for (const auto& r : server->Requests()) targets.push_back(r.target);
    // With a single content file the order is certain: the probe, the list, then the file.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], "/android%2Fproduction%2F12%2Fmainapp.zip.txt?v=1");
    EXPECT_THAT(targets[1], ::testing::StartsWith("/android%2Fproduction%2F12%2Fmainapp.txt?v=1&ran="));
    EXPECT_EQ(targets[2], "/android%2Fproduction%2F12%2Fmainapp%2Fa.kbnd?v=1&ran=" + hub::Util::md5("a"));
}

TEST_F(ProbeTest, ALocalTestListIgnoresTheDeviceList) {
    hub::AppConst::SetConfig(R"({"wrapVersion": 12, "testLocalUrl": true})");
    hub::AppConst::DebugMode = true;
    AppUpdateAndDownloader::SetServerOverride(server->BaseUrl() + "/");
    // The device names a dead server, so an update that listened to it could not complete. The
    // call count below shows it was not even asked.
    UseDevice(ServerListFor({"http://127.0.0.1:1/"}));
    tree.Put("mainapp/a.kbnd", "a");
    RunUpdate("mainapp");
    EXPECT_THAT(events, ElementsAre("complete:mainapp"));
    EXPECT_EQ(CountCalls("getMainAppDynamicUrls"), 0u);
}

// tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. With
// tm_isdst at -1, mktime works out daylight saving itself, and the expected texts hold in any time
// zone.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// 17:05:09 and 05:05:09 must differ, which a twelve-hour clock would not give. Midnight has to
// read 00, and single digits are padded with zeros.
TEST(UpdateAddresses, CacheBustingTimeIsTheLocalDateAndTwentyFourHourTime) {
    const std::pair<std::chrono::system_clock::time_point, const char*> cases[] = {
        {LocalTime(2026, 12, 23, 17, 5, 9), "20261223170509"},
        {LocalTime(2026, 12, 23, 5, 5, 9), "20261223050509"},
        {LocalTime(2027, 1, 2, 0, 0, 0), "20270102000000"},
        {LocalTime(2027, 1, 2, 12, 59, 59), "20270102125959"},
    };
    for (const auto& [when, text] : cases) EXPECT_EQ(AppUpdateAndDownloader::CacheBustingTime(when), text);
}

}  // namespace
