// A folder's dependency manifest, as its manifest pack holds it.
#include "engine/packs/FolderManifest.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::string error;
    const auto map = engine::FolderManifest::Parse(hub::fuzz::AsText(data, size), error);
    // Refused input is a normal result; only an accepted manifest takes the round trip.
    if (!map) return 0;
    const auto again = engine::FolderManifest::Parse(engine::FolderManifest::Write(*map), error);
    // Compares the parsed maps, not the text, and tests again first so a failed reread is reported
    // rather than dereferenced.
    hub::fuzz::Require(again && *again == *map, "a written manifest reads back the same");
    return 0;
}
