#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/lua/ApiReference.hpp"
#include "engine/lua/Binder.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using engine::lua::ApiClass;
using engine::lua::End;
using engine::lua::Function;
using engine::lua::Member;

// A signature no other test names, so that which name is its own depends on this file only.
using Mix = std::function<double(double, double)>;

struct Mixer {};

double Apply(const Mix& mix, double a, double b) { return mix ? mix(a, b) : -1.0; }
int Ring(const std::function<void()>& bell) { return bell ? 1 : 0; }

constexpr Member kMixer[] = {
    Function<&Apply>("Apply"),
    Function<&Ring>("Ring"),
    End(),
};

// One signature under three names: an alias registered before the signature's own name, the
// own name, and the same signature registered again under a third name.
class DelegateAliases : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::lua::RegisterDelegateAlias<Mix>(*lua, "Test.Alias", "Blend"));
        ASSERT_TRUE(engine::lua::RegisterDelegate<Mix>(*lua, "Test.Alias", "Mix"));
        ASSERT_TRUE(engine::lua::RegisterDelegate<Mix>(*lua, "Test.Other", "Combine"));
        ASSERT_TRUE(engine::lua::RegisterClass<Mixer>(*lua, "Test", "Mixer", kMixer));
    }
    static constexpr const char* kNames[] = {"Test.Alias.Blend", "Test.Alias.Mix", "Test.Other.Combine"};
    static constexpr const char* kOwnName = "Test.Alias.Mix";
};

TEST_F(DelegateAliases, EveryNameIsListedAsADelegateTypeWithTheParameters) {
    const auto api = engine::lua::CollectApi(*lua);
    for (const char* name : kNames) {
        const ApiClass* c = api.Find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->kind, ApiClass::Kind::Delegate) << name;
        EXPECT_EQ(c->signature, "(p1: number, p2: number) -> number") << name;
        EXPECT_EQ(c->sameAs, std::string(name) == kOwnName ? "" : kOwnName) << name;
    }
    EXPECT_THAT(engine::lua::ApiMarkdown(api),
                ::testing::HasSubstr("made by `Test.Alias.Blend(fn)`; another name of `Test.Alias.Mix`\n"));
    // Parameters of the signature show its own name, whatever registered first.
    const ApiClass* mixer = api.Find("Test.Mixer");
    ASSERT_NE(mixer, nullptr);
    const auto apply = std::find_if(mixer->members.begin(), mixer->members.end(), [](const auto& m) { return m.name == "Apply"; });
    ASSERT_NE(apply, mixer->members.end());
    EXPECT_THAT(apply->overloads, ::testing::ElementsAre("(p1: Test.Alias.Mix, p2: number, p3: number) -> number"));
}

TEST_F(DelegateAliases, AValueOfEachNameIsCallableAndConvertsWhereTheSignatureIsExpected) {
    for (const std::string name : kNames) {
        ASSERT_TRUE(Run("d = " + name + "(function(a, b) return a * 10 + b end)\n"
                        "direct = d(3, 4)\n"
                        "passed = Test.Mixer.Apply(d, 5, 6)\n"
                        "plain = Test.Mixer.Apply(function(a, b) return a - b end, 5, 6)\n"
                        "label = tostring(d)\n"
                        "local ok, e = pcall(Test.Mixer.Ring, d)\n"
                        "refused = not ok and tostring(e) or 'accepted'"))
            << name << ": " << LastError();
        EXPECT_EQ(Global<double>("direct"), 34.0) << name;
        EXPECT_EQ(Global<double>("passed"), 56.0) << name;
        EXPECT_EQ(Global<double>("plain"), -1.0) << name;
        // Each value reads as the type it was made by.
        const std::string shortName = name.substr(name.rfind('.') + 1);
        EXPECT_THAT(Global<std::string>("label"), ::testing::StartsWith(shortName)) << name;
        // An alias is one signature's name, not a pass for any delegate.
        EXPECT_EQ(Global<std::string>("refused"), "invalid arguments to method: Test.Mixer.Ring") << name;
    }
}

}  // namespace
