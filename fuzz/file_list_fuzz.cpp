// File lists ("path|hash" lines) and zip metas ("hash|size") as a content server sends them.
#include "distribution/FileList.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto list = hub::FileList::Parse(hub::fuzz::AsText(data, size), "fuzz");
    const auto map = list.Map();
    // What is written back reads back as the same entries.
    const auto again = hub::FileList::Parse(list.Text(), "fuzz");
    hub::fuzz::Require(again.Map() == map, "a written file list reads back the same");
    for (const auto& entry : list.Entries()) (void)hub::IsMd5Hash(entry.hash);
    return 0;
}
