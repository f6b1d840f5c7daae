/*
 * Builds one pack from a source folder without building a whole release. The packs it depends on
 * are read as already built files from the output's own folder, following their dependencies in
 * turn, and gathered in a catalog for PackBuilder. The finished bytes reach the output path by way
 * of a temporary file.
 */
#include "tools/hubpack/PackCommand.hpp"

#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/PackBuilder.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <unistd.h>

namespace hub {

void BuildSinglePack(const std::filesystem::path& source, const std::filesystem::path& out, std::string packFolder) {
    namespace fs = std::filesystem;
    // A bare "comm.kbnd" has no parent path. Made absolute it has one, which the default folder
    // name and the dependency lookups need.
    const fs::path target = fs::absolute(out);
    if (target.extension() != ".kbnd") throw BuildError(out.string() + ": the pack file must end in .kbnd");
    if (packFolder.empty()) packFolder = target.parent_path().filename().string();
    const PackSettings settings = PackSettings::Read(source);
    PackCatalog catalog;
    std::vector<std::string> pending = settings.dependencies;
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string dep = pending.back();
        pending.pop_back();
        // Shared dependencies are read once, and built packs that name each other cannot keep the
        // loop running.
        if (!seen.insert(dep).second) continue;
        const fs::path file = target.parent_path() / dep;
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            if (dep == target.filename().string()) {
                throw BuildError((source / "pack.json").string() + ": field \"dependencies\": dependency cycle " + dep + " -> " + dep);
            }
            throw BuildError((source / "pack.json").string() + ": field \"dependencies\": missing file " + file.string() +
                             " (build the dependency first)");
        }
        PackCatalogEntry entry = PackCatalog::Read(file);
        for (const auto& next : entry.dependencies) {
            // A built dependency that leads back to the pack being built closes a cycle.
            if (next == target.filename().string()) {
                throw BuildError((source / "pack.json").string() + ": field \"dependencies\": dependency cycle " +
                                 target.filename().string() + " -> " + dep + " -> " + next);
            }
            pending.push_back(next);
        }
        entry.folder = packFolder;
        catalog.Add(std::move(entry));
    }
    BuiltPack built = PackBuilder::Build(source, target.filename().string(), packFolder, settings, catalog);
    // Staying in the target's folder keeps the rename within one file system.
    const fs::path temporary = target.string() + ".tmp-" + std::to_string(::getpid());
    try {
        WriteBinary(temporary, built.bytes);
        fs::rename(temporary, target);
    } catch (...) {
        std::error_code ec;
        fs::remove(temporary, ec);
        throw;
    }
}

}  // namespace hub
