#pragma once

#include <functional>

namespace hub::test {

// The frame loop of a child process that a test kills part-way: Android folders with
// `dataFolder` as the data folder, a config of version 12 with updates on, the request engine
// pumped and a simulated device whose server list names `server`. `start` begins the work and
// sets `done` when it ends; then "done" is printed and 0 returned.
int RunChildPlayer(const char* dataFolder, const char* server, const std::function<void(bool& done)>& start);

}  // namespace hub::test
