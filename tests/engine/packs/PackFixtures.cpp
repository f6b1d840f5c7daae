/*
 * Builds small inputs for pack tests in code: a PNG, a WAV, file trees and finished packs as
 * bytes. Normal packs go through PackBuilder and are recorded in a catalog that the caller keeps
 * between calls, while RawPack writes an index and entries straight into a zip. Two helpers
 * convert between text and byte vectors, copying the data each way.
 */
#include "tests/engine/packs/PackFixtures.hpp"

#include "engine/render/Texture.hpp"

#include <cstdint>
#include <cstring>

namespace hub::test {

std::string GradientPng(int width, int height) {
    std::vector<engine::Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows the column and green the row, so pixel (3, 2) is (30, 20, 200, 255). The
            // cast wraps from 26 on: 260 becomes 4.
            pixels.emplace_back(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 200, 255);
        }
    }
    engine::Texture texture("fixture", width, height, pixels);
    return AsString(texture.EncodeToPNG());
}

std::string TinyWav() {
    const std::uint32_t samples = 64;
    std::string wav = "RIFF";
    // Appends the value as it lies in memory, so the host must be little-endian to match RIFF.
    auto put32 = [&](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    // RIFF counts everything after its first 8 bytes: 36 bytes of header and 128 of samples make
    // 164, in a file of 172.
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16);
    // From here: PCM, one channel, 8,000 samples per second, 16,000 bytes per second, 2 bytes per
    // frame and 16 bits per sample. The values depend on each other: 8,000 times 2 is 16,000.
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wav += "data";
    put32(samples * 2);
    // A rising ramp whose last value, 63 times 300 or 18,900, still fits a signed 16-bit sample.
    for (std::uint32_t i = 0; i < samples; ++i) put16(static_cast<std::uint16_t>(i * 300));
    return wav;
}

void WriteTree(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [relative, content] : files) {
        std::filesystem::create_directories((folder / relative).parent_path());
        WriteFile(folder / relative, content);
    }
}

std::vector<std::byte> BuildPack(const std::filesystem::path& source, const std::string& packName,
                                 const std::string& packFolder, PackCatalog& catalog) {
    auto built = PackBuilder::Build(source, packName, packFolder, PackSettings::Read(source), catalog);
    // Added only after the build, so a later call with the same catalog is given this pack's
    // record. The order of the calls therefore matters.
    catalog.Add(built.catalog);
    return built.bytes;
}

std::vector<std::byte> BuildManifestPack(const std::string& folder,
                                         const engine::FolderManifest::DependencyMap& dependencies) {
    return PackBuilder::BuildManifest(folder, dependencies).bytes;
}

std::string AsString(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::byte> AsBytes(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

}  // namespace hub::test

#include "engine/core/HandleField.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

namespace hub::test {

void RegisterProbeTypes() {
    // Ties each field name to a member of TemplateProbe; renaming a member leaves its registered
    // name unchanged.
    engine::TypeRegistry::Register<TemplateProbe>("TemplateProbe")
        .Field("count", &TemplateProbe::count)
        .Field("speed", &TemplateProbe::speed)
        .Field("flag", &TemplateProbe::flag)
        .Field("label", &TemplateProbe::label)
        .Field("texture", &TemplateProbe::texture)
        .Field("sprite", &TemplateProbe::sprite)
        .Field("target", &TemplateProbe::target)
        .Field("partner", &TemplateProbe::partner);
}

std::vector<std::byte> RawPack(const engine::PackIndex& index, const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipBuilder zip;
    // The index goes in first and is written as given. It is not compared with the entries, so a
    // test can pass an index that does not match them.
    zip.AddText(std::string(engine::kPackIndexEntry), engine::WritePackIndex(index));
    for (const auto& [name, content] : entries) zip.AddText(name, content);
    return zip.WriteToMemory();
}

}  // namespace hub::test
