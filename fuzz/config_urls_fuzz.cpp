// The server list ({"urls": [...], "test_urls": [...]}) fetched from the configuration server.
#include "distribution/ConfigUrls.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::string error;
    (void)hub::RemoteConfig::Parse(hub::fuzz::AsText(data, size), &error);
    return 0;
}
