#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// A command line the player cannot run; main prints it with the usage and exits with 64.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What every player command shares: platform, folders, device, clock and frame limit.
struct ShellOptions {
    std::string platform = "android";
    std::filesystem::path content;      // read-only content folder; empty: the built demo's
    std::filesystem::path package;      // android package archive (content read out of it)
    std::filesystem::path data;         // persistent data folder; empty: the user's default
    std::filesystem::path cache;        // temporary cache folder; empty: the user's default
    std::filesystem::path appData;      // application data folder; empty: the user's default
    std::filesystem::path device;       // device profile; empty: the repository's default
    std::filesystem::path journal;      // native calls and callbacks as JSON lines
    std::filesystem::path analytics;    // analytics events as JSON lines
    std::string server;                 // one content server instead of the built-in ones; ends in "/"
    std::filesystem::path log;          // a copy of the log, each line with the frame and time
    std::filesystem::path input;        // a recorded input session, replayed at its frames
    bool audio = false;                 // play through the system's sound output (SDL2)
    std::filesystem::path audioOut;     // write what would be heard to this WAV file
    std::optional<int> maxFrames;
    double dt = 1.0 / 60.0;             // seconds per frame on the virtual clock
    int screenWidth = 1280;             // --screen WxH: the screen size in pixels
    int screenHeight = 720;
    bool realTime = false;              // pace frames by the wall clock
    bool strict = false;                // an error line ends the run with status 1
    bool noMain = false;                // exec: start the runtime without the content's main script
    bool unsafeScripts = false;         // development: scripts keep the full standard libraries
    bool window = false;                // draw in a resizable window, paced by the wall clock
    std::filesystem::path screenshot;   // the last frame as PNG (headless unless --window)
    int screenshotEvery = 0;            // every N-th frame into screenshotFolder (headless unless --window)
    std::filesystem::path screenshotFolder;
    std::vector<int> screenshotAt;      // these frames into screenshotFolder, in rising order
    std::vector<std::string> positional;

    // Reads the options of args (the words after the command); unknown options and bad
    // values are a UsageError. "--frames" is another spelling of "--max-frames". A server
    // address gets its final "/" when it lacks one, since paths are appended to it.
    // "--screenshot-every N DIR" and "--screenshot-at F1,F2,... DIR" take two values; "--window" also paces frames by the clock.
    static ShellOptions Parse(std::span<char* const> args);
    // The option lines of the usage text.
    static std::string_view Help();
};

}  // namespace hub
