// A recorded input session given to the player with --input.
#include "engine/input/InputReplay.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto replay = engine::InputReplay::Parse(hub::fuzz::AsText(data, size), "fuzz.jsonl");
    // Every entry the reader keeps is in frame order.
    for (std::size_t i = 1; i < replay.Entries().size(); ++i) {
        if (replay.Entries()[i - 1].frame > replay.Entries()[i].frame) __builtin_trap();
    }
    return 0;
}
