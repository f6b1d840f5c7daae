// The application's "config.json" and the directory-name file beside it.
#include "fuzz/FuzzInput.hpp"
#include "shell/Config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto text = hub::fuzz::AsText(data, size);
    std::string problems;
    (void)hub::Config::Parse(text, &problems);
    (void)hub::DirectoryName::Parse(text);
    return 0;
}
