/*
 * Restores scrambled files by applying the one-byte exclusive-or again and writing the result
 * under the name without the suffix. DecodeFiles builds the path and hands it to DecodeFile, which
 * checks the file and calls ScrambleFile; that streams through CopyScrambled into a partial file
 * and renames it. The scrambled source is deleted only after the rename succeeded, so a failed
 * attempt can be repeated.
 */
#include "distribution/Obfuscator.hpp"

#include "distribution/ScrambleSettings.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace hub {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// The reason comes from errno, so this has to be called straight after the operation that failed.
std::string Describe(const fs::path& path, std::string_view what) {
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// Copies `in` to `out` with every byte scrambled; returns what failed, empty on success.
std::string CopyScrambled(std::ifstream& in, const fs::path& from, std::ofstream& out, const fs::path& to) {
    std::array<char, kChunkSize> chunk;
    while (in) {
        // A short last read sets the fail state as well as end of file, yet gcount still tells how
        // much arrived: 100,000 bytes come as 65,536 and then 34,464, and the loop ends after
        // writing both.
        in.read(chunk.data(), chunk.size());
        auto count = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < count; ++i) chunk[i] = static_cast<char>(chunk[i] ^ scramble::kKey);
        if (!out.write(chunk.data(), static_cast<std::streamsize>(count))) return Describe(to, "cannot write");
    }
    // The loop ends on a read error too; only end of file proves that the whole source was copied.
    if (!in.eof()) return Describe(from, "cannot read");
    if (!out.flush()) return Describe(to, "cannot write");
    return {};
}

}  // namespace

std::uint8_t Obfuscator::Key() { return scramble::kKey; }

std::string_view Obfuscator::Suffix() { return scramble::kSuffix; }

void Obfuscator::DecodeFiles(std::string_view fileName) {
    if (engine::Application::GetPlatform() != engine::Platform::IOS) return;
    auto encodedName = std::string(fileName) + std::string(Suffix());
    engine::Log::Info("####encodedFilename: " + encodedName);
    auto encodedPath = fs::path(engine::Application::Folders().persistentData) / encodedName;
    std::error_code error;
    if (!fs::is_regular_file(encodedPath, error)) return;
    engine::Log::Info("####encodedFilePath: " + encodedPath.string());
    DecodeFile(encodedPath.string());
}

void Obfuscator::DecodeFile(std::string_view path) {
    fs::path scrambled(path);
    std::error_code error;
    auto size = fs::file_size(scrambled, error);
    if (error || size == 0) return;  // nothing to read
    if (!std::ifstream(scrambled, std::ios::binary)) return;

    engine::Log::Info("####will decode file: " + scrambled.string());
    if (!path.ends_with(Suffix())) return;
    // The suffix check above keeps this subtraction from wrapping on a path shorter than the
    // suffix.
    fs::path plain(path.substr(0, path.size() - Suffix().size()));

    std::string failure;
    if (!ScrambleFile(scrambled, plain, failure)) {
        engine::Log::Warning("####decode file error: " + failure);
        return;
    }
    fs::remove(scrambled, error);
    if (error) engine::Log::Warning("####decode file error: cannot delete '" + scrambled.string() + "': " + error.message());
}

bool Obfuscator::ScrambleFile(const fs::path& from, const fs::path& to, std::string& error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error = Describe(from, "cannot read");
        return false;
    }
    // Write beside the target and move it into place, so a failure never leaves half a file.
    auto partial = to;
    partial += ".partial";
    {
        // The enclosing block closes the stream before the partial file is renamed or removed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = Describe(partial, "cannot write");
            return false;
        }
        error = CopyScrambled(in, from, out, partial);
    }
    std::error_code fsError;
    if (error.empty()) {
        fs::rename(partial, to, fsError);
        if (!fsError) return true;
        error = "cannot replace '" + to.string() + "': " + fsError.message();
    }
    // Reached after a failed copy or a failed rename; `error` already holds the reason, so the
    // outcome of this cleanup is not reported.
    fs::remove(partial, fsError);
    return false;
}

}  // namespace hub
