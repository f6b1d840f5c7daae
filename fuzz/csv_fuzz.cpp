// CSV tables that scripts decode.
#include "fuzz/FuzzInput.hpp"
#include "interaction/CSV.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::AsText(data, size);
    const auto rows = hub::CSV::Decode(text);
    // Fields never hold more than the text did, and no row is empty.
    std::size_t chars = 0;
    for (const auto& row : rows) {
        if (row.empty()) __builtin_trap();
        for (const auto& field : row) chars += field.size();
    }
    if (chars > text.size()) __builtin_trap();
    return 0;
}
