// A player process that runs one update of "mainapp" and reports its end, for the test that
// kills a player in the middle of an update. Usage: update_child <data folder> <server url>
#include "distribution/AppUpdateAndDownloader.hpp"
#include "tests/distribution/ChildPlayer.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: update_child <data folder> <server url>\n");
        return 2;
    }
    return hub::test::RunChildPlayer(argv[1], argv[2], [](bool& done) {
        auto& controller = *hub::AppUpdateAndDownloader::Instance();
        controller.OnComplete = [&done](const std::string&) { done = true; };
        controller.OnNoUpdate = [&done] { done = true; };
        controller.OnProgress = [](float p) { std::printf("progress %.3f\n", p), std::fflush(stdout); };
        controller.UpdateGame("mainapp", -1);
    });
}
