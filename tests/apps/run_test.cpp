#include "shell/Util.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hub::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The demo release's server tree, copied so that a test can publish changes on it.
class PlayerRunTest : public ::testing::Test {
protected:
    PlayerRunTest() {
        fs::copy(fs::path(HUB_DEMO_CONTENT) / "server", tree, fs::copy_options::recursive);
        server = std::make_unique<ContentServer>(tree);
        serverUrl = server->BaseUrl() + "/";
    }

    ChildResult RunPlayer(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {HUBSHELL_EXE, "run", "--frames", "120",
                                         "--server", serverUrl,
                                         "--data", (temp / "data").string(),
                                         "--cache", (temp / "cache").string(),
                                         "--app-data", (temp / "app").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunChild(argv);
    }

    fs::path VersionRoot() const { return tree / "android" / "production" / "1"; }

    // Publishes new bytes for one file of the hub and its line in the hub's list.
    void Publish(const std::string& path, const std::string& bytes) {
        const fs::path listPath = VersionRoot() / "mainapp.txt";
        std::istringstream lines(ReadText(listPath));
        std::string list;
        for (std::string line; std::getline(lines, line);) {
            list += (line.starts_with(path + "|") ? path + "|" + Util::md5(bytes) : line) + "\n";
        }
        WriteText(listPath, list);
        WriteText(VersionRoot() / path, bytes);
    }

    TempDir temp;
    fs::path tree = temp / "tree";
    std::unique_ptr<ContentServer> server;
    std::string serverUrl;
};

TEST_F(PlayerRunTest, InstallsTheShippedPacksUpdatesFromTheServerAndStartsTheScripts) {
    ChildResult first = RunPlayer({"--journal", (temp / "journal.jsonl").string()});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("hubshell: shipped mainapp installed"));
    EXPECT_THAT(first.output, HasSubstr("hubshell: update nothing to update"));
    EXPECT_THAT(first.output, HasSubstr("demo hub: Main started"));
    EXPECT_THAT(first.output, HasSubstr("hubshell: ran 120 frames"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "lua" / "lua_comm.kbnd"));
    EXPECT_EQ(ReadText(temp / "data" / "mainapp.txt"), ReadText(VersionRoot() / "mainapp.txt"));
    EXPECT_EQ(server->CountFor("/android/production/1/mainapp.zip.txt"), 1u);
    EXPECT_THAT(ReadText(temp / "journal.jsonl"), HasSubstr("getMainAppDynamicUrls"));

    // A second start finds the packs installed and takes only what the server changed.
    Publish("mainappraw/config/levels.csv", "level,stars\n1,3\n");
    server->ClearLog();
    ChildResult second = RunPlayer();
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_THAT(second.output, Not(HasSubstr("CopyFile:")));
    EXPECT_THAT(second.output, HasSubstr("hubshell: update updated mainapp"));
    EXPECT_EQ(ReadText(temp / "data" / "mainappraw" / "config" / "levels.csv"), "level,stars\n1,3\n");
    EXPECT_EQ(server->CountFor("/android/production/1/mainappraw/config/levels.csv"), 1u);
    EXPECT_EQ(server->CountFor("/android/production/1/mainapp/comm.kbnd"), 0u);
    EXPECT_THAT(second.output, HasSubstr("demo hub: Main started"));
}

TEST_F(PlayerRunTest, ADeadServerLeavesTheInstalledPacksAndTheScriptsStillStart) {
    ASSERT_EQ(RunPlayer().status, 0);
    const std::string installed = ReadText(temp / "data" / "mainapp.txt");
    server.reset();
    ChildResult offline = RunPlayer({"--frames", "2400"});
    ASSERT_EQ(offline.status, 0) << offline.output;
    EXPECT_THAT(offline.output, HasSubstr("hubshell: update failed for mainapp"));
    EXPECT_THAT(offline.output, HasSubstr("demo hub: Main started"));
    EXPECT_EQ(ReadText(temp / "data" / "mainapp.txt"), installed);
}

TEST_F(PlayerRunTest, AnInterruptedRunShutsDownInOrder) {
    // A run far longer than the test; timeout sends SIGINT after two seconds and hands back
    // the player's own status.
    ChildResult result = RunChild({"/usr/bin/timeout", "--preserve-status", "-s", "INT", "2", HUBSHELL_EXE, "run",
                                   "--frames", "2000000000", "--data", (temp / "data").string(), "--cache",
                                   (temp / "cache").string(), "--app-data", (temp / "app").string()});
    EXPECT_EQ(result.status, 130) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubshell: interrupted; shutting down"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "storedsettings.json"));
}

TEST(PlayerCommandLine, VersionAndBadCommandLines) {
    ChildResult version = RunChild({HUBSHELL_EXE, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "hubshell 0.1.0\n");

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"run"}, "needs --frames N"},
        {{"run", "--frames", "ten"}, "--frames: not a whole number: ten"},
        {{"run", "--frames", "1", "--dt", "0"}, "--dt: not a frame time"},
        {{"run", "--frames", "1", "--bogus"}, "unknown option --bogus"},
        {{"run", "--frames"}, "--frames needs a value"},
        {{"run", "--frames", "1", "--platform", "console"}, "--platform console: use android"},
        {{"run", "--frames", "1", "--device", "/no/such/profile.json"}, "--device /no/such/profile.json: no such file"},
        {{"run", "--frames", "1", "--content", "/no/such/content"}, "content folder /no/such/content does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HUBSHELL_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildResult result = RunChild(argv);
        EXPECT_EQ(result.status, 64) << ::testing::PrintToString(c.args) << "\n" << result.output;
        EXPECT_THAT(result.output, HasSubstr(c.says)) << ::testing::PrintToString(c.args);
        EXPECT_THAT(result.output, HasSubstr("usage:"));
    }
}

TEST(PlayerCommandLine, APathTheSystemWillNotExamineIsReportedNotACrash) {
    // A name longer than any file system allows: looking at it fails, not just finds nothing.
    const std::string tooLong = "/tmp/" + std::string(300, 'n');
    TempDir temp;
    for (const char* option : {"--package", "--device"}) {
        ChildResult result = RunChild({HUBSHELL_EXE, "run", "--frames", "1", "--data", (temp / "data").string(), "--cache",
                                       (temp / "cache").string(), "--app-data", (temp / "app").string(), option, tooLong});
        EXPECT_EQ(result.status, 1) << option << "\n" << result.output;
        EXPECT_THAT(result.output, HasSubstr("hubshell: ")) << option;
        EXPECT_THAT(result.output, HasSubstr("File name too long")) << option;
    }
}

}  // namespace
}  // namespace hub::test
