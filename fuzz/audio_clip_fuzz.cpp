// libFuzzer target: bytes from a pack, a file or a server decoded as an audio clip. Any input
// must give a clip or a reason, never a crash or a hang.
#include "engine/audio/AudioClip.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    auto clip = engine::AudioClip::FromBytes("fuzz", std::as_bytes(std::span(data, size)), problem);
    if (clip && (clip->Channels() <= 0 || clip->Frequency() <= 0 || clip->Frames() <= 0)) __builtin_trap();
    if (!clip && problem.empty()) __builtin_trap();
    return 0;
}
