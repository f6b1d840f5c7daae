/*
 * Starts a real download in a child process, kills it with SIGKILL partway and checks that the
 * same work, run afterwards in the test process, ends complete. The child gets the fixture's data
 * folder and server address as arguments, so what it leaves on disk is what the fixture inspects
 * and continues from. A bandwidth fault on the server makes the transfer slow enough to be hit in
 * the middle, and it is cleared before the second run.
 */
#include "tests/distribution/SubAppFixture.hpp"

#include <gmock/gmock.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using hub::test::ReadFile;

class KilledUpdateTest : public hub::test::UpdateFixture {
protected:
    KilledUpdateTest() { UseDevice(ServerListFor({server->BaseUrl() + "/"})); }
};

TEST_F(KilledUpdateTest, APlayerKilledMidUpdateIsRepairedByTheNextUpdate) {
    hub::test::ServerTree tree{VersionRoot(), "mainapp"};
    const int count = 60;
    for (int i = 0; i < count; ++i) tree.Put("mainapp/f" + std::to_string(i) + ".kbnd", std::string(32 * 1024, 'a'));
    RunUpdate("mainapp");
    ASSERT_THAT(events, ::testing::ElementsAre("complete:mainapp"));

    // The new content has the same length as the old, so a size comparison could not tell the
    // versions apart.
    for (int i = 0; i < count; ++i) tree.Put("mainapp/f" + std::to_string(i) + ".kbnd", std::string(32 * 1024, 'b'));
    server->SetFault("*.kbnd", hub::test::Fault{.bytesPerSecond = 256 * 1024});
    // Requests of the first update would otherwise count towards the 20 awaited below, and the
    // kill would come too early.
    server->ClearLog();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string data = Data().string(), url = server->BaseUrl() + "/";
        // execl returns only on failure. _exit then ends the child without running the test's
        // destructors, and its normal exit makes the WIFSIGNALED check fail.
        execl(UPDATE_CHILD_PATH, UPDATE_CHILD_PATH, data.c_str(), url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Kill it once a good part of the files were asked for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto kbndRequests = [&] {
        std::size_t n = 0;
        for (const auto& r : server->Requests()) n += r.path.ends_with(".kbnd") ? 1 : 0;
        return n;
    };
    while (kbndRequests() < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The signal is sent even when the wait ran into its deadline, so waitpid cannot hang on a
    // stuck child.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself before it was killed";

    // The kill left the old tree and the old list in place.
    EXPECT_EQ(ReadFile(Data() / "mainapp/f0.kbnd"), std::string(32 * 1024, 'a'));

    server->ClearFaults();
    RunUpdate("mainapp");
    EXPECT_THAT(events, ::testing::ElementsAre("complete:mainapp"));
    for (const auto& [path, content] : tree.Files()) EXPECT_EQ(ReadFile(Data() / path), content) << path;
    EXPECT_EQ(ReadFile(Data() / "mainapp.txt"), tree.ListText());
    for (const auto& entry : fs::recursive_directory_iterator(Data())) {
        EXPECT_FALSE(entry.path().string().ends_with("_")) << "left behind: " << entry.path();
    }
}

class KilledInstallTest : public hub::test::SubAppFixture {
protected:
    // At 512 KiB a second a pack of 1 MiB takes about two seconds, so the 300 KiB mark falls well
    // inside the transfer.
    KilledInstallTest() : SubAppFixture(1024 * 1024) {}
};

TEST_F(KilledInstallTest, APlayerKilledMidInstallLeavesNoInstallAndTheNextOneContinues) {
    server->SetFault("*/game.zip", hub::test::Fault{.bytesPerSecond = 512 * 1024});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string data = Data().string(), url = server->BaseUrl() + "/";
        execl(INSTALL_CHILD_PATH, INSTALL_CHILD_PATH, data.c_str(), url.c_str(), "game", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Kill it once a good part of the archive is on disk.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto onDisk = [&] {
        // With an error code a missing file counts as 0 bytes instead of throwing.
        std::error_code error;
        const auto size = fs::file_size(Data() / "game.zip", error);
        return error ? 0 : size;
    };
    while (onDisk() < 300 * 1024 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself before it was killed";
    EXPECT_FALSE(Controller().IsAppIsInstalled("game"));
    // Read after waitpid, when the child can no longer write, so this is the exact offset to
    // resume from: 307200 bytes kept must give "bytes=307200-".
    const auto kept = onDisk();

    server->ClearFaults();
    server->ClearLog();
    Install("game");
    EXPECT_THAT(events, ::testing::ElementsAre("complete:game"));
    ExpectInstalled("game");
    const auto fetches = RequestsFor(Archive("game.zip"));
    ASSERT_EQ(fetches.size(), 1u);
    // What stdio had not flushed at the kill is fetched again; nothing before it.
    const auto range = fetches[0].Header("Range");
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(*range, "bytes=" + std::to_string(kept) + "-");
}

}  // namespace
