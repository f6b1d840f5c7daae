// The simulated device's profile (a JSON file given on the command line).
#include "engine/native/sim/DeviceProfile.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::vector<std::string> problems;
    (void)engine::native::sim::DeviceProfile::Parse(hub::fuzz::AsText(data, size), "/nonexistent-fuzz-folder", &problems);
    return 0;
}
