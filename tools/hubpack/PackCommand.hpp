#pragma once

#include <filesystem>
#include <string>

namespace hub {

// `hubpack pack`: one pack from a folder. Dependencies named by the folder's "pack.json" are
// read from the built packs beside `out`. The pack is written next to `out` first and renamed
// over it when complete. `packFolder` is the folder the pack will live in ("mainapp"); empty
// takes the name of the output's folder. Throws BuildError.
void BuildSinglePack(const std::filesystem::path& source, const std::filesystem::path& out, std::string packFolder);

}  // namespace hub
