// A player process that installs one sub-app and reports its end, for the test that kills a
// player in the middle of an install. Usage: install_child <data folder> <server url> <id>
#include "distribution/AppUpdateAndDownloader.hpp"
#include "tests/distribution/ChildPlayer.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: install_child <data folder> <server url> <id>\n");
        return 2;
    }
    return hub::test::RunChildPlayer(argv[1], argv[2], [&](bool& done) {
        auto& controller = *hub::AppUpdateAndDownloader::Instance();
        controller.OnComplete = [&done](const std::string&) { done = true; };
        controller.OnFail = [&done](const std::string&) { done = true; };
        controller.DownloadSonApp(argv[3], 12);
    });
}
