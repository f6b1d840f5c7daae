#pragma once

#include "tests/engine/packs/PackFixtures.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace hub::test {

// A small content source: two hub packs (page depends on comm), scripts, loose files, a
// shipped sub-app whose pack depends on the hub's comm.kbnd, and one that is not shipped.
inline void WriteContentSource(const std::filesystem::path& root) {
    const std::string probeTemplate =
        R"({"format":"kbnd-template","version":1,"root":{"name":"Page","components":[{"type":"TemplateProbe","fields":)"
        R"({"count":3,"texture":{"asset":"white","pack":"comm.kbnd"},"target":{"object":"Child"}}}],"children":[{"name":"Child"}]}})";
    WriteTree(root, {
        {"content.json", R"({"wrapVersion":3,"resVersion":2,"config":{"testLocalUrl":true},
                             "subapps":[{"id":"game","shipped":true},{"id":"extra"}]})"},
        {"mainapp/comm/white.png", GradientPng(2, 2)},
        {"mainapp/comm/strings.json", R"({"hello":"world"})"},
        {"mainapp/page/Page.template.json", probeTemplate},
        {"mainapp/page/pack.json", R"({"dependencies":["comm.kbnd"]})"},
        {"lua/Comm/Main.lua", "function Main() end\n"},
        {"lua/Top.lua", "return 1\n"},
        {"mainappraw/ui/a.txt", "loose"},
        {"subapps/game/packs/g1/plate.png", GradientPng(4, 4)},
        {"subapps/game/packs/g1/pack.json", R"({"dependencies":["comm.kbnd"]})"},
        {"subapps/game/raw/r.txt", "raw of game"},
        {"subapps/game/lua/Game/Main.lua", "return {}\n"},
        {"subapps/extra/packs/e1/e.txt", "extra"},
    });
}

// Every file below a folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!std::filesystem::exists(root, ec)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
        if (entry.is_directory()) files[std::filesystem::relative(entry.path(), root).generic_string() + "/"] = "";
    }
    return files;
}

}  // namespace hub::test
