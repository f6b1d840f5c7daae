/*
 * Checks what scripts may reach through the Lua libraries and which files they may open. Set-up
 * places a file outside the app's folders and links that lead to it from inside, then hands the
 * paths to Lua as globals. Most tests run a snippet through `ErrorOf`, which turns a raised error
 * into text to compare. Further tests cover precompiled scripts, the process-wide option that
 * lifts the limits, and the path resolver called directly from C++. That option is read when a
 * state is constructed, so the order of setting it and making a state matters.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/lua/ScriptSandbox.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::lua::ScriptSandbox;
using ::testing::HasSubstr;

// The four folders of the fixture, plus a file next to them that scripts must not reach.
class Sandbox : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        hub::test::WriteFile(temp / "outside.txt", "secret");
        hub::test::WriteFile(temp / "content" / "shipped.txt", "shipped");
        // Three ways out that a plain prefix check on the path would accept: a link to an outside
        // file, a link whose target does not exist yet, and a folder link that leads back up to
        // the root of the temporary tree.
        fs::create_symlink(temp / "outside.txt", temp / "data" / "link.txt");
        fs::create_symlink(temp / "missing.txt", temp / "data" / "dangling.txt");
        fs::create_directory_symlink(temp.Path(), temp / "cache" / "up");
        // Long brackets keep Lua from reading escapes in the paths, so a backslash needs no
        // doubling.
        ASSERT_TRUE(Run("DATA, CONTENT, CACHE, OUTSIDE = [[" + (temp / "data").string() + "]], [[" +
                        (temp / "content").string() + "]], [[" + (temp / "cache").string() + "]], [[" +
                        (temp / "outside.txt").string() + "]]"));
    }

    // Runs `code` under pcall; the error message, or "" when it ran.
    std::string ErrorOf(const std::string& code) {
        // The snippet stays on the chunk's first line, so its errors begin with "test:1:". Globals
        // that it assigns remain readable after the call. A syntax error would fail the outer Run,
        // since pcall catches just what happens while the code runs.
        EXPECT_TRUE(Run("ok, message = pcall(function() " + code + " end)")) << LastError();
        if (Global<bool>("ok")) return "";
        return Global<std::string>("message");
    }
};

TEST_F(Sandbox, CallsOutsideTheSafeFormFailWithAClearError) {
    struct Case {
        const char* code;
        const char* says;
    };
    // The first group names library functions and modules that are withheld, the second tries
    // paths. The paths climb with `..`, pass through a file link or a folder link, or ask to write
    // to content. Opening the dangling link with 'w' would create its target outside the folders.
    // For io.lines, io.output, os.remove and os.rename the expected text is the function's own
    // prefix. The last case needs `assert`, because loadstring returns nil and a message instead
    // of raising.
    const Case cases[] = {
        {"io.popen('echo hi')", "io.popen is not available to scripts: scripts cannot start processes"},
        {"os.execute('true')", "os.execute is not available to scripts: scripts cannot start processes"},
        {"package.loadlib('libc.so.6', 'puts')", "package.loadlib is not available to scripts: scripts cannot load native code"},
        {"require 'ffi'", "module 'ffi' is not available to scripts"},
        {"require 'jit.util'", "module 'jit.util' is not available to scripts"},
        {"require 'string.buffer'", "module 'string.buffer' is not available to scripts"},
        {"io.tmpfile()", "io.tmpfile is not available to scripts"},
        {"debug.getregistry()", "debug.getregistry is not available to scripts"},
        {"debug.getupvalue(io.open, 1)", "debug.getupvalue is not available to scripts"},
        {"io.open(OUTSIDE)", "is outside the app's folders"},
        {"io.open(DATA .. '/../outside.txt')", "is outside the app's folders"},
        {"io.open(DATA .. '/link.txt')", "is outside the app's folders"},
        {"io.open(CACHE .. '/up/outside.txt')", "is outside the app's folders"},
        {"io.open(DATA .. '/dangling.txt', 'w')", "is a link to a missing file"},
        {"io.open(CONTENT .. '/shipped.txt', 'a')", "is in the read-only content folder"},
        {"for line in io.lines(OUTSIDE) do end", "io.lines: "},
        {"io.output(OUTSIDE)", "io.output: "},
        {"os.remove(OUTSIDE)", "os.remove: "},
        {"os.rename(DATA .. '/a.txt', OUTSIDE)", "os.rename: "},
        {"assert(loadstring(string.dump(function() end)))", "binary chunks are not available to scripts"},
    };
    for (const Case& c : cases) EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.says)) << c.code;
    // Nothing refused reached the file.
    EXPECT_TRUE(fs::exists(temp / "outside.txt"));
    // Would exist if the write through the dangling link had been let through.
    EXPECT_FALSE(fs::exists(temp / "missing.txt"));
    // The error names the script's line, as any Lua error does.
    EXPECT_THAT(ErrorOf("io.popen('ls')"), HasSubstr("test:1:"));
}

TEST_F(Sandbox, FilesInsideTheAppFoldersAndTheHarmlessOsFunctionsStayAvailable) {
    // `notes/..` folds away before the file is opened, so the text lands in `save.txt`, where
    // io.lines finds it. Moving it from data to cache shows that a rename may cross between two
    // permitted folders. Opening a missing file inside them gives the usual nil and message, not a
    // raised error.
    ASSERT_TRUE(Run(R"(
        local f = assert(io.open(DATA .. '/notes/../save.txt', 'w'))
        f:write('line one\nline two\n')
        f:close()
        lines = {}
        for line in io.lines(DATA .. '/save.txt') do lines[#lines + 1] = line end
        lines = table.concat(lines, '|')
        assert(os.rename(DATA .. '/save.txt', CACHE .. '/moved.txt'))
        moved = io.open(CACHE .. '/moved.txt'):read('*a')
        assert(os.remove(CACHE .. '/moved.txt'))
        shipped = io.open(CONTENT .. '/shipped.txt'):read('*a')
        missing, why = io.open(DATA .. '/none.txt')
        now, clock, date, home = os.time(), os.clock(), os.date('%Y'), os.getenv('HOME')
        trace = debug.traceback('here')
        local info = debug.getinfo(1, 'Sl')
        line, hasFunc = info.currentline, info.func ~= nil
    )")) << LastError();
    EXPECT_EQ(Global<std::string>("lines"), "line one|line two");
    EXPECT_EQ(Global<std::string>("moved"), "line one\nline two\n");
    EXPECT_EQ(Global<std::string>("shipped"), "shipped");
    EXPECT_THAT(Global<std::string>("why"), HasSubstr("No such file"));
    EXPECT_GT(Global<double>("now"), 1.6e9);
    EXPECT_EQ(Global<std::string>("date").size(), 4u);
    EXPECT_THAT(Global<std::string>("trace"), HasSubstr("stack traceback"));
    EXPECT_EQ(Global<int>("line"), 15);
    EXPECT_FALSE(Global<bool>("hasFunc"));
    EXPECT_FALSE(fs::exists(temp / "cache" / "moved.txt"));
}

TEST_F(Sandbox, ScriptsInTheScriptFoldersMustBeTextNotPrecompiled) {
    // A script could write a precompiled chunk where the loader looks for scripts.
    std::filesystem::create_directories(temp / "data" / "lua");
    // Added from C++, so the folder a script can write to becomes one that the loader searches.
    lua->Loader().AddSearchPath((temp / "data" / "lua").string());
    ASSERT_TRUE(Run(R"(
        local f = assert(io.open(DATA .. '/lua/Crafted.lua', 'wb'))
        f:write(string.dump(function() return 'ran' end))
        f:close()
        local g = assert(io.open(DATA .. '/lua/Plain.lua', 'w'))
        g:write("return 'plain'")
        g:close()
    )")) << LastError();
    // The three ways to load a script by name must each refuse the bytecode. loadfile returns its
    // error as a second value, so `assert` raises it for `ErrorOf`.
    for (const char* code : {"require 'Crafted'", "dofile 'Crafted.lua'", "assert(loadfile('Crafted.lua'))"}) {
        EXPECT_THAT(ErrorOf(code), HasSubstr("binary chunk")) << code;
    }
    // Loads from the same folder, which proves that the refusals above come from the content and
    // not from the search path.
    EXPECT_EQ(ErrorOf("plain = require 'Plain'"), "");
    EXPECT_EQ(Global<std::string>("plain"), "plain");
}

// Restores the safe default for the tests that follow.
struct UnsafeScripts {
    // The flag is static and shared by the whole process, so the destructor has to put it back
    // even when an assertion leaves the test early.
    UnsafeScripts() { ScriptSandbox::SetUnsafeScripts(true); }
    ~UnsafeScripts() { ScriptSandbox::SetUnsafeScripts(false); }
};

TEST_F(Sandbox, TheUnsafeOptionRestoresTheFullLibrariesForStatesMadeAfterIt) {
    {
        // Lives just long enough to construct and start the state. The flag is false again at the
        // closing brace, yet the state keeps its full libraries in the checks below.
        UnsafeScripts unsafe;
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
    }
    // Globals belong to a state, so the value from set-up is gone and has to be assigned again.
    ASSERT_TRUE(Run("OUTSIDE = [[" + (temp / "outside.txt").string() + "]]"));
    EXPECT_EQ(ErrorOf("echoed = io.popen('echo from a process'):read('*l')"), "");
    EXPECT_EQ(Global<std::string>("echoed"), "from a process");
    EXPECT_EQ(ErrorOf("secret = io.open(OUTSIDE):read('*a')"), "");
    EXPECT_EQ(Global<std::string>("secret"), "secret");
    EXPECT_EQ(ErrorOf("ffiType = type(require('ffi').new)"), "");
    EXPECT_EQ(Global<std::string>("ffiType"), "function");
    EXPECT_EQ(ErrorOf("loader = type(package.loadlib)"), "");
    EXPECT_EQ(Global<std::string>("loader"), "function");

    // The option is read when a state is made: a new one is safe again.
    lua = std::make_unique<engine::lua::LuaState>();
    EXPECT_THAT(ErrorOf("io.popen('echo hi')"), HasSubstr("not available to scripts"));
}

TEST(SandboxPaths, ResolveNamesWhyAPathIsRefused) {
    hub::test::TempDir temp;
    engine::Application::SetFolders({.content = (temp / "content").string(),
                                     .persistentData = (temp / "data").string(),
                                     .temporaryCache = {},
                                     .applicationData = {},
                                     .androidPackage = {}});
    std::string problem;
    // Both sides go through canonical form, so the comparison holds even if the temporary folder
    // itself lies behind a link. `x/..` cancels out and leaves `data/y`.
    EXPECT_EQ(ScriptSandbox::Resolve((temp / "data" / "x" / ".." / "y").string(), ScriptSandbox::Access::Write, problem),
              fs::weakly_canonical(temp / "data" / "y"));
    EXPECT_FALSE(ScriptSandbox::Resolve("", ScriptSandbox::Access::Read, problem));
    EXPECT_EQ(problem, "no file name");
    EXPECT_FALSE(ScriptSandbox::Resolve((temp / "elsewhere").string(), ScriptSandbox::Access::Read, problem));
    EXPECT_THAT(problem, HasSubstr("is outside the app's folders"));
    // Nothing here creates `a`, and still it resolves for reading: the answer is about permission,
    // not existence. The same path is refused two lines down because the access asked for is
    // Write.
    EXPECT_TRUE(ScriptSandbox::Resolve((temp / "content" / "a").string(), ScriptSandbox::Access::Read, problem));
    EXPECT_FALSE(ScriptSandbox::Resolve((temp / "content" / "a").string(), ScriptSandbox::Access::Write, problem));
    EXPECT_THAT(problem, HasSubstr("read-only content folder"));
}

}  // namespace
