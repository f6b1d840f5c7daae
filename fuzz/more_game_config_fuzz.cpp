// The more-games button's local configuration (a JSON text of the application's content).
#include "fuzz/FuzzInput.hpp"
#include "nativebridge/AppClass.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto config = hub::AppClass::Parse(hub::fuzz::AsText(data, size));
    if (config) {
        for (const auto& app : config->apps) hub::fuzz::Require(app.icon.size() <= size, "an icon name longer than its input");
    }
    return 0;
}
