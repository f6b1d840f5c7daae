/*
 * Runs short scripts against the Lua-facing helper functions and reads the outcome from Lua
 * globals or from captured log lines. Where a helper both calls back and warns, the two positions
 * in the log prove which came first. The last test covers how mismatched arguments surface in Lua,
 * for the manager and component bindings as well. SetUp starts the runtime, so each test can run a
 * script at once.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "scripthost/LuaHelper.hpp"

namespace {

using engine::LogType;

class Helper : public hub::test::ScriptHostFixture {
protected:
    void SetUp() override { Start(); }
};

TEST_F(Helper, GetTypeFindsRegisteredClassesByFullName) {
    ASSERT_TRUE(Run(R"(
        local H = Hostkit.LuaHelper
        manager = H.GetType('Hostkit.LuaManager') == Hostkit.LuaManager
        component = H.GetType('Hostkit.LuaComponent') == Hostkit.LuaComponent
        unknown = H.GetType('Hostkit.NoSuchClass') == nil
        partial = H.GetType('LuaManager') == nil
    )")) << Lua().LastError();
    EXPECT_TRUE(Global<bool>("manager"));
    EXPECT_TRUE(Global<bool>("component"));
    EXPECT_TRUE(Global<bool>("unknown"));
    EXPECT_TRUE(Global<bool>("partial"));
}

TEST_F(Helper, OnCallLuaFuncCallsFirstThenWarnsWithTheLength) {
    // The raw literal leaves the escapes to Lua, which turns them into the bytes 0, 1 and 2; with
    // ab that makes 5, and the second byte is 1. A string cut at the zero byte would report
    // another length.
    ASSERT_TRUE(Run(R"(
        Hostkit.LuaHelper.OnCallLuaFunc('\0\1\2ab', function(bytes) print('bytes ' .. #bytes .. ' ' .. bytes:byte(2)) end)
    )")) << Lua().LastError();
    const int call = LogIndex("bytes 5 1");
    ASSERT_GE(call, 0);
    EXPECT_GT(LogIndex("OnCallLuaFunc length:>>5"), call);
    EXPECT_TRUE(log.Contains(LogType::Warning, "OnCallLuaFunc length:>>5"));

    log.Clear();
    // A nil callback is accepted: the warning is still logged and no error is raised.
    ASSERT_TRUE(Run("Hostkit.LuaHelper.OnCallLuaFunc('abc', nil)"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "OnCallLuaFunc length:>>3"));
}

TEST_F(Helper, OnJsonCallFuncWarnsFirstThenCalls) {
    ASSERT_TRUE(Run(R"(
        Hostkit.LuaHelper.OnJsonCallFunc('{"a":1}', function(data) print('json ' .. require('cjson').decode(data).a) end)
    )")) << Lua().LastError();
    const int warning = LogIndex(R"(OnJsonCallback data:>>{"a":1} lenght:>>7)");
    ASSERT_GE(warning, 0);
    EXPECT_GT(LogIndex("json 1"), warning);

    log.Clear();
    ASSERT_TRUE(Run("Hostkit.LuaHelper.OnJsonCallFunc('x', nil)"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "OnJsonCallback data:>>x lenght:>>1"));
}

TEST_F(Helper, WrongArgumentTypesRaiseTheFixedMessage) {
    struct Case {
        const char* call;
        const char* method;
    };
    const Case cases[] = {
        {"Hostkit.LuaHelper.GetType(5)", "Hostkit.LuaHelper.GetType"},
        {"Hostkit.LuaHelper.OnCallLuaFunc({}, nil)", "Hostkit.LuaHelper.OnCallLuaFunc"},
        {"Hostkit.LuaHelper.OnJsonCallFunc('x', 'not a function')", "Hostkit.LuaHelper.OnJsonCallFunc"},
        {"Hostkit.LuaManager.Instance:DoFile()", "Hostkit.LuaManager.DoFile"},
        {"Hostkit.LuaManager.Instance:CallFunction('f', 'not an array')", "Hostkit.LuaManager.CallFunction"},
        {"Hostkit.LuaComponent.Get('go', {})", "Hostkit.LuaComponent.Get"},
    };
    for (const auto& c : cases) {
        // pcall keeps the raised error inside the script, so Run succeeds and the message lands in
        // err. The comparison is exact, so no script position may precede the text.
        ASSERT_TRUE(Run(std::string("ok, err = pcall(function() ") + c.call + " end)")) << c.call;
        EXPECT_FALSE(Global<bool>("ok")) << c.call;
        EXPECT_EQ(Global<std::string>("err"), std::string("invalid arguments to method: ") + c.method) << c.call;
    }
}

}  // namespace
