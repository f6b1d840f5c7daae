/*
 * Runs the player's launch as a child process against a local server holding a copy of the demo
 * release, then judges it by status, output, installed files, the server's request counts, the
 * journal, a screenshot and recorded sound. The fixture copies the release, serves the copy and
 * passes its address to the player. The first run in a test installs the packs; later runs reuse
 * the same folders, which is how updates, damaged scripts and a dead server are tested. The
 * command-line tests at the end need no server.
 */
#include "engine/render/Texture.hpp"
#include "shell/Util.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

namespace hub::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before a
// child process reads it. The folder must already exist.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The demo release's server tree, copied so that a test can publish changes on it.
class PlayerRunTest : public ::testing::Test {
protected:
    // The copy comes before the server so that the tree is complete when serving starts. The final
    // slash is added here, and one test takes it off again.
    PlayerRunTest() {
        fs::copy(fs::path(HUB_DEMO_CONTENT) / "server", tree, fs::copy_options::recursive);
        server = std::make_unique<ContentServer>(tree);
        serverUrl = server->BaseUrl() + "/";
    }

    // `prefix` runs the player through another command (an environment).
    ChildResult RunPlayer(std::vector<std::string> extra = {}, std::string frames = "120",
                          std::vector<std::string> prefix = {}) {
        // The order is prefix, player, extra. Some tests pass a second --frames or --server in
        // extra and count on the later value replacing the one given here.
        std::vector<std::string> argv = std::move(prefix);
        const std::vector<std::string> player = {HUBSHELL_EXE, "run", "--frames", std::move(frames),
                                         "--server", serverUrl,
                                         "--data", (temp / "data").string(),
                                         "--cache", (temp / "cache").string(),
                                         "--app-data", (temp / "app").string()};
        argv.insert(argv.end(), player.begin(), player.end());
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunChild(argv);
    }

    // Request paths counted by the tests start with the same folders, as in
    // /android/production/1/mainapp.txt.
    fs::path VersionRoot() const { return tree / "android" / "production" / "1"; }

    // Publishes new bytes for one file of the hub and its line in the hub's list.
    void Publish(const std::string& path, const std::string& bytes) {
        // The hash in the list and the file itself come from the same bytes, so a player that
        // checks one against the other finds them in agreement. A path that is not in the list
        // gets its file written but no line added.
        const fs::path listPath = VersionRoot() / "mainapp.txt";
        std::istringstream lines(ReadText(listPath));
        std::string list;
        for (std::string line; std::getline(lines, line);) {
            // The bar is part of the comparison so that a path which is the beginning of a longer
            // one does not match it: 'a/b|' fits 'a/b|hash' but not 'a/b.txt|hash'. The other
            // lines are copied as they are.
            list += (line.starts_with(path + "|") ? path + "|" + Util::md5(bytes) : line) + "\n";
        }
        WriteText(listPath, list);
        WriteText(VersionRoot() / path, bytes);
    }

    // The order of these members matters. The tree's path is built from temp, and since members
    // are destroyed in reverse, the server goes before the folder it serves.
    TempDir temp;
    fs::path tree = temp / "tree";
    std::unique_ptr<ContentServer> server;
    std::string serverUrl;
};

TEST_F(PlayerRunTest, InstallsTheShippedPacksUpdatesFromTheServerAndStartsTheScripts) {
    ChildResult first = RunPlayer({"--journal", (temp / "journal.jsonl").string()});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("hubshell: the launch page is up"));
    EXPECT_THAT(first.output, HasSubstr("MainAppLauch 更新完成"));
    EXPECT_THAT(first.output, HasSubstr("hubshell: the launch finished (normal); the scripts run"));
    EXPECT_THAT(first.output, HasSubstr("demo hub: Main started"));
    EXPECT_THAT(first.output, HasSubstr("hubshell: ran 120 frames"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "lua" / "lua_comm.kbnd"));
    // After an update the installed list must equal the server's, byte for byte.
    EXPECT_EQ(ReadText(temp / "data" / "mainapp.txt"), ReadText(VersionRoot() / "mainapp.txt"));
    EXPECT_EQ(server->CountFor("/android/production/1/mainapp.zip.txt"), 1u);
    EXPECT_THAT(ReadText(temp / "journal.jsonl"), HasSubstr("getMainAppDynamicUrls"));
    // The shipped mini-game arrives right after the hub, with its packs, scripts and raw files.
    EXPECT_THAT(first.output, HasSubstr("======Enter Game========AllSubApp"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "demo1" / "demo1_main.kbnd"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "demo1" / "demo1"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "lua" / "lua_demo1.kbnd"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "demo1raw" / "levels.json"));
    EXPECT_EQ(ReadText(temp / "data" / "demo1.txt"), ReadText(VersionRoot() / "demo1.txt"));
    EXPECT_FALSE(fs::exists(temp / "data" / "demo1.zip")) << "the archives go once extracted";

    // A second start finds the packs installed and takes only what the server changed.
    Publish("mainappraw/config/levels.csv", "level,stars\n1,3\n");
    // Without this the counts below would include the first run's requests.
    server->ClearLog();
    ChildResult second = RunPlayer();
    ASSERT_EQ(second.status, 0) << second.output;
    // No copying line means that the shipped packs were not installed a second time.
    EXPECT_THAT(second.output, Not(HasSubstr("CopyFile:")));
    EXPECT_THAT(second.output, HasSubstr("MainAppLauch 更新完成"));
    EXPECT_THAT(second.output, HasSubstr("hubshell: the launch finished (normal)"));
    EXPECT_EQ(ReadText(temp / "data" / "mainappraw" / "config" / "levels.csv"), "level,stars\n1,3\n");
    // The changed file is fetched exactly once and the unchanged pack not at all, so the update
    // works file by file rather than taking the whole hub again.
    EXPECT_EQ(server->CountFor("/android/production/1/mainappraw/config/levels.csv"), 1u);
    EXPECT_EQ(server->CountFor("/android/production/1/mainapp/comm.kbnd"), 0u);
    EXPECT_THAT(second.output, HasSubstr("demo hub: Main started"));
}

// The demo's run as a device starts it: the launch page comes up, the update finds nothing to
// do, the page switches on the object that starts the scripts, and the hub's Main runs; the
// finish is reported to analytics, and the last frame shows the loading bar filled.
TEST_F(PlayerRunTest, TheDemoReachesTheHubsMainThroughTheLaunchPage) {
    const fs::path journalPath = temp / "journal.jsonl";
    const fs::path shot = temp / "last.png";
    // Without the exit leak check, as for the other headless GL children (see render_test.cpp).
    ChildResult run = RunPlayer({"--journal", journalPath.string(), "--screenshot", shot.string()}, "120",
                                {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.status, 0) << run.output;
    const char* inOrder[] = {
        "hubshell: starting the launch page (scene MainApp_LaunchPage)",
        "======Enter Game========AllSubApp",
        "hubshell: the launch page is up",
        "AddNetworkCheckCallBack",
        "endPosY800",
        "Network is OK",
        "MainAppLauch 更新完成",
        "demo hub: Main started",
        "demo hub: the launch page handed over",
        "hubshell: the launch finished (normal); the scripts run",
        "hubshell: entered the scene Hub (index 1)",
        "Crystal:1.0",
        "demo hub: the loading bar is full",
    };
    // Each search starts where the last text was found, so other output may lie between but the
    // order must hold. The position is not moved past the match: two entries may share an output
    // line, and an entry listed twice would match the same place.
    std::size_t at = 0;
    for (const char* line : inOrder) {
        const std::size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" in order:\n" << run.output;
        at = found;
    }
    EXPECT_THAT(run.output, HasSubstr("CountDown:"));

    std::vector<nlohmann::json> finishes;
    std::istringstream lines(ReadText(journalPath));
    for (std::string line; std::getline(lines, line);) {
        const auto entry = nlohmann::json::parse(line);
        // The order of the conditions matters: entry is const, and nlohmann::json's const
        // operator[] requires the key to exist, so method and args are looked up only for calls.
        if (entry["kind"] == "call" && entry["method"] == "sendEventByMap" && entry["args"][0] == "home_loading_finish") {
            finishes.push_back(entry["args"][1]["value"]);
        }
    }
    // Exactly one, so a finish reported twice fails as surely as one that is missing.
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["reason"], "normal");
    // Whole seconds of the wall clock since the launch start: well inside the budget.
    const std::string spent = finishes[0]["time_spent"];
    // The value is a string. It must be all digits before std::stoi, which throws on text that
    // does not start with a number.
    ASSERT_THAT(spent, ::testing::MatchesRegex("[0-9]+"));
    EXPECT_LT(std::stoi(spent), 25);

    const auto load = [](const fs::path& file, engine::Texture& image) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        EXPECT_TRUE(image.LoadImage(std::as_bytes(std::span(bytes)), &error)) << file << ": " << error;
    };
    // The 1 by 1 size is a start value; LoadImage is expected to give the texture the size of the
    // file, which the width check below confirms.
    engine::Texture image("shot", 1, 1);
    engine::Texture background("hub_bg", 1, 1);
    load(shot, image);
    load(fs::path(HUB_SOURCE_DIR) / "content/demo/mainapp/mainapp_hubart/hub_bg.png", background);
    ASSERT_EQ(image.Width(), 1280);
    // The bar's fill from end to end (rows from the bottom), the hub's sky drawn 1:1 behind it.
    const struct {
        const char* what;
        int x, y;
        engine::Color32 colour;
    } probes[] = {{"fill near the start", 260, 130, {255, 158, 26, 255}},
                  {"fill near the end", 1020, 130, {255, 158, 26, 255}},
                  {"sky", 1220, 300, background.GetPixel(1220, 300)}};
    // Equal colours at x = 260 and x = 1020 show the bar filled along its length. The sky is
    // compared with the same pixel of the background picture rather than with a fixed colour.
    for (const auto& probe : probes) {
        const engine::Color32 p = image.GetPixel(probe.x, probe.y);
        // A difference of up to 6 per channel passes, so a green of 158 accepts 152 to 164. Alpha
        // is not compared.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
        EXPECT_TRUE(near(p.r, probe.colour.r) && near(p.g, probe.colour.g) && near(p.b, probe.colour.b))
            << probe.what << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

// The demo's run: with the default device profile the hub becomes ready, an interstitial loads,
// and the app's return from the background shows it until it closes.
TEST_F(PlayerRunTest, TheDefaultDeviceMakesTheHubReadyAndAResumeShowsAnInterstitialToItsClose) {
    const fs::path journalPath = temp / "journal.jsonl";
    ChildResult run = RunPlayer({"--journal", journalPath.string()}, "720");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Network is OK"));
    EXPECT_THAT(run.output, HasSubstr("OnApplicationWillEnterForeground: will show interstitial."));

    std::vector<nlohmann::json> entries;
    std::istringstream lines(ReadText(journalPath));
    for (std::string line; std::getline(lines, line);) entries.push_back(nlohmann::json::parse(line));
    // The payload is JSON text inside a JSON entry, so it is parsed a second time. An entry
    // without one falls back to '{}' and ad_type 0, which does not match.
    auto isInterstitial = [](const nlohmann::json& e) { return nlohmann::json::parse(e.value("payload", "{}")).value("ad_type", 0) == 2722; };
    // Builds a test for one journal entry. The inner lambda copies what it uses because it
    // outlives this call's parameters. A null target would accept any receiver, and the payload is
    // parsed only when an interstitial is asked for.
    auto delivered = [&](const char* method, const char* target, bool interstitial) {
        return [=](const nlohmann::json& e) {
            return e["kind"] == "callback" && e["method"] == method && e["delivered"] == true &&
                   (!target || e["target"] == target) && (!interstitial || isInterstitial(e));
        };
    };
    struct Step {
        const char* what;
        std::function<bool(const nlohmann::json&)> match;
    };
    const Step steps[] = {
        {"readiness notice", [](const nlohmann::json& e) { return e["kind"] == "call" && e["method"] == "vexaIsReady"; }},
        {"hub ready", delivered("OnNetworkIsReady", "[PluginManager]", false)},
        {"interstitial loaded", delivered("OnAdsLoaded", "[PluginManager]", true)},
        {"pause", [](const nlohmann::json& e) { return e["kind"] == "device" && e["event"] == "pause"; }},
        {"resume", [](const nlohmann::json& e) { return e["kind"] == "device" && e["event"] == "resume"; }},
        {"requested", [](const nlohmann::json& e) {
             return e["kind"] == "call" && e["method"] == "showAd" && e["args"] == nlohmann::json::array({2722}) && e["result"] == true;
         }},
        // A delivery is journaled once its handler is done, so after the request it made.
        {"foreground notice", delivered("OnApplicationWillEnterForeground", "[GlobalManager]", false)},
        {"shown", delivered("OnAdsExpanded", "[PluginManager]", true)},
        {"closed", delivered("OnAdsCollapsed", "[PluginManager]", true)},
    };
    // The iterator steps past each match, so every step needs a later entry of its own; entries
    // between are skipped. 'shown' must stay ahead of 'closed' in the table, since the second is
    // measured from the frame kept by the first.
    auto at = entries.begin();
    std::uint64_t shownFrame = 0;
    for (const auto& step : steps) {
        at = std::find_if(at, entries.end(), step.match);
        ASSERT_NE(at, entries.end()) << "no " << step.what << " in order";
        if (std::string_view(step.what) == "shown") shownFrame = (*at)["frame"];
        if (std::string_view(step.what) == "closed") {
            EXPECT_EQ((*at)["frame"].get<std::uint64_t>() - shownFrame, 180u);  // 3 s at 60 fps
        }
        ++at;
    }
}

TEST_F(PlayerRunTest, AServerAddressWithoutItsFinalSlashStillUpdates) {
    // RunPlayer has already put the address with its slash on the command line; this one follows
    // it and is meant to replace it.
    std::string bare = serverUrl;
    bare.pop_back();
    ChildResult result = RunPlayer({"--server", bare});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("MainAppLauch 更新完成"));
    // The path is the same as for an address with the slash, so exactly one slash must stand
    // between the address and the path.
    EXPECT_EQ(server->CountFor("/android/production/1/mainapp.zip.txt"), 1u);
}

TEST_F(PlayerRunTest, StrictEndsWithStatusOneOnAnErrorLineAndTheLogFileHasFramesAndTimes) {
    // This run also installs the packs that the rest of the test damages and then starts without a
    // server.
    ASSERT_EQ(RunPlayer({"--strict"}).status, 0) << "a healthy run logs no error";

    // The installed hub scripts replaced by a pack whose Main fails, then removed altogether.
    const fs::path broken = temp / "broken";
    fs::create_directories(broken);
    WriteText(broken / "Main.lua", "function Main() error('broken main') end\n");
    const fs::path scripts = temp / "data" / "lua" / "lua_comm.kbnd";
    fs::remove(scripts);
    // The pack is written straight to the place of the installed hub scripts, so the next start
    // loads the failing Main as if it had been installed.
    ChildResult packed = RunChild({HUBPACK_EXE, "pack", broken.string(), scripts.string(), "--folder", "lua"});
    ASSERT_EQ(packed.status, 0) << packed.output;
    struct Case {
        const char* name;
        bool removeScripts;
        const char* says;
    };
    // The order matters: the first case needs the broken pack, and the second deletes it for good.
    const Case cases[] = {
        {"a failing Main", false, "broken main"},
        {"no main script", true, "Comm/Main.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeScripts) fs::remove(scripts);
        // No server: the update would put the hub's scripts back. The launch gives up on the
        // built-in servers once their lookups fail or its budget runs out, whichever comes
        // first (lookups take wall-clock time, the budget player time), and starts the scripts.
        const std::vector<std::string> offline = {HUBSHELL_EXE, "run", "--frames", "2400", "--data", (temp / "data").string(),
                                                  "--cache", (temp / "cache").string(), "--app-data", (temp / "app").string()};
        // Without --strict the same failure is logged and the run still ends with 0.
        ChildResult lenient = RunChild(offline);
        EXPECT_EQ(lenient.status, 0) << lenient.output;
        EXPECT_THAT(lenient.output, HasSubstr(c.says));

        std::vector<std::string> strict = offline;
        strict.insert(strict.end(), {"--strict", "--log", (temp / "run.log").string()});
        ChildResult failed = RunChild(strict);
        EXPECT_EQ(failed.status, 1) << failed.output;
        EXPECT_THAT(failed.output, HasSubstr("hubshell: --strict: an error was logged"));
        EXPECT_THAT(failed.output, Not(HasSubstr("ran 2400 frames"))) << "the run ends at the frame of the error";
        const std::string log = ReadText(temp / "run.log");
        EXPECT_THAT(log, HasSubstr("frame 0 t=0.000 [Info] hubshell: starting the launch page (scene MainApp_LaunchPage)\n"));
        // The error must come after frame 0, with its time to three decimals. [^\n]* keeps the
        // match on one line, so the level and the message have to belong to the same entry.
        EXPECT_THAT(log, ::testing::ContainsRegex("frame [1-9][0-9]* t=[0-9]+\\.[0-9]{3} \\[(Error|Exception)\\] [^\n]*" +
                                                  std::string(c.removeScripts ? "Main" : "broken main")));
    }
}

TEST_F(PlayerRunTest, ADeadServerLeavesTheInstalledPacksAndTheScriptsStillStart) {
    ASSERT_EQ(RunPlayer().status, 0);
    const std::string installed = ReadText(temp / "data" / "mainapp.txt");
    // This stops the server, but serverUrl keeps its text, so the next run is given an address at
    // which the server is gone.
    server.reset();
    // Far more frames than the usual 120, because the launch has to give up on the server before
    // it starts the scripts.
    ChildResult offline = RunPlayer({"--frames", "2400"});
    ASSERT_EQ(offline.status, 0) << offline.output;
    EXPECT_THAT(offline.output, HasSubstr("MainAppLauch 更新失败"));
    EXPECT_THAT(offline.output, HasSubstr("hubshell: the launch finished (fail)"));
    EXPECT_THAT(offline.output, HasSubstr("demo hub: Main started"));
    // A failed update must leave the installed list as it was, so that it still describes the
    // files in place.
    EXPECT_EQ(ReadText(temp / "data" / "mainapp.txt"), installed);
}

TEST_F(PlayerRunTest, AnInterruptedRunShutsDownInOrder) {
    // A run far longer than the test; timeout sends SIGINT after two seconds and hands back
    // the player's own status.
    ChildResult result = RunChild({"/usr/bin/timeout", "--preserve-status", "-s", "INT", "2", HUBSHELL_EXE, "run",
                                   "--frames", "2000000000", "--data", (temp / "data").string(), "--cache",
                                   (temp / "cache").string(), "--app-data", (temp / "app").string()});
    // The status is 128 plus 2 for SIGINT. The message and the saved settings show that the player
    // handled the signal and was not simply killed by it.
    EXPECT_EQ(result.status, 130) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubshell: interrupted; shutting down"));
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "storedsettings.json"));
}

TEST_F(PlayerRunTest, AudioOutWritesTheRunsLengthAndAudioPlaysOnTheDummyDriver) {
    const fs::path wav = temp / "run.wav";
    // 120 frames of 0.025 s make 3 s, and 3 times 44100 is the 132300 sample frames expected
    // below. The length follows the frame time, however fast the run goes.
    ChildResult written = RunPlayer({"--audio-out", wav.string(), "--dt", "0.025"});
    ASSERT_EQ(written.status, 0) << written.output;
    EXPECT_THAT(written.output, HasSubstr("audio: wav file " + wav.string()));
    const ReadBack back = ReadSound(wav);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.rate, 44100);
    EXPECT_EQ(back.frames, 132300);  // 120 frames of 0.025 s on the player's clock
    EXPECT_GT(back.peak, 0.0);      // the launch starts the hub's background music

    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The child inherits SDL_AUDIODRIVER from this process, so no sound device is needed. The
    // variable is removed straight after the run so that later tests do not inherit it.
    ChildResult played = RunPlayer({"--audio"});
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_THAT(played.output, HasSubstr("audio: SDL2 audio (dummy)"));
}

TEST(PlayerCommandLine, VersionAndBadCommandLines) {
    ChildResult version = RunChild({HUBSHELL_EXE, "--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so an extra line here would fail.
    EXPECT_EQ(version.output, "hubshell 0.1.0\n");

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // From the second run case on, --frames has a value, with one exception that leaves it out, so
    // the complaint is about the option under test. For the list '5,' the part after the comma is
    // empty, and so the message ends after its colon.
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
        {{"run", "--frames", "1", "--no-main"}, "--no-main belongs to exec"},
        {{"run", "--frames", "1", "--server", ""}, "--server needs an address"},
        {{"run", "--frames", "1", "--screen", "1280"}, "--screen: not a screen size such as 1280x720: 1280"},
        {{"run", "--frames", "1", "--screen", "0x720"}, "--screen: not a screen size"},
        {{"run", "--frames", "1", "--screen", "1280x-5"}, "--screen: not a screen size"},
        {{"run", "--frames", "1", "--screen", "wide"}, "--screen: not a screen size"},
        {{"run", "--frames", "1", "--log", "/no/such/folder/run.log"}, "--log /no/such/folder/run.log: cannot be written"},
        {{"run", "--frames", "1", "--audio-out", "/no/such/folder/run.wav"}, "--audio-out /no/such/folder/run.wav: cannot be written"},
        {{"run", "--frames", "1", "--audio", "--audio-out", "run.wav"}, "--audio and --audio-out: choose one output"},
        {{"run", "--frames", "1", "--screenshot-at", "0", "shots"}, "--screenshot-at: frames count from 1"},
        {{"run", "--frames", "1", "--screenshot-at", "5,x", "shots"}, "--screenshot-at: not a whole number: x"},
        {{"run", "--frames", "1", "--screenshot-at", "5,", "shots"}, "--screenshot-at: not a whole number: "},
        {{"run", "--frames", "1", "--screenshot-at", "5"}, "--screenshot-at needs a list of frames and a folder"},
        {{"run", "--frames", "1", "--screenshot-at", "5", "a", "--screenshot-every", "2", "b"},
         "--screenshot-every and --screenshot-at: choose one"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HUBSHELL_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildResult result = RunChild(argv);
        // The arguments are printed with a failure because the cases have no names.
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
        // The command line is well formed, so this is status 1 and not the 64 of a usage error. A
        // device profile that merely does not exist gives 64 above; here the system refuses the
        // lookup itself, and its own text has to reach the output.
        EXPECT_EQ(result.status, 1) << option << "\n" << result.output;
        EXPECT_THAT(result.output, HasSubstr("hubshell: ")) << option;
        EXPECT_THAT(result.output, HasSubstr("File name too long")) << option;
    }
}

}  // namespace
}  // namespace hub::test
