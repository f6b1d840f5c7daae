/*
 * Runs the examples in the documentation so that they cannot drift from the tools. Blocks reads
 * the pages once, OfKind selects from them by marker kind, and each test writes its examples into
 * a fresh temporary folder and starts hubpack, hubshell or bash on them. The first test checks the
 * markers themselves, which the others rely on: they pass over kinds they do not know.
 */
#include "tests/docs/DocBlocks.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

// Read on first use and unchanged afterwards, so the pointers that OfKind and the walk-through
// test keep stay valid.
const std::vector<DocBlock>& Blocks() {
    static const std::vector<DocBlock> blocks = ReadDocBlocks(HUB_DOCS_DIR);
    return blocks;
}

std::vector<const DocBlock*> OfKind(std::string_view kind) {
    std::vector<const DocBlock*> found;
    for (const auto& block : Blocks()) {
        if (block.kind == kind) found.push_back(&block);
    }
    return found;
}

// Creates the parent folders first, since example names may contain subfolders.
void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    WriteFile(file, bytes);
}

// A file a template example refers to: an image for image names, a short text otherwise.
std::string FixtureFor(const std::string& name) { return name.ends_with(".png") ? GradientPng(4, 4) : "text\n"; }

TEST(DocExamples, EveryMarkerIsKnownAndEveryKindHasExamples) {
    const std::set<std::string> kinds{"template", "content.json", "lua", "file", "sh"};
    std::map<std::string, int> counts;
    for (const auto& block : Blocks()) {
        if (block.kind == "unmarked lua") {
            // A Lua example either runs or says plainly that it cannot yet.
            EXPECT_THAT(block.text, ::testing::HasSubstr("not available yet"))
                << block.Where() << ": a Lua block that is not marked runnable";
            continue;
        }
        // A "broken marker" block fails here too, as that kind is not in the set.
        EXPECT_TRUE(kinds.contains(block.kind)) << block.Where() << ": marker \"" << block.kind
                                                << "\" (known: template, content.json, lua, file PATH, sh)";
        if (block.kind == "file") {
            EXPECT_EQ(block.args.size(), 1u) << block.Where() << ": a file block names its path";
        }
        ++counts[block.kind];
    }
    // Indexing the map gives 0 for a kind that was never counted, so a kind without examples fails
    // instead of letting its test pass with nothing to run.
    for (const auto& kind : kinds) EXPECT_GT(counts[kind], 0) << "no runnable " << kind << " example in docs/";
}

TEST(DocExamples, TemplatesBuildIntoAPack) {
    for (const DocBlock* block : OfKind("template")) {
        SCOPED_TRACE(block->Where());
        TempDir temp;
        const fs::path folder = temp / "example";
        Put(folder / "Example.template.json", block->text);
        // The marker's arguments name the files the template needs: "icon.png" becomes a 4 by 4
        // image, "notes.txt" a line of text.
        for (const auto& name : block->args) Put(folder / name, FixtureFor(name));
        fs::create_directories(temp / "built" / "mainapp");
        const ChildResult built = RunChild({HUBPACK_EXE, "pack", folder.string(), (temp / "built" / "mainapp" / "example.kbnd").string()});
        EXPECT_EQ(built.status, 0) << built.output;
    }
}

TEST(DocExamples, ContentDescriptionsRelease) {
    for (const DocBlock* block : OfKind("content.json")) {
        SCOPED_TRACE(block->Where());
        TempDir temp;
        const fs::path source = temp / "source";
        Put(source / "content.json", block->text);
        // The description alone is not a releasable source tree, so a minimal main script and
        // strings file stand beside it.
        Put(source / "lua" / "Comm" / "Main.lua", "function Main() end\n");
        Put(source / "mainapp" / "comm" / "strings.json", "{}\n");
        // Parsing without exceptions gives a discarded value on bad JSON. The assertion has to
        // stop the test there, because value() below throws on anything but an object.
        const auto description = nlohmann::json::parse(block->text, nullptr, false);
        ASSERT_FALSE(description.is_discarded()) << block->text;
        for (const auto& app : description.value("subapps", nlohmann::json::array())) {
            // Each sub-app listed gets one small pack file, in a folder named by its id.
            Put(source / "subapps" / app.value("id", "") / "packs" / "main" / "a.txt", "a\n");
        }
        const ChildResult released = RunChild({HUBPACK_EXE, "release", source.string(), "--out", (temp / "out").string(), "--strict"});
        EXPECT_EQ(released.status, 0) << released.output;
    }
}

// Runs as a function inside the exec script's routine, so that an example may wait and may
// end in a return; the run ends with status 0 only when nothing logged an error.
std::string ExecScript(const DocBlock& block) {
    // Every line of the block text ends in a newline, so the closing "end" starts its own line
    // even when the example finishes with a comment. A return in the example leaves only the
    // function, and os.exit is still reached.
    return "local function example()\n" + block.text + "end\nexample()\nos.exit(0)\n";
}

TEST(DocExamples, LuaExamplesRunOnThePlayerWithoutAnError) {
    for (const DocBlock* block : OfKind("lua")) {
        SCOPED_TRACE(block->Where());
        TempDir temp;
        Put(temp / "example.lua", ExecScript(*block));
        // All three storage folders lie inside the temporary folder, so no example sees what
        // another one saved.
        const ChildResult run = RunChild({HUBSHELL_EXE, "exec", (temp / "example.lua").string(), "--strict", "--frames", "600",
                                          "--data", (temp / "data").string(), "--cache", (temp / "cache").string(),
                                          "--app-data", (temp / "app").string()});
        EXPECT_EQ(run.status, 0) << block->text << "\n" << run.output;
    }
}

// The walk-through of a page: its files written into a fresh folder, then its shell blocks
// run there in order in one shell, with the built tools first on the PATH and the home folder
// inside the test's folder.
TEST(DocExamples, WalkThroughsRunAsWritten) {
    // Groups the blocks by page; within a page they keep the order in which they were read.
    std::map<std::string, std::vector<const DocBlock*>> pages;
    for (const auto& block : Blocks()) {
        if (block.kind == "file" || block.kind == "sh") pages[block.page].push_back(&block);
    }
    for (const auto& [page, blocks] : pages) {
        SCOPED_TRACE(page);
        TempDir temp;
        const fs::path walk = temp / "walk";
        fs::create_directories(walk);
        // Single quotes keep the shell from expanding the folder paths, while "$PATH" stands in
        // double quotes because it must expand.
        std::string script = "export HOME='" + temp.Str() + "' XDG_DATA_HOME='" + temp.Str() + "/share'\n" +
                             "export PATH='" + fs::path(HUBPACK_EXE).parent_path().string() + ":" +
                             fs::path(HUBSHELL_EXE).parent_path().string() + "':\"$PATH\"\n" + "cd '" + walk.string() + "'\n" +
                             // A server started in the background never outlives the walk-through.
                             "trap 'kill $(jobs -p) 2>/dev/null || true' EXIT\n";
        for (const DocBlock* block : blocks) {
            // All files are written before the script starts, so a file shown below a shell block
            // is already there when that block runs. A file block without a path is skipped here
            // and reported by the marker test.
            if (block->kind == "file" && !block->args.empty()) Put(walk / block->args.front(), block->text);
            // Echoing the page and line before each block shows in the output which one failed.
            if (block->kind == "sh") script += "echo '+ " + block->Where() + "'\n" + block->text;
        }
        script += "echo 'walk-through done'\n";
        // The shell stops at the first failing command, unset variable or failing pipe stage. The
        // final echo is checked as well, since a block that calls "exit 0" would end the script
        // early with a good status.
        const ChildResult run = RunChild({"/bin/bash", "-euo", "pipefail", "-c", script});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_THAT(run.output, ::testing::HasSubstr("walk-through done"));
    }
}

}  // namespace
}  // namespace hub::test
