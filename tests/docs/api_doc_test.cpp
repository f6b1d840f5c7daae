/*
 * Runs the hubshell program as a child process and checks what its api command prints and writes.
 * One test compares the Markdown output with the committed page, the other looks for sample
 * declarations in the JSON output and in the Lua stub files. In both, the exit status is asserted
 * first, because the text means nothing after a failed run.
 */
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

TEST(ApiDoc, DocsApiMdIsWhatHubshellApiPrints) {
    const ChildResult result = RunChild({HUBSHELL_EXE, "api"});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string page = ReadFile(std::filesystem::path(HUB_DOCS_DIR) / "api.md");
    // Comparing inside EXPECT_TRUE keeps a failure down to the hint instead of printing both whole
    // pages.
    EXPECT_TRUE(page == result.output) << "docs/api.md is stale; regenerate it with: scripts/update-api-doc.sh";
}

TEST(ApiDoc, JsonAndStubsDescribeTheSameSurface) {
    TempDir temp;
    // One run yields both forms: JSON on the output, stubs in the folder, so both describe the
    // same build.
    const ChildResult json = RunChild({HUBSHELL_EXE, "api", "--format", "json", "--stubs", (temp / "stubs").string()});
    ASSERT_EQ(json.status, 0) << json.output;
    EXPECT_THAT(json.output, HasSubstr(R"({"name":"PERMISSION","kind":"enum","values":[{"name":"kReadCalendar","value":1})"));
    EXPECT_THAT(json.output, HasSubstr(R"({"name":"searchPath","kind":"variable","type":"string","read":true,"write":true})"));
    const std::string hostkit = ReadFile(temp / "stubs" / "Hostkit.lua");
    EXPECT_THAT(hostkit, HasSubstr("---@class Hostkit.LuaComponent : Engine.Behaviour\n"));
    const std::string utils = ReadFile(temp / "stubs" / "PuloUtils.lua");
    EXPECT_THAT(utils, HasSubstr("---@field maxLoadingCount integer\n"));
    EXPECT_THAT(utils, HasSubstr("---@param p2 PuloUtils.ResManager.AssetPath\nfunction PuloUtils.ResManager:RemoveFailedAsset(p1, p2) end"));
    EXPECT_THAT(utils, HasSubstr("---@overload fun(self: PuloUtils.AudioManager, p1: boolean)\nfunction PuloUtils.AudioManager:StopAll() end"));
    // An unknown format must fail with status 64 and name the rejected value.
    const ChildResult bad = RunChild({HUBSHELL_EXE, "api", "--format", "yaml"});
    EXPECT_EQ(bad.status, 64);
    EXPECT_THAT(bad.output, HasSubstr("api: --format is markdown or json, not yaml"));
}

}  // namespace
}  // namespace hub::test
