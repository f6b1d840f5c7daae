#pragma once

#include <string>
#include <vector>

namespace hub::test {

// What a program run by RunChild did: its exit status (-1 when it did not exit normally,
// for example killed by a signal) and everything it wrote to stdout and stderr, interleaved.
struct ChildResult {
    int status = -1;
    std::string output;
};

// Runs argv[0] with the arguments argv[1..] (no shell in between) and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv);

}  // namespace hub::test
