// The demo end to end, as scripts/demo.sh plays it: the player starts on the shipped release
// against a loopback server of the demo's update, replays the demo session (download and play
// the Shapes game, then Bubbles) and writes the session's screenshots. The run happens once;
// each test reads one side of it: the update, the install, the games, the screens.
#include "engine/render/Texture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace hub::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads the file's bytes unchanged; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of a file list ("path|hash") for one path, or "" when it has none.
std::string ListLine(const fs::path& list, const std::string& path) {
    std::istringstream lines(ReadText(list));
    for (std::string line; std::getline(lines, line);) {
        // The separator is part of the prefix, so looking for "a/b.kbnd" does not match a line for
        // "a/b.kbnd2". The whole line is returned, so comparing two results compares their hashes
        // as well.
        if (line.starts_with(path + "|")) return line;
    }
    return {};
}

// What a Comm/HubText.lua says: the title and the ribbon's colour.
struct HubText {
    std::string title;
    engine::Color32 ribbon;
};

// Maps 0 to 1 onto 0 to 255, rounding to the nearest step: 0.5 gives 127.5 and so 128. Values
// outside that range do not fit the byte.
std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::lround(value * 255.0)); }

HubText ReadHubText(const fs::path& file) {
    // The match results keep iterators into this string, so it has to stay a named variable for as
    // long as they are read.
    const std::string text = ReadText(file);
    std::smatch title, ribbon;
    // The "re" delimiter is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. Both patterns expect the exact spacing of the Lua
    // source.
    const std::regex titleLine(R"re(title = "([^"]*)")re");
    const std::regex ribbonLine(R"re(ribbon = \{ ([0-9.]+), ([0-9.]+), ([0-9.]+) \})re");
    EXPECT_TRUE(std::regex_search(text, title, titleLine)) << file;
    EXPECT_TRUE(std::regex_search(text, ribbon, ribbonLine)) << file;
    // EXPECT_TRUE records a failure but carries on; without this return, std::stod would throw on
    // an empty capture.
    if (title.empty() || ribbon.empty()) return {};
    return {title[1], {Channel(std::stod(ribbon[1])), Channel(std::stod(ribbon[2])), Channel(std::stod(ribbon[3])), 255}};
}

std::unique_ptr<engine::Texture> LoadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1x1 size is a placeholder until LoadImage decodes the picture. A failed decode is
    // reported, and the texture is still returned, so callers can dereference the result.
    auto image = std::make_unique<engine::Texture>(path.filename().string(), 1, 1);
    std::string error;
    EXPECT_TRUE(image->LoadImage(std::as_bytes(std::span(bytes)), &error)) << path << ": " << error;
    return image;
}

// The mean colour of a square of 2 * half + 1 pixels around (x, y), rows from the bottom.
engine::Color32 Mean(const engine::Texture& image, int x, int y, int half = 3) {
    // The default half of 3 averages 7 x 7 = 49 pixels, so one odd pixel hardly moves the result.
    // The sums are ints because 49 * 255 = 12495 is far beyond a byte. Callers choose points whose
    // whole square lies inside the picture.
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const engine::Color32 p = image.GetPixel(x + dx, y + dy);
            r += p.r, g += p.g, b += p.b, ++n;
        }
    }
    return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n), 255};
}

bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 12) {
    // Each channel is compared on its own and alpha is ignored. The bytes are promoted to int, so
    // differences may be negative: with the default tolerance 100 matches 112 but not 113.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(engine::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The colour a template gives an object's Image ("color.r" ...), found by the object's name.
engine::Color32 TemplateImageColour(const fs::path& file, const std::string& object) {
    // A depth-first search held in a std::function so that the lambda can call itself. A node with
    // the right name but no Image fields does not end it; its children and the remaining siblings
    // are still tried.
    std::function<const nlohmann::json*(const nlohmann::json&)> find = [&](const nlohmann::json& node) -> const nlohmann::json* {
        if (node.value("name", "") == object && node.contains("components")) {
            for (const auto& component : node["components"]) {
                if (component.value("type", "") == "Image" && component.contains("fields")) return &component["fields"];
            }
        }
        if (!node.contains("children")) return nullptr;
        for (const auto& child : node["children"]) {
            if (const auto* found = find(child)) return found;
        }
        return nullptr;
    };
    // The search returns a pointer into this document, which therefore has to live until the
    // fields have been read.
    const auto document = nlohmann::json::parse(ReadText(file));
    const nlohmann::json* fields = find(document["root"]);
    EXPECT_NE(fields, nullptr) << object << " in " << file;
    if (!fields) return {};
    // A channel the template leaves out counts as 1.0, which becomes 255.
    return {Channel(fields->value("color.r", 1.0)), Channel(fields->value("color.g", 1.0)), Channel(fields->value("color.b", 1.0)), 255};
}

class DemoTest : public ::testing::Test {
protected:
    // Plays the whole session once and keeps what it left behind in `run` for the tests to read.
    // The server is started first because its address goes on the player's command line, and the
    // log and journal are read only after the child has ended.
    static void SetUpTestSuite() {
        run = std::make_unique<Run>();
        Run& r = *run;
        r.server = std::make_unique<ContentServer>(fs::path(HUB_DEMO_UPDATE) / "server");
        std::istringstream screens(ReadText(HUB_DEMO_SCREENS));
        std::string frames;
        for (std::string line; std::getline(screens, line);) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            // Each line is a frame number, a tab and a screen name. A line of 120, tab, "hub"
            // stores screens["hub"] = 120 and adds "120" to the comma-separated list for
            // --screenshot-at; lines without a tab are skipped.
            r.screens[line.substr(tab + 1)] = std::stoi(line.substr(0, tab));
            if (!frames.empty()) frames.append(",");
            frames.append(line, 0, tab);
        }
        // Without the exit leak check, as for the other headless GL children (see render_test.cpp).
        r.result = RunChild({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", HUBSHELL_EXE, "run",
                             "--frames", "1800", "--server", r.server->BaseUrl() + "/",
                             "--data", (r.temp / "data").string(), "--cache", (r.temp / "cache").string(),
                             "--app-data", (r.temp / "app").string(), "--input", HUB_DEMO_SESSION,
                             "--screenshot-at", frames, (r.temp / "shots").string(),
                             "--journal", (r.temp / "journal.jsonl").string(), "--log", (r.temp / "log.txt").string()});
        r.log = ReadText(r.temp / "log.txt");
        std::istringstream journal(ReadText(r.temp / "journal.jsonl"));
        for (std::string line; std::getline(journal, line);) {
            // The journal holds one JSON value per line, and a malformed line throws here instead
            // of being dropped.
            if (!line.empty()) r.journal.push_back(nlohmann::json::parse(line));
        }
    }
    static void TearDownTestSuite() { run.reset(); }

    // A fatal failure in SetUp skips the test body, so after a failed run each test shows the
    // player's output instead of a trail of missing files.
    void SetUp() override { ASSERT_EQ(run->result.status, 0) << run->result.output; }

    static fs::path Data() { return run->temp / "data"; }
    static fs::path ServerVersion() { return fs::path(HUB_DEMO_UPDATE) / "server" / "android" / "production" / "1"; }
    static fs::path Source() { return fs::path(HUB_SOURCE_DIR); }

    // The frame a log line first shows, from `after` on; -1 when it does not.
    static int FrameOf(const std::string& text, std::size_t* at = nullptr) {
        // `at` works both ways: the search starts there, and on success it is set to the position
        // of the match. When nothing is found it keeps its value.
        const std::size_t found = run->log.find(text, at ? *at : 0);
        if (found == std::string::npos) return -1;
        if (at) *at = found;
        // Steps back to the newline before the match to reach the start of its line, where the
        // frame number stands; a match on the first line has no such newline and starts from 0. A
        // head of "frame 57" gives 57, and a line without that prefix leaves -1.
        const std::size_t line = run->log.rfind('\n', found);
        const std::string head = run->log.substr(line == std::string::npos ? 0 : line + 1, 24);
        int frame = -1;
        std::sscanf(head.c_str(), "frame %d", &frame);
        return frame;
    }

    static std::size_t Count(const std::string& text) {
        std::size_t count = 0;
        // Counts occurrences in the whole log, not lines. Moving on by one character means
        // overlapping matches would count too.
        for (std::size_t p = run->log.find(text); p != std::string::npos; p = run->log.find(text, p + 1)) ++count;
        return count;
    }

    // The analytics events the journal recorded (sendEventByMap): name and parameters.
    static std::vector<std::pair<std::string, nlohmann::json>> Events() {
        std::vector<std::pair<std::string, nlohmann::json>> events;
        for (const auto& entry : run->journal) {
            if (entry.value("kind", "") == "call" && entry.value("method", "") == "sendEventByMap") {
                // The call's first argument is the event name; the second wraps the parameter map
                // in an object, under "value".
                events.emplace_back(entry["args"][0].get<std::string>(), entry["args"][1]["value"]);
            }
        }
        return events;
    }

    static std::unique_ptr<engine::Texture> Screen(const std::string& name) {
        char file[32];
        // Rebuilds the name of the player's screenshot file from the frame: 120 becomes
        // "frame_000120.png". A name missing from the screens list makes at() throw.
        std::snprintf(file, sizeof file, "frame_%06d.png", run->screens.at(name));
        return LoadPng(run->temp / "shots" / file);
    }

    struct Run {
        TempDir temp;
        std::unique_ptr<ContentServer> server;
        std::map<std::string, int> screens;
        ChildResult result;
        std::string log;
        std::vector<nlohmann::json> journal;
    };
    // Shared by the tests because gtest makes a new fixture object for each one; it is null
    // outside the suite's set-up and tear-down.
    static std::unique_ptr<Run> run;
};

std::unique_ptr<DemoTest::Run> DemoTest::run;

TEST_F(DemoTest, TheLaunchFetchesTheChangedHubFileAndTheMenuShowsTheUpdatedTitle) {
    const std::string changed = "lua/lua_comm.kbnd";
    const fs::path shipped = fs::path(HUB_DEMO_CONTENT) / "android" / "content" / "mainapp.txt";
    const std::string served = ListLine(ServerVersion() / "mainapp.txt", changed);
    ASSERT_FALSE(served.empty());
    // A precondition of the checks below: if the shipped and served lines were equal, the launch
    // would have no changed file to fetch.
    ASSERT_NE(ListLine(shipped, changed), served) << "the update's tree must change the hub's scripts";
    EXPECT_EQ(run->server->CountFor("/android/production/1/" + changed), 1u);
    EXPECT_EQ(run->server->CountFor("/android/production/1/mainapp/comm.kbnd"), 0u) << "unchanged files stay";
    // The installed list must now carry the served hash, which shows that the update was recorded
    // as well as downloaded.
    EXPECT_EQ(ListLine(Data() / "mainapp.txt", changed), served);

    const auto events = Events();
    const auto named = [&](const std::string& name) {
        return std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.first == name; });
    };
    // Fatal, because the next line dereferences the iterator that `named` returns.
    ASSERT_NE(named("update_completed"), events.end());
    EXPECT_EQ(named("update_completed")->second["food_id"], "mainapp");

    const HubText updated = ReadHubText(Source() / "content" / "demo-update" / "lua" / "Comm" / "HubText.lua");
    const HubText original = ReadHubText(Source() / "content" / "demo" / "lua" / "Comm" / "HubText.lua");
    // With equal titles, the log check below could not tell the updated script from the shipped
    // one.
    ASSERT_NE(updated.title, original.title);
    EXPECT_THAT(run->log, HasSubstr("hub: title " + updated.title));
    // FrameOf gives -1 for a line that is not in the log, so a menu that never became ready fails
    // this comparison too.
    EXPECT_LT(FrameOf("hubshell: the launch finished (normal)"), FrameOf("hub: menu ready"));
}

TEST_F(DemoTest, TheSecondGameIsInstalledFromTheServerWithItsProgressLogged) {
    EXPECT_EQ(ReadText(Data() / "demo2.txt"), ReadText(ServerVersion() / "demo2.txt"));
    EXPECT_TRUE(fs::is_regular_file(Data() / "lua" / "lua_demo2.kbnd"));
    EXPECT_TRUE(fs::is_directory(Data() / "demo2"));
    EXPECT_FALSE(fs::exists(Data() / "demo2.zip")) << "the archives go once extracted";
    // One request for the archive means that the install neither repeated the download nor split
    // it into several requests.
    EXPECT_EQ(run->server->CountFor("/android/production/1/demo2.zip"), 1u);

    // The percentages only grow, and the last one is 100 before "installed".
    const std::regex progress(R"(hub: download demo2 ([0-9]+)%)");
    std::vector<int> percents;
    for (auto it = std::sregex_iterator(run->log.begin(), run->log.end(), progress); it != std::sregex_iterator(); ++it) {
        percents.push_back(std::stoi((*it)[1]));
    }
    ASSERT_FALSE(percents.empty());
    // Sorted with no equal neighbours means strictly growing: 10, 10, 20 passes the first half and
    // fails the second.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) &&
                std::adjacent_find(percents.begin(), percents.end()) == percents.end());
    EXPECT_EQ(percents.back(), 100);
    // The + 1 turns "before" into "not after", as both lines may be logged in the same frame: 300
    // and 300 compare as 300 < 301.
    EXPECT_LT(FrameOf("hub: download demo2 100%"), FrameOf("hub: installed demo2") + 1);

    const auto events = Events();
    const bool completed = std::any_of(events.begin(), events.end(), [](const auto& e) {
        // Reading food_id with a default lets an event that lacks the key count as no match.
        return e.first == "download_completed" && e.second.value("food_id", "") == "demo2";
    });
    EXPECT_TRUE(completed);
}

TEST_F(DemoTest, BothGamesArePlayedToTheWinThroughTheLoadingPageAndBackToTheMenu) {
    // Other log lines may stand between these, but their order is fixed. The menu appears three
    // times, around one trip to each game; there and back for two games makes the four passes
    // through the loading page counted below.
    const char* inOrder[] = {
        "hub: menu ready",        "hub: installed demo2",  "hub: start demo2",
        "hub: playing demo2",     "demo2: placed circle 1/3", "demo2: placed square 2/3",
        "demo2: placed triangle 3/3", "demo2: won",       "hub: demo2 ended (won=true, score=3)",
        "hub: back from demo2",   "hub: menu ready",      "hub: start demo1",
        "hub: playing demo1",     "demo1: popped 6/6",    "demo1: won",
        "hub: demo1 ended (won=true, score=6)", "hub: back from demo1", "hub: menu ready",
    };
    std::size_t at = 0;
    for (const char* line : inOrder) {
        ASSERT_GE(FrameOf(line, &at), 0) << "no \"" << line << "\" in order:\n" << run->log;
        // Moves past the start of the match just found, so the next search cannot find the same
        // one again.
        ++at;
    }
    // Each trip went through the loading page, which starts the scripts afresh; each of the
    // session's three taps on a card sounded.
    EXPECT_EQ(Count("hub: the loading page handed over"), 4u);
    EXPECT_EQ(Count("hub: tap sound"), 3u);
    // Two seconds of the player's clock between a win and its end, as the games promise.
    EXPECT_GE(FrameOf("hub: demo1 ended") - FrameOf("demo1: won"), 115);
    EXPECT_THAT(run->log, ::testing::Not(HasSubstr("[Error]")));
}

// One region per screen, each colour taken from the sources that draw it.
TEST_F(DemoTest, EachScreenshotShowsItsScreen) {
    const fs::path art = Source() / "content" / "demo" / "mainapp" / "mainapp_hubart";
    const fs::path shapes = Source() / "content" / "demo" / "subapps" / "demo2" / "raw";
    const fs::path bubbles = Source() / "content" / "demo" / "subapps" / "demo1" / "raw";
    // Takes the expected colour from the middle of the source picture, as the mean of a 5 x 5
    // square, so that a change to the art changes the expectation with it.
    const auto centre = [](const fs::path& png) {
        const auto image = LoadPng(png);
        return Mean(*image, image->Width() / 2, image->Height() / 2, 2);
    };
    const engine::Color32 ribbon = ReadHubText(Source() / "content" / "demo-update" / "lua" / "Comm" / "HubText.lua").ribbon;
    // The launch page draws the hub's background 1:1 and its bar's fill in the template's colour.
    const engine::Color32 sky = Mean(*LoadPng(art / "hub_bg.png"), 1220, 300);
    const engine::Color32 fill = TemplateImageColour(
        Source() / "content" / "demo" / "mainapp" / "mainapp_launchpage_assets" / "Launch.template.json", "Fill");
    // The badge's ring left of its arrow: (20, 48) of the 96x96 picture, drawn 1:1 around (1010, 510).
    const engine::Color32 badge = Mean(*LoadPng(art / "download_badge.png"), 20, 48, 2);

    // Coordinates are screen pixels with rows counted from the bottom. The badge's x follows from
    // its sample: column 20 lies 28 left of the picture's middle at 48, and 1010 - 28 = 982. The
    // same point is probed again on "hub-again", where that colour must be gone.
    const struct {
        const char* screen;
        const char* what;
        int x, y;
        engine::Color32 colour;
        bool shown;  // false: the colour must not be there
    } probes[] = {
        {"launch-page", "the hub's sky behind the launch page", 1220, 300, sky, true},
        {"launch-page", "the loading bar filling from its left end", 260, 130, fill, true},
        {"hub", "the title ribbon in the update's colour", 328, 650, ribbon, true},
        {"hub", "the download badge on the Shapes card", 982, 510, badge, true},
        {"demo2", "the circle on its target", 1000, 180, centre(shapes / "circle.png"), true},
        {"demo2", "the triangle still at its start", 200, 180, centre(shapes / "triangle.png"), true},
        {"demo1", "the last bubble not popped yet", 640, 160, centre(bubbles / "bubble_6.png"), true},
        {"demo1", "the first bubble popped", 240, 440, centre(bubbles / "bubble_1.png"), false},
        {"hub-again", "no download badge once installed", 982, 510, badge, false},
    };
    for (const auto& probe : probes) {
        const engine::Color32 seen = Mean(*Screen(probe.screen), probe.x, probe.y);
        // One comparison serves both kinds of probe: the colours must be near when `shown` is true
        // and must differ when it is false. It is not fatal, so one run reports every probe that
        // fails.
        EXPECT_EQ(Near(seen, probe.colour), probe.shown)
            << probe.screen << ": " << probe.what << ": saw " << Show(seen) << ", " << (probe.shown ? "want " : "not ")
            << Show(probe.colour);
    }

    // The download in progress: the Shapes card's bar (240 wide around (880, 222)) is drawn
    // where the menu had none, its start filled and its end not yet.
    const engine::Color32 before = Mean(*Screen("hub"), 768, 222);
    // The bar spans 760 to 1000 (880 minus and plus 120), so 768 and 992 lie 8 pixels inside its
    // ends and the 7 x 7 squares stay on it.
    const engine::Color32 start = Mean(*Screen("download"), 768, 222);
    const engine::Color32 end = Mean(*Screen("download"), 992, 222);
    EXPECT_FALSE(Near(start, before)) << "no bar: " << Show(start);
    // An empty or a full bar would have the same colour at both ends, so this passes only for a
    // screenshot taken partway through the download.
    EXPECT_FALSE(Near(start, end)) << "the bar is all one colour: " << Show(start) << " and " << Show(end);
}

}  // namespace
}  // namespace hub::test
