#include "engine/lua/ApiReference.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "tests/support/PlayerFixture.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace hub::test {
namespace {

// Every name the fixture lists, and only those, is what the registry holds for that class.
class SurfaceNames : public PlayerFixture {
protected:
    SurfaceNames() : lua(std::make_unique<engine::lua::LuaState>()) { OpenScriptSurface(*lua); }
    std::unique_ptr<engine::lua::LuaState> lua;
};

std::set<std::string> RegisteredNames(const engine::lua::ApiClass& c) {
    std::set<std::string> names;
    for (const auto& m : c.members) names.insert(m.name);
    for (const auto& v : c.values) names.insert(v.first);
    if (c.kind == engine::lua::ApiClass::Kind::Enum) names.insert("IntToEnum");
    return names;
}

TEST_F(SurfaceNames, TheRegistryHoldsExactlyTheListedNames) {
    const auto api = engine::lua::CollectApi(*lua);
    std::istringstream lines(ReadFile(SURFACE_NAMES));
    std::string line;
    int classes = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#') continue;
        const auto colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string name = line.substr(0, colon);
        ++classes;
        const engine::lua::ApiClass* c = api.Find(name);
        if (!c) {
            ADD_FAILURE() << "not registered: " << name;
            continue;
        }
        std::set<std::string> expected;
        std::istringstream words(line.substr(colon + 1));
        for (std::string word; words >> word;) expected.insert(word);
        const std::set<std::string> registered = RegisteredNames(*c);
        for (const auto& want : expected) {
            EXPECT_TRUE(registered.contains(want)) << "missing or misspelt: " << name << "." << want;
        }
        for (const auto& have : registered) {
            EXPECT_TRUE(expected.contains(have)) << "registered but not in the surface: " << name << "." << have;
        }
    }
    EXPECT_GT(classes, 20);
}

TEST_F(SurfaceNames, EnumsTakeNamesAndNumbersAndHandlesOfOneObjectCompareEqual) {
    ASSERT_TRUE(lua->DoString(R"(
        local camera = PERMISSION.kCamera
        byNumber = PERMISSION.IntToEnum(4) == camera
        both = camera:Or(PERMISSION.kRecordAudio):ToInt()
        local t = PuloUtils.ResManager.AssetType
        asset = PuloUtils.ResManager.Asset.New('a.png', t.Texture2D)
        typeBack = asset.type == t.Texture2D
        local a = Engine.SceneObject.New('one')
        sameObject = a == a:GetTransform():GetSceneObject()
        absent = PuloUtils.ResManager.Asset.noSuchMember == nil and asset.noSuchMember == nil
    )", "=test")) << lua->LastError();
    auto g = lua->Globals();
    EXPECT_EQ(g.GetAs<bool>("byNumber"), true);
    EXPECT_EQ(g.GetAs<int>("both"), 260);
    EXPECT_EQ(g.GetAs<bool>("typeBack"), true);
    EXPECT_EQ(g.GetAs<bool>("sameObject"), true);
    EXPECT_EQ(g.GetAs<bool>("absent"), true);
}

}  // namespace
}  // namespace hub::test
