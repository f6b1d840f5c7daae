/*
 * Turns the words after a player command into a ShellOptions value, throwing UsageError at the
 * first word it cannot accept. Parse walks the words once and tries plain flags first, then the
 * options that take two values, then positional words, then the options looked up by name in a
 * table of setters. The setters and their helpers check a value's text before storing it, so a
 * stored number or screen size is in range. Checks that concern two options at once wait until the
 * loop has ended, which makes the order on the command line irrelevant to them.
 */
#include "apps/hubshell/ShellOptions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace hub {

namespace {

// Accepts digits from the first character to the last: "12" gives 12, while "", "12a", " 12",
// "+12" and "-1" throw. A number too large for int is reported by from_chars as an error and
// throws as well. Zero passes, so callers for whom 0 makes no sense test for it themselves.
int ParseInt(std::string_view option, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError(std::string(option) + ": not a whole number: " + std::string(text));
    }
    return value;
}

// "F1,F2,...": frame numbers of 1 or more, sorted, each once.
std::vector<int> ParseFrameList(std::string_view option, std::string_view text) {
    std::vector<int> frames;
    while (true) {
        const std::size_t comma = text.find(',');
        // When there is no comma left, comma is npos and substr yields the whole rest, so the last
        // frame needs no special case. An empty item, as in "1,,2" or "1,", reaches ParseInt as
        // empty text and throws.
        const int frame = ParseInt(option, text.substr(0, comma));
        if (frame == 0) throw UsageError(std::string(option) + ": frames count from 1");
        frames.push_back(frame);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // unique only drops equal neighbours, so the sort has to come first: "30,5,30" becomes 5, 30.
    // ShellRuntime walks this list with one index and would wait forever on a frame that is out of
    // order or listed twice.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

double ParseSeconds(std::string_view option, std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which is why isfinite is asked. The range test then
    // refuses zero, negative steps and anything above 10 seconds.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0 || value > 10.0) {
        throw UsageError(std::string(option) + ": not a frame time in seconds (0 < dt <= 10): " + std::string(text));
    }
    return value;
}

// "1280x720": two whole numbers of at least 1 around an "x".
void ParseScreen(ShellOptions& options, std::string_view option, std::string_view text) {
    const auto x = text.find('x');
    int width = 0;
    int height = 0;
    // Holds each side to 1 through 16384 with nothing left over. "1280x720x2" splits at the first
    // "x", and the second part "720x2" fails because reading stops before its end.
    const auto readPart = [](std::string_view part, int& into) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), into);
        return !part.empty() && error == std::errc() && end == part.data() + part.size() && into > 0 && into <= 16384;
    };
    if (x == std::string_view::npos || !readPart(text.substr(0, x), width) || !readPart(text.substr(x + 1), height)) {
        throw UsageError(std::string(option) + ": not a screen size such as 1280x720: " + std::string(text));
    }
    // Stored only once both parts have passed, so a refused size leaves the options as they were.
    options.screenWidth = width;
    options.screenHeight = height;
}

// File lists name paths relative to the server's root, appended to this address as they are.
std::string ServerAddress(std::string_view option, std::string_view text) {
    if (text.empty()) throw UsageError(std::string(option) + " needs an address such as http://127.0.0.1:8080/");
    std::string address(text);
    // The text is known not to be empty here, which back() requires.
    if (address.back() != '/') address += '/';
    return address;
}

std::filesystem::path ScreenshotFile(std::string_view option, std::string_view text) {
    if (!text.ends_with(".png")) throw UsageError(std::string(option) + ": the file must end in .png: " + std::string(text));
    return std::filesystem::path(text);
}

// Maps a flag word to the member it sets to true. The whole word must match, so "--strict=1" is
// not found here, goes on to the table of value options and is refused there as unknown.
const std::map<std::string_view, bool ShellOptions::*>& FlagOptions() {
    static const std::map<std::string_view, bool ShellOptions::*> flags = {
        {"--real-time", &ShellOptions::realTime},
        {"--strict", &ShellOptions::strict},
        {"--no-main", &ShellOptions::noMain},
        {"--audio", &ShellOptions::audio},
        {"--window", &ShellOptions::window},
    };
    return flags;
}

using Setter = std::function<void(ShellOptions&, std::string_view option, std::string_view value)>;

// Maps an option name to the code that stores its value; a new option that takes one value needs
// an entry here and a line in Help. The setters copy the text into strings, paths or numbers, so
// the options do not depend on the views passed in. Repeating an option overwrites the earlier
// value.
const std::map<std::string_view, Setter>& ValueOptions() {
    static const std::map<std::string_view, Setter> options = {
        {"--platform", [](ShellOptions& o, auto, auto v) { o.platform = v; }},
        {"--content", [](ShellOptions& o, auto, auto v) { o.content = v; }},
        {"--package", [](ShellOptions& o, auto, auto v) { o.package = v; }},
        {"--data", [](ShellOptions& o, auto, auto v) { o.data = v; }},
        {"--cache", [](ShellOptions& o, auto, auto v) { o.cache = v; }},
        {"--app-data", [](ShellOptions& o, auto, auto v) { o.appData = v; }},
        {"--device", [](ShellOptions& o, auto, auto v) { o.device = v; }},
        {"--journal", [](ShellOptions& o, auto, auto v) { o.journal = v; }},
        {"--analytics", [](ShellOptions& o, auto, auto v) { o.analytics = v; }},
        {"--server", [](ShellOptions& o, auto n, auto v) { o.server = ServerAddress(n, v); }},
        {"--log", [](ShellOptions& o, auto, auto v) { o.log = v; }},
        {"--input", [](ShellOptions& o, auto, auto v) { o.input = v; }},
        {"--audio-out", [](ShellOptions& o, auto n, auto v) {
             // An empty path means that no sound file was asked for, so an empty value would
             // otherwise be dropped silently.
             if (v.empty()) throw UsageError(std::string(n) + " needs a file name such as run.wav");
             o.audioOut = v;
         }},
        {"--max-frames", [](ShellOptions& o, auto n, auto v) { o.maxFrames = ParseInt(n, v); }},
        {"--frames", [](ShellOptions& o, auto n, auto v) { o.maxFrames = ParseInt(n, v); }},
        {"--dt", [](ShellOptions& o, auto n, auto v) { o.dt = ParseSeconds(n, v); }},
        {"--screen", [](ShellOptions& o, auto n, auto v) { ParseScreen(o, n, v); }},
        {"--screenshot", [](ShellOptions& o, auto n, auto v) { o.screenshot = ScreenshotFile(n, v); }},
    };
    return options;
}

}  // namespace

ShellOptions ShellOptions::Parse(std::span<char* const> args) {
    ShellOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (const auto flag = FlagOptions().find(word); flag != FlagOptions().end()) {
            options.*(flag->second) = true;
            continue;
        }
        if (word == "--unsafe-scripts") {
            options.unsafeScripts = true;
            continue;
        }
        if (word == "--screenshot-every") {
            // Both values must exist: with three words, the option at index 0 uses indexes 1 and
            // 2, while at index 1 it throws. The two values are separate words; the form with "="
            // is not recognised for this option.
            if (i + 2 >= args.size()) throw UsageError("--screenshot-every needs a frame count and a folder");
            options.screenshotEvery = ParseInt(word, args[i + 1]);
            // Zero is the stored default and means that no periodic screenshots are wanted, so it
            // cannot double as a count.
            if (options.screenshotEvery == 0) throw UsageError("--screenshot-every: the frame count must be at least 1");
            options.screenshotFolder = args[i + 2];
            // Steps over the two values; the loop's own increment then moves past the option word.
            i += 2;
            continue;
        }
        if (word == "--screenshot-at") {
            if (i + 2 >= args.size()) throw UsageError("--screenshot-at needs a list of frames and a folder");
            options.screenshotAt = ParseFrameList(word, args[i + 1]);
            options.screenshotFolder = args[i + 2];
            i += 2;
            continue;
        }
        // Only a leading "--" marks an option, so a word such as "-x" is kept as positional for
        // the command to judge.
        if (!word.starts_with("--")) {
            options.positional.emplace_back(word);
            continue;
        }
        std::string_view name = word;
        std::optional<std::string_view> value;
        // Splits at the first "=", so the value may contain more of them. "--log=" gives an empty
        // value that is still present and therefore does not use up the next word.
        if (const auto equals = word.find('='); equals != std::string_view::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        const auto setter = ValueOptions().find(name);
        if (setter == ValueOptions().end()) throw UsageError("unknown option " + std::string(name));
        if (!value) {
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
            // The next word is taken as it stands, even when it begins with "--", and the
            // increment keeps the loop from reading it again as an option.
            value = args[++i];
        }
        setter->second(options, name, *value);
    }
    if (options.audio && !options.audioOut.empty()) throw UsageError("--audio and --audio-out: choose one output");
    // Both options write to the one screenshotFolder, so with both given the later folder would
    // replace the earlier.
    if (options.screenshotEvery > 0 && !options.screenshotAt.empty()) {
        throw UsageError("--screenshot-every and --screenshot-at: choose one");
    }
    // Done after the loop because a window implies real time wherever it stands among the words.
    if (options.window) options.realTime = true;
    return options;
}

// Written by hand beside the tables above, so options and defaults changed there must be changed
// here too. The view refers to a string literal and stays valid for the whole run.
std::string_view ShellOptions::Help() {
    return "  --platform P        android (default), ios, editor or desktop\n"
           "  --content DIR       read-only content folder (default: the built demo release)\n"
           "  --package APK       android: read the content out of this package archive\n"
           "  --data DIR          persistent data folder (default under ~/.local/share/hubshell)\n"
           "  --cache DIR         temporary cache folder\n"
           "  --app-data DIR      application data folder\n"
           "  --device FILE       device profile (default: content/device/default-profile.json)\n"
           "  --journal FILE      write every native call and callback as JSON lines\n"
           "  --analytics FILE    write the analytics events as JSON lines\n"
           "  --server URL        one content server instead of the built-in list (a final \"/\" is added)\n"
           "  --frames N          stop after N frames (also --max-frames)\n"
           "  --dt S              seconds per frame on the virtual clock (default 1/60)\n"
           "  --real-time         pace the frames by the wall clock, at the target frame rate when one is set\n"
           "  --screen WxH        screen size in pixels (default 1280x720)\n"
           "  --log FILE          also write the log to FILE, each line with the frame and the player's time\n"
           "  --input FILE        replay the input session in FILE (JSON lines; see docs/scripting.md)\n"
           "  --audio             play the sound through the system's output (SDL2; default: a silent device)\n"
           "  --audio-out FILE    write what would be heard to FILE, a 16-bit stereo WAV file\n"
           "  --strict            an error line ends the run with status 1 at the end of its frame\n"
           "  --no-main           exec: start the runtime without running \"Comm/Main.lua\" and Main\n"
           "  --unsafe-scripts    development only: scripts get the full io, os, ffi and native modules\n"
           "  --window            draw in a resizable window (real time); closing it ends the run\n"
           "  --screenshot FILE   draw headless and write the last frame to FILE (.png)\n"
           "  --screenshot-every N DIR  draw headless and write every N-th frame into DIR\n"
           "  --screenshot-at F1,F2,... DIR  draw headless and write those frames into DIR\n";
}

}  // namespace hub
