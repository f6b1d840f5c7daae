#include "engine/core/Log.hpp"
#include "engine/native/JavaHashMap.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeError.hpp"
#include "engine/native/NativeObject.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/Signature.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::native::Arg;
using engine::native::NativeError;
using engine::native::Ref;
using engine::native::Result;
using engine::native::Runtime;
using engine::native::ScopedRef;
using ::testing::HasSubstr;

// A runtime with one class "test.Echo" whose singleton sits in "instance".
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() {
        auto& echo = runtime.DefineClass("test.Echo");
        auto instance = std::make_shared<engine::native::NativeObject>(echo);
        echo.StaticField("instance", instance);
        echo.StaticField("empty", nullptr);
        // Joins the arguments with "|" so that one text shows how each arrived.
        // std::to_string(0.5f) gives "0.500000", which is cut to its first three characters,
        // "0.5".
        echo.Method("describe", "(Ljava/lang/String;IJZF)Ljava/lang/String;", [](Runtime&, auto&, std::span<const Arg> a) {
            return Result::Text(a[0].NullableText().value_or("null") + "|" + std::to_string(a[1].IntValue()) + "|" +
                                std::to_string(a[2].LongValue()) + "|" + (a[3].BoolValue() ? "true" : "false") + "|" +
                                std::to_string(a[4].FloatValue()).substr(0, 3));
        });
        echo.Method("flag", "()Z", [](Runtime&, auto&, auto) { return Result::Bool(true); });
        // An empty optional stands for a null text, which is not the same as an empty one.
        echo.Method("nothing", "()Ljava/lang/String;", [](Runtime&, auto&, auto) { return Result::Text(std::nullopt); });
    }

    // Each call makes a new reference that the returned ScopedRef releases at the end of its
    // scope, so keep the result in a variable for as long as its Get() is used.
    ScopedRef Instance() { return engine::native::GetStaticObject("test.Echo", "instance"); }

    Runtime runtime;
};

TEST_F(RuntimeTest, TypedArgumentsAndResultsCrossAsDeclared) {
    auto echo = Instance();
    // 1LL << 40 is 1099511627776, too large for 32 bits, so a long squeezed through an int on the
    // way would show up in the text.
    auto text = engine::native::CallText(echo.Get(), "describe",
                                         {Arg::Null(), Arg::Int(7), Arg::Long(1LL << 40), Arg::Bool(true), Arg::Float(0.5f)});
    EXPECT_EQ(text, "null|7|1099511627776|true|0.5");
    EXPECT_TRUE(engine::native::CallBool(echo.Get(), "flag"));
    EXPECT_EQ(engine::native::CallText(echo.Get(), "nothing"), std::nullopt);

    // The journal keeps arguments and results as JSON values with their own types: the null text
    // is a JSON null, not the word "null" that the method printed.
    const auto calls = runtime.GetJournal().Calls("describe");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["class"], "test.Echo");
    EXPECT_EQ(calls[0]["signature"], "(Ljava/lang/String;IJZF)Ljava/lang/String;");
    EXPECT_EQ(calls[0]["args"], nlohmann::json::parse(R"([null, 7, 1099511627776, true, 0.5])"));
    EXPECT_EQ(calls[0]["result"], "null|7|1099511627776|true|0.5");
}

// Lookups are exact in class, field, method name, argument types and result type. A mismatch must
// throw in the calling code rather than be converted or ignored.
TEST_F(RuntimeTest, AnythingTheNativeSideDoesNotDeclareFailsInTheCaller) {
    auto echo = Instance();
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The signature looked up is built from the argument types and the helper used: CallVoid
    // without arguments asks for ()V and CallInt for ()I. That is why reading the boolean "flag"
    // as an int is reported as a missing method.
    const Case cases[] = {
        {"unknown class", [] { engine::native::GetStaticObject("test.Missing", "instance"); }, "ClassNotFoundException: test.Missing"},
        {"unknown field", [] { engine::native::GetStaticObject("test.Echo", "m_instance"); }, "NoSuchFieldError"},
        {"unknown method", [&] { engine::native::CallVoid(echo.Get(), "vanish"); }, "NoSuchMethodError: no method test.Echo.vanish()V"},
        // An int where the method takes a long is a different signature, not a conversion.
        {"int for long",
         [&] { engine::native::CallText(echo.Get(), "describe", {Arg::Text("a"), Arg::Int(1), Arg::Int(2), Arg::Bool(false), Arg::Float(1)}); },
         "(defined: (Ljava/lang/String;IJZF)Ljava/lang/String;)"},
        {"wrong result type", [&] { engine::native::CallInt(echo.Get(), "flag"); }, "no method test.Echo.flag()I"},
        {"null object", [] { engine::native::CallVoid(Ref{}, "flag"); }, "NullPointerException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only if the call did not throw. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const NativeError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // Each failure is in the journal with its error.
    std::size_t errors = 0;
    // Failed lookups of a class or field and the call on a null object are counted as well, so the
    // total must equal the number of cases. The successful Instance() above adds no error.
    for (const auto& entry : runtime.GetJournal().Entries()) errors += entry.contains("error") ? 1 : 0;
    EXPECT_EQ(errors, std::size(cases));
}

TEST_F(RuntimeTest, OnlyOneRuntimeIsCurrent) {
    EXPECT_EQ(Runtime::Current(), &runtime);
    // The failed construction must leave the first runtime in place, which the last line checks.
    EXPECT_THROW(Runtime second, std::logic_error);
    EXPECT_EQ(Runtime::Current(), &runtime);
}

// Uses TEST and not the fixture, because the fixture's member would create a runtime. The first
// assertion also catches one left over from an earlier test.
TEST(NoRuntime, CallsFailWithAClearError) {
    ASSERT_EQ(Runtime::Current(), nullptr);
    try {
        engine::native::CurrentActivity();
        ADD_FAILURE() << "no error";
    } catch (const NativeError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no native runtime"));
    }
}

// Follows the three counters through the life of one reference: live goes up and down again, while
// created and released only grow.
TEST_F(RuntimeTest, ReferencesAreCountedAndReleasedOnce) {
    const auto before = runtime.Counts();
    Ref kept;
    {
        auto echo = Instance();
        // A Ref is a plain copy that does not own anything. It outlives the ScopedRef on purpose,
        // to try out a reference that has already been released.
        kept = echo.Get();
        EXPECT_EQ(runtime.Counts().live, before.live + 1);
        EXPECT_TRUE(engine::native::GetStaticObject("test.Echo", "empty").Get().IsNull());  // a null field is no reference
        EXPECT_EQ(runtime.Counts().live, before.live + 1);
    }
    EXPECT_EQ(runtime.Counts().live, before.live);
    EXPECT_EQ(runtime.Counts().created, before.created + 1);
    EXPECT_EQ(runtime.Counts().released, before.released + 1);

    // The capture has to exist before the second release, since that is the call that logs the
    // error.
    engine::LogCapture log;
    EXPECT_FALSE(runtime.Release(kept));  // already gone
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "unknown native reference"));
    // A released reference is refused when used for a call, and the failed second release is not
    // counted.
    EXPECT_THROW(engine::native::CallBool(kept, "flag"), NativeError);
    EXPECT_EQ(runtime.Counts().released, before.released + 1);
}

// Numbering starts again with each runtime, so the id alone cannot tell an old reference from a
// new one. A Ref has to carry something more that ties it to its runtime; otherwise the old one
// would resolve to the string "y" here.
TEST(RuntimeLifetime, ReferencesOfAnEndedRuntimeNeverResolveInTheNextOne) {
    Ref old;
    {
        Runtime first;
        old = first.NewString("x");
    }
    Runtime second;
    auto fresh = second.NewString("y");
    EXPECT_EQ(fresh.id, old.id);  // same number, different runtime
    EXPECT_EQ(second.Resolve(old), nullptr);
    EXPECT_NE(second.Resolve(fresh), nullptr);
    EXPECT_FALSE(second.Release(old));
}

// Goes through the lookup and call steps by hand, as the helpers of the other tests do not show
// them: find the class, create the object, get the method id, then call with an argument array.
// References returned this way belong to the caller, hence the ScopedRef wrappers.
TEST_F(RuntimeTest, HashMapsAndStringsThroughTheRawInterface) {
    const auto& mapClass = runtime.FindClass(engine::native::kHashMapClass);
    ScopedRef map(runtime.NewObject(mapClass, "()V", {}));
    const auto put = runtime.GetMethodID(runtime.GetObjectClass(map.Get()), "put",
                                         "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    // The key and value references are released when the lambda returns; only the reference to the
    // previous value is handed on to the caller.
    auto putText = [&](std::string_view key, std::string_view value) {
        ScopedRef k(runtime.NewString(key));
        ScopedRef v(runtime.NewString(value));
        const Arg args[] = {Arg::Object(k.Get()), Arg::Object(v.Get())};
        return ScopedRef(runtime.CallMethod(map.Get(), put, args).RefValue());
    };
    // False means a null reference: there was no earlier value under this key.
    EXPECT_FALSE(putText("a", "1"));
    EXPECT_FALSE(putText("b", "2"));
    auto previous = putText("a", "3");  // same key: the old value comes back
    ASSERT_TRUE(previous);
    EXPECT_EQ(runtime.GetObjectClass(previous.Get()).Name(), "java.lang.String");

    auto object = std::dynamic_pointer_cast<engine::native::JavaHashMap>(runtime.Resolve(map.Get()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->TextEntries(), (std::vector<std::pair<std::string, std::string>>{{"a", "3"}, {"b", "2"}}));
    // The map outlives the released key and value references.
    EXPECT_EQ(runtime.Counts().live, 2u);  // the map and the previous value

    // The parameters are declared as Object, so asking with String is a different signature, even
    // though the arguments passed above were strings.
    EXPECT_THROW(runtime.GetMethodID(mapClass, "put", "(Ljava/lang/String;Ljava/lang/String;)V"), NativeError);
    const Arg nullKey[] = {Arg::Null()};
    EXPECT_THROW(runtime.NewObject(runtime.FindClass("java.lang.String"), "(Ljava/lang/String;)V", nullKey), NativeError);
}

// The last argument limits the failure to one call. It is set before the object is fetched, and
// fetching does not use it up, because it is tied to the method "flag".
TEST_F(RuntimeTest, InjectedFailuresHitTheNamedCallsOnly) {
    runtime.InjectFailure("test.Echo", "flag", "java.io.IOException: simulated", 1);
    auto echo = Instance();
    EXPECT_THROW(engine::native::CallBool(echo.Get(), "flag"), NativeError);
    EXPECT_TRUE(engine::native::CallBool(echo.Get(), "flag"));  // once only
    const auto calls = runtime.GetJournal().Calls("flag");
    ASSERT_EQ(calls.size(), 2u);
    // The failed call is journalled with the injected text as its error, so it can be told apart
    // from the one that worked.
    EXPECT_EQ(calls[0]["error"], "java.io.IOException: simulated");
    EXPECT_EQ(calls[1]["result"], true);
}

// Parsing and printing must give back the same text, since signatures are compared and shown in
// error messages in this form.
TEST(Signatures, ParseAndPrintAgree) {
    for (const char* text : {"()V", "(Ljava/lang/String;IJZF)Ljava/lang/String;", "([BLjava/util/HashMap;)Z"}) {
        auto parsed = engine::native::Signature::Parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->Text(), text);
    }
    // The rejected texts include a list that is not closed, void as a parameter, a class name
    // without its semicolon or without a name, a missing result and characters after the result.
    for (const char* bad : {"", "V", "(I", "(V)V", "(Ljava/lang/String)V", "()", "()VV", "(L;)V"}) {
        EXPECT_FALSE(engine::native::Signature::Parse(bad)) << bad;
    }
}

}  // namespace
