/*
 * Runs small Lua scripts in the player executable as a child process and judges them by exit
 * status and printed text. The fixture writes a script into a temporary folder, points the data,
 * cache and app-data folders there too, and appends the test's own options. The statuses tell the
 * endings apart: the script's own number from os.exit, 1 for an error, 2 for the frame limit, 64
 * for a refused command line and 130 for an interrupt.
 */
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hub::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// `hubshell exec` on scripts written by the test, with every folder in a temporary folder.
class ExecTest : public ::testing::Test {
protected:
    // The script goes to one fixed path, so a second call in a test replaces the first script,
    // while the three folders keep what the earlier run left there.
    ChildResult Exec(const std::string& script, std::vector<std::string> extra = {}) {
        const auto path = temp / "script.lua";
        WriteFile(path, script);
        std::vector<std::string> argv = {HUBSHELL_EXE, "exec", path.string(),
                                         "--data", (temp / "data").string(),
                                         "--cache", (temp / "cache").string(),
                                         "--app-data", (temp / "app").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunChild(argv);
    }

    TempDir temp;
};

TEST_F(ExecTest, AScriptThatDecodesJsonAndExitsWithZeroSucceeds) {
    // Lua counts from 1, so sizes[3] and #t.sizes are both 3. The print after os.exit proves that
    // the call ends the script there.
    ChildResult result = Exec(R"lua(
        local cjson = require 'cjson'
        local t = cjson.decode('{"name": "pen", "sizes": [1, 2, 3]}')
        assert(t.name == 'pen' and t.sizes[3] == 3)
        print('decoded ' .. t.name .. ' ' .. #t.sizes)
        os.exit(0)
        print('not reached')
    )lua");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("decoded pen 3"));
    EXPECT_THAT(result.output, Not(HasSubstr("not reached")));
}

TEST_F(ExecTest, AScriptWaitsForFramesOnTheVirtualClockAndChoosesTheStatus) {
    // Three frames plus five make 8, plus six make 9, hence the accepted range; outside it the
    // script prints the count it saw. Status 5 is none of the player's own endings, so it must be
    // the script's.
    ChildResult result = Exec(R"lua(
        local start = Engine.Time.FrameCount()
        Routine.WaitFrames(3)
        Routine.WaitSeconds(0.5)
        -- Three frames, then five or six of 0.1 s (the clock sums floats).
        local frames = Engine.Time.FrameCount() - start
        print(frames >= 8 and frames <= 9 and 'waited as asked' or 'waited ' .. frames .. ' frames')
        os.exit(5)
    )lua", {"--dt", "0.1", "--platform", "ios"});
    EXPECT_EQ(result.status, 5) << result.output;
    EXPECT_THAT(result.output, HasSubstr("waited as asked"));
}

TEST_F(ExecTest, AnUncaughtErrorEndsTheRunWithStatusOneAndItsTraceback) {
    struct Case {
        const char* name;
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"at once", "local function explode() error('boom') end\nexplode()", "script.lua:1: boom"},
        {"after a wait", "Routine.WaitFrames(2)\nlocal t = nil\nprint(t.field)", "script.lua:3: attempt to index"},
        {"syntax error", "this is not lua", "script.lua:1:"},
    };
    for (const Case& c : cases) {
        ChildResult result = Exec(c.script);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.output;
        EXPECT_THAT(result.output, HasSubstr("hubshell: the script failed")) << c.name;
        EXPECT_THAT(result.output, HasSubstr(c.says)) << c.name;
    }
    // The first case is run again because its error is raised inside a named function, which gives
    // the traceback a name to look for.
    ChildResult traced = Exec(cases[0].script);
    EXPECT_THAT(traced.output, HasSubstr("stack traceback:"));
    EXPECT_THAT(traced.output, HasSubstr("in function 'explode'"));
}

TEST_F(ExecTest, OsExitEndsTheScriptWhereverItIsCalledWithItsStatus) {
    struct Case {
        const char* name;
        const char* call;
        int status;
    };
    // An os.exit built on a plain Lua error would be caught by pcall, xpcall or coroutine.resume,
    // and the script would run on. The statuses 3 to 6 differ from one another and from the 9 of
    // the closing line.
    const Case cases[] = {
        {"pcall", "pcall(os.exit, 3)", 3},
        {"xpcall", "xpcall(function() os.exit(4) end, debug.traceback)", 4},
        {"coroutine", "coroutine.resume(coroutine.create(function() os.exit(5) end))", 5},
        {"numeric string", "os.exit('6')", 6},
    };
    for (const Case& c : cases) {
        // The tail is reached only if the call comes back; it would then print its text and end
        // with 9.
        ChildResult result = Exec(std::string(c.call) + "\nprint('ran on after os.exit')\nos.exit(9)");
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.output;
        EXPECT_THAT(result.output, Not(HasSubstr("ran on after os.exit"))) << c.name;
        EXPECT_THAT(result.output, Not(HasSubstr("the script failed"))) << c.name;
    }
}

TEST_F(ExecTest, ScriptsAreSandboxedUnlessUnsafeScriptsIsGiven) {
    // One script serves both modes. If io.popen raises, pcall returns false and the error text,
    // and the script exits with 3; otherwise message is the process's file handle, whose first
    // line is printed before exit 0.
    const std::string script = R"lua(
        local ok, message = pcall(io.popen, 'echo from a process')
        if not ok then print('refused: ' .. message) os.exit(3) end
        print('ran: ' .. message:read('*l'))
        os.exit(0)
    )lua";
    ChildResult safe = Exec(script);
    EXPECT_EQ(safe.status, 3) << safe.output;
    EXPECT_THAT(safe.output, HasSubstr("refused: "));
    EXPECT_THAT(safe.output, HasSubstr("io.popen is not available to scripts"));
    ChildResult unsafe = Exec(script, {"--unsafe-scripts"});
    EXPECT_EQ(unsafe.status, 0) << unsafe.output;
    EXPECT_THAT(unsafe.output, HasSubstr("ran: from a process"));
}

TEST_F(ExecTest, AScriptThatNeverExitsStopsAtTheFrameLimitWithStatusTwo) {
    // The chunk finishes after its print, but that does not end the run: frames go on until
    // os.exit is called or the limit, here 60, is reached.
    ChildResult result = Exec("function Update() ticks = (ticks or 0) + 1 end\nprint('waiting for ever')",
                              {"--frames", "60"});
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_THAT(result.output, HasSubstr("waiting for ever"));
    EXPECT_THAT(result.output, HasSubstr("frame limit of 60 frames was reached before the script called os.exit"));
}

TEST_F(ExecTest, AnInterruptedScriptShutsDownInOrder) {
    // A frame limit far beyond the test; timeout sends SIGINT after two seconds.
    const auto path = temp / "script.lua";
    WriteFile(path, "print('waiting for ever')");
    // Exec is not used because the player has to run under timeout. With --preserve-status,
    // timeout hands back the player's status instead of its own 124.
    ChildResult result = RunChild({"/usr/bin/timeout", "--preserve-status", "-s", "INT", "2", HUBSHELL_EXE, "exec",
                                   path.string(), "--frames", "2000000000", "--data", (temp / "data").string(),
                                   "--cache", (temp / "cache").string(), "--app-data", (temp / "app").string()});
    // 130 is 128 plus 2, the number of SIGINT. A process killed outright by the signal would be
    // reported the same way, so the message and the settings file are what show an orderly
    // shutdown.
    EXPECT_EQ(result.status, 130) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubshell: interrupted; shutting down"));
    EXPECT_TRUE(std::filesystem::is_regular_file(temp / "data" / "storedsettings.json"));
}

TEST_F(ExecTest, TheContentIsInstalledFirstSoTheScriptCanRequireItsModules) {
    // Comm/Util is not written by the test; it comes from the installed content, so the require
    // fails if the script starts before the installation is done.
    ChildResult result = Exec(R"lua(
        local Util = require 'Comm/Util'
        print(Util.Greeting('exec'))
        os.exit(0)
    )lua");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubshell: shipped mainapp installed"));
    EXPECT_THAT(result.output, HasSubstr("demo hub: Main started"));
    EXPECT_THAT(result.output, HasSubstr("Hello, exec"));
    EXPECT_THAT(result.output, Not(HasSubstr("cannot open Comm/Main.lua")));
}

TEST_F(ExecTest, TheShippedSubAppIsInstalledSoItsModuleCanBeRequired) {
    ChildResult result = Exec(R"lua(
        local Demo1 = require 'Demo1/Main'
        Demo1.Start()
        os.exit(0)
    )lua");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("hubshell: shipped sub-apps installed"));
    EXPECT_THAT(result.output, HasSubstr("demo1 started"));
}

TEST_F(ExecTest, NoMainRunsTheScriptAloneOnTheInstalledContent) {
    // The option leaves out Main but not the installation: the global Main stays nil, while
    // modules of the hub and the sub-app can still be required.
    ChildResult result = Exec(R"lua(
        print(Main == nil and 'no Main ran' or 'Main was defined')
        print(require('Comm/Util').Greeting('alone'))
        require('Demo1/Main').Start()
        os.exit(0)
    )lua", {"--no-main"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("no Main ran"));
    EXPECT_THAT(result.output, Not(HasSubstr("demo hub: Main started")));
    EXPECT_THAT(result.output, HasSubstr("Hello, alone"));
    EXPECT_THAT(result.output, HasSubstr("demo1 started"));
}

TEST_F(ExecTest, StrictEndsTheRunOnAnErrorLineTheScriptCaught) {
    // The error is caught by the script, but a routine's failure is still an error line.
    const std::string script = R"lua(
        Routine.Start(function() error('a routine fails') end)
        Routine.WaitFrames(3)
        os.exit(0)
    )lua";
    // Without the option the routine's failure is logged and the main script still reaches its own
    // os.exit(0); the three-frame wait gives the routine time to fail first.
    EXPECT_EQ(Exec(script).status, 0);
    ChildResult strict = Exec(script, {"--strict"});
    EXPECT_EQ(strict.status, 1) << strict.output;
    EXPECT_THAT(strict.output, HasSubstr("a routine fails"));
    EXPECT_THAT(strict.output, HasSubstr("hubshell: --strict: an error was logged"));
}

TEST_F(ExecTest, ARecordedTouchSessionReplaysAtItsFrames) {
    const auto session = temp / "session.jsonl";
    WriteFile(session,
              "{\"frame\": 300, \"kind\": \"touch_began\", \"finger\": 2, \"position\": [120, 240]}\n"
              "{\"frame\": 302, \"kind\": \"touch_moved\", \"finger\": 2, \"position\": [130, 250]}\n"
              "{\"frame\": 303, \"kind\": \"touch_began\", \"finger\": 5, \"position\": [400, 40]}\n"
              "{\"frame\": 305, \"kind\": \"touch_ended\", \"finger\": 2}\n"
              "{\"frame\": 305, \"kind\": \"touch_ended\", \"finger\": 5}\n"
              "{\"frame\": 306, \"kind\": \"key_down\", \"key\": \"r\"}\n");
    // The loop waits one frame and then looks, so a script starting at frame 299 still sees 300,
    // while one starting at 300 would miss the first touch; hence the guard. The last look is at
    // 307, one past the final event.
    ChildResult result = Exec(R"lua(
        local Input = Engine.Input
        if Engine.Time.FrameCount() >= 300 then print('started too late') os.exit(3) end
        while Engine.Time.FrameCount() < 307 do
            Routine.WaitFrames(1)
            local f = Engine.Time.FrameCount()
            local p = Input.PointerPosition()
            if Input.PrimaryButtonDown() then print('down ' .. f .. ' ' .. p.x .. ',' .. p.y) end
            if Input.TouchCount() > 0 and Input.GetTouch(0).phase == Engine.TouchPhase.Moved then
                print('moved ' .. f .. ' ' .. p.x .. ',' .. p.y)
            end
            if Input.TouchCount() == 2 then print('two fingers ' .. f .. ' ' .. Input.GetTouch(1).fingerId) end
            if Input.PrimaryButtonUp() then print('up ' .. f) end
            if Input.KeyDown('r') then print('key r ' .. f) end
        end
        os.exit(0)
    )lua", {"--input", session.string()});
    EXPECT_EQ(result.status, 0) << result.output;
    // The texts carry their own frame numbers, so timing is checked without looking for them in
    // order.
    for (const char* line : {"down 300 120,240", "moved 302 130,250", "two fingers 303 5", "up 305", "key r 306"}) {
        EXPECT_THAT(result.output, HasSubstr(line));
    }
    // Both fingers lift at 305. Whether they still count in that frame is left open, but by 306
    // they must be gone.
    EXPECT_THAT(result.output, Not(HasSubstr("two fingers 306")));
}

TEST_F(ExecTest, ABadInputReplayIsRefusedNamingItsLines) {
    const auto session = temp / "bad.jsonl";
    // The first line is valid and the other two are not. Both must be named in one run, so reading
    // goes on after the first error.
    WriteFile(session, "{\"frame\": 1, \"kind\": \"pointer_down\"}\n{\"frame\": 2, \"kind\": \"swipe\"}\n{oops\n");
    ChildResult result = Exec("os.exit(0)", {"--input", session.string()});
    EXPECT_EQ(result.status, 64) << result.output;
    EXPECT_THAT(result.output, HasSubstr("bad.jsonl:2: unknown kind \"swipe\""));
    EXPECT_THAT(result.output, HasSubstr("bad.jsonl:3: not valid JSON"));
    ChildResult missing = Exec("os.exit(0)", {"--input", (temp / "none.jsonl").string()});
    EXPECT_EQ(missing.status, 64) << missing.output;
    EXPECT_THAT(missing.output, HasSubstr("none.jsonl: cannot be read"));
}

TEST_F(ExecTest, ACollisionComponentHearsItsBodyLandOnTheFloor) {
    // The crate stays inactive until its components are added and luaPath is set, so the path is
    // known before the object becomes active. The class is preloaded as 'Game.Crate' while luaPath
    // says 'Game/Crate'; the test depends on both forms naming one module.
    ChildResult result = Exec(R"lua(
        local heard = {}
        local Crate = {}
        Crate.__index = Crate
        function Crate.New() return setmetatable({}, Crate) end
        function Crate:OnCollisionEnter(other) heard[#heard + 1] = 'enter ' .. other:GetSceneObject():Name() end
        function Crate:OnCollisionStay(other) heard.stay = true end
        package.preload['Game.Crate'] = function() return Crate end

        local floor = Engine.SceneObject.New('floor')
        floor:GetTransform():SetPosition(Engine.Vector3.New(0, -0.5, 0))
        floor:AddComponent('BoxCollider')
        local crate = Engine.SceneObject.New('crate')
        crate:SetActive(false)
        crate:GetTransform():SetPosition(Engine.Vector3.New(0, 2, 0))
        crate:AddComponent('BoxCollider')
        crate:AddComponent('Rigidbody')
        crate:AddComponent('LuaCollision3DComponent').luaPath = 'Game/Crate'
        crate:SetActive(true)
        Routine.WaitFrames(120)
        print('heard: ' .. table.concat(heard, ', ') .. (heard.stay and ' and stays' or ''))
        os.exit(0)
    )lua");
    EXPECT_EQ(result.status, 0) << result.output;
    // table.concat joins the numbered entries and ignores the stay field. A second enter would add
    // another entry before 'and stays', so this text requires exactly one.
    EXPECT_THAT(result.output, HasSubstr("heard: enter floor and stays"));
}

TEST(ExecCommandLine, MissingOrExtraScriptsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The test makes neither a.lua nor b.lua: the complaint has to be about the number of scripts,
    // not a missing file.
    const Case cases[] = {
        {{"exec"}, "exec needs a script"},
        {{"exec", "/no/such/script.lua"}, "exec: no such script /no/such/script.lua"},
        {{"exec", "a.lua", "b.lua"}, "exec takes one script"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HUBSHELL_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildResult result = RunChild(argv);
        EXPECT_EQ(result.status, 64) << result.output;
        EXPECT_THAT(result.output, HasSubstr(c.says));
    }
}

TEST_F(ExecTest, ReplayedPointerInputClicksAndDragsScriptBoundComponentsAndScrollsAScrollView) {
    std::vector<std::string> argv = {HUBSHELL_EXE, "exec", UI_EVENTS_SCRIPT, "--input", UI_EVENTS_INPUT,
                                     "--data", (temp / "data").string(), "--cache", (temp / "cache").string(),
                                     "--app-data", (temp / "app").string()};
    ChildResult result = RunChild(argv);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    // The lines carry the click count at the time of the event: 0 on entering and pressing, 1 from
    // the release on.
    EXPECT_THAT(out, HasSubstr("button OnPointerEnter clicks=0"));
    EXPECT_THAT(out, HasSubstr("button OnPointerDown clicks=0 dragging=false at=640,360"));
    EXPECT_THAT(out, HasSubstr("button OnPointerUp clicks=1"));
    EXPECT_THAT(out, HasSubstr("button OnPointerClick clicks=1 dragging=false at=640,360"));
    EXPECT_THAT(out, Not(HasSubstr("button OnPointerExit")));
    // 4 pixels stay under the threshold; the drag begins at 28.
    EXPECT_THAT(out, Not(HasSubstr("handle OnBeginDrag clicks=1 dragging=false at=356")));
    // 380 less 28, like 356 less 4, puts the press at x = 352. The dragging flag is false in
    // OnBeginDrag and true in OnDrag at the same position, so it changes between the two.
    EXPECT_THAT(out, HasSubstr("handle OnBeginDrag clicks=1 dragging=false at=380,360"));
    EXPECT_THAT(out, HasSubstr("handle OnDrag clicks=1 dragging=true at=380,360"));
    EXPECT_THAT(out, HasSubstr("handle OnEndDrag clicks=1 dragging=true at=380,360"));
    EXPECT_THAT(out, Not(HasSubstr("handle OnPointer")));
    // The wheel turned down by one moves the content up by the sensitivity.
    EXPECT_THAT(out, HasSubstr("content at 10"));
    EXPECT_THAT(out, HasSubstr("over ui: false"));
}

}  // namespace
}  // namespace hub::test
