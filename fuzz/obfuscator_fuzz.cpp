// Scrambled packs as shipped: restoring one gives back the bytes scrambled, and scrambling
// what was restored gives the input again.
#include "distribution/Obfuscator.hpp"
#include "fuzz/FuzzInput.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The process id in the name keeps fuzz jobs running side by side from overwriting each other's
// files. The folder is made on the first call and reused.
std::filesystem::path Folder() {
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("hub-fuzz-scramble-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto input = std::string(hub::fuzz::AsText(data, size));
    const auto plain = Folder() / "pack.kbnd";
    const auto scrambled = Folder() / ("pack.kbnd" + std::string(hub::Obfuscator::Suffix()));
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before DecodeFile opens the file.
    std::ofstream(scrambled, std::ios::binary) << input;
    hub::Obfuscator::DecodeFile(scrambled.string());
    // Empty input still goes through DecodeFile, but nothing is required of the result.
    if (!input.empty()) {
        std::string expected = input;
        // XOR undoes itself, which is what the round trip rests on: with a key of 0x0F, 0x41
        // becomes 0x4E and then 0x41 again.
        for (auto& c : expected) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ hub::Obfuscator::Key());
        hub::fuzz::Require(ReadAll(plain) == expected, "a restored pack holds the unscrambled bytes");
        hub::fuzz::Require(!std::filesystem::exists(scrambled), "the scrambled file is gone once restored");
        std::string error;
        hub::fuzz::Require(hub::Obfuscator::ScrambleFile(plain, scrambled, error), "a restored pack scrambles again");
        hub::fuzz::Require(ReadAll(scrambled) == input, "scrambling twice gives the input");
    }
    // Both names are reused for the next input, so leftovers must go; the error_code overloads
    // keep a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(plain, ignored);
    std::filesystem::remove(scrambled, ignored);
    return 0;
}
