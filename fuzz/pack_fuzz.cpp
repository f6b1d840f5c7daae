// A pack container (a zip archive in memory) and its index, read as AssetPack reads them:
// the index first, then every entry it names, each bounded by its asset type.
#include "engine/packs/PackArchive.hpp"
#include "engine/packs/PackFormat.hpp"
#include "engine/render/RenderAssetTypes.hpp"
#include "fuzz/FuzzInput.hpp"

#include <vector>

namespace {

std::string Text(const std::vector<std::byte>& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

void CheckIndex(std::string_view json) {
    std::string error;
    const auto index = engine::ParsePackIndex(json, error);
    if (!index) return;
    // An index this build reads, written back, reads again to the same text.
    const std::string written = engine::WritePackIndex(*index);
    const auto again = engine::ParsePackIndex(written, error);
    hub::fuzz::Require(again.has_value(), "a written index reads back");
    hub::fuzz::Require(engine::WritePackIndex(*again) == written, "a written index reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    // The raw bytes as an index too: most mutations of a zip never reach its index.
    CheckIndex(hub::fuzz::AsText(data, size));
    std::string error;
    auto archive = engine::PackArchive::Open(std::vector<std::byte>(hub::fuzz::AsBytes(data, size).begin(),
                                                                    hub::fuzz::AsBytes(data, size).end()),
                                             error);
    if (!archive) return 0;
    const auto indexData = archive->Read(engine::kPackIndexEntry, error, engine::kMaxIndexBytes);
    if (!indexData) return 0;
    CheckIndex(Text(*indexData));
    const auto index = engine::ParsePackIndex(Text(*indexData), error);
    if (!index) return 0;
    for (const auto& asset : index->assets) {
        if (archive->Contains(asset.file)) (void)archive->Read(asset.file, error, engine::MaxEntryBytes(asset.type));
        if (!asset.texture.empty() && archive->Contains(asset.texture)) {
            (void)archive->Read(asset.texture, error, engine::MaxEntryBytes(engine::asset_types::Texture));
        }
    }
    return 0;
}
