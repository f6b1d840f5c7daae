/*
 * Compares the Lua registry with a checked-in list of names and then exercises a sample of the
 * registered types from scripts. The list is held against the registry in both directions, so a
 * missing binding and an unlisted one both fail. The other tests run a setup chunk and read its
 * globals back, either directly or through further small chunks on the same state.
 */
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

// Members and values go into one set because the list does not tell them apart. IntToEnum is added
// here for enum classes, so the list has to name it for each of them.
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
        // Blank lines and lines starting with '#' are skipped. The others read as a class name, a
        // colon and the member names separated by spaces.
        if (line.empty() || line.front() == '#') continue;
        const auto colon = line.find(':');
        // This has to stop the test: without a colon, npos + 1 wraps to 0 and the class name
        // itself would be read as a member.
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string name = line.substr(0, colon);
        ++classes;
        const engine::lua::ApiClass* c = api.Find(name);
        if (!c) {
            // A missing class is recorded and the loop moves on, so one run reports the problems
            // of the remaining classes too.
            ADD_FAILURE() << "not registered: " << name;
            continue;
        }
        std::set<std::string> expected;
        std::istringstream words(line.substr(colon + 1));
        for (std::string word; words >> word;) expected.insert(word);
        const std::set<std::string> registered = RegisteredNames(*c);
        // This direction finds listed names that the registry lacks; the loop after it finds
        // registered names that the list lacks. Adding a binding therefore means adding its name
        // to the list as well.
        for (const auto& want : expected) {
            EXPECT_TRUE(registered.contains(want)) << "missing or misspelt: " << name << "." << want;
        }
        for (const auto& have : registered) {
            EXPECT_TRUE(expected.contains(have)) << "registered but not in the surface: " << name << "." << have;
        }
    }
    // An empty or nearly empty list would pass the loop without comparing anything, so a minimum
    // number of classes is required.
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
        local moreGame = PluginManager.Instance.moreGame
        offDevice = moreGame ~= nil and tostring(moreGame):find('MoreGameManagerScript', 1, true) ~= nil
        local font = Hostkit.Util.GetBuildInFont()
        builtinFont = font == Engine.Font.builtin and tostring(font):find('Arial.ttf', 1, true) ~= nil
            and font:HasCharacter('A')
    )", "=test")) << lua->LastError();
    auto g = lua->Globals();
    EXPECT_EQ(g.GetAs<bool>("byNumber"), true);
    // IntToEnum(4) gives kCamera, so that value is 4, and 260 is 4 with 256 added by Or.
    EXPECT_EQ(g.GetAs<int>("both"), 260);
    EXPECT_EQ(g.GetAs<bool>("typeBack"), true);
    // The handle is fetched by way of the transform, so equality has to follow the object and not
    // the way the script reached it.
    EXPECT_EQ(g.GetAs<bool>("sameObject"), true);
    // Unknown members read as nil on the class and on an instance; raising an error here would
    // fail the whole chunk.
    EXPECT_EQ(g.GetAs<bool>("absent"), true);
    EXPECT_EQ(g.GetAs<bool>("offDevice"), true) << "the plugin hub hands scripts its cross-promotion facade";
    EXPECT_EQ(g.GetAs<bool>("builtinFont"), true) << "the built-in font, named Arial.ttf";
}

TEST_F(SurfaceNames, EngineTypesReadAndWriteTheirMembers) {
    // The objects are left as globals because the cases below run as separate chunks. V is local
    // to this chunk, which is why the cases spell out Engine.Vector3.New.
    ASSERT_TRUE(lua->DoString(R"(
        local V = Engine.Vector3.New
        line = Engine.SceneObject.New('line'):AddComponent('LineRenderer')
        line:SetPositions({V(0, 0, 0), V(1, 2, 3)})
        mesh = Engine.Mesh.New('tri')
        mesh.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}
        body = Engine.SceneObject.New('ball'):AddComponent('Rigidbody')
        body.velocity = V(0, 4, 0)
        source = Engine.SceneObject.New('speaker'):AddComponent('AudioSource')
        source.volume = 0.25
        fx = Engine.SceneObject.New('fx'):AddComponent('ParticleSystem')
        fx.main.startSpeed = 3
        fx.shape.shapeType = Engine.ParticleSystemShapeType.Box
    )", "=test")) << lua->LastError();
    struct Case {
        const char* expression;
        const char* text;
    };
    // GetPosition counts from 0, so index 1 is the second point with z 3, while mesh.vertices is a
    // Lua table counting from 1, so index 2 is the vertex with x 1. The curve's arguments run
    // start, its control point, end, its control point: at 0.5 the ends weigh 1/8 and the controls
    // 3/8, giving x = (4 + 3 * 4) / 8 = 2 and y = (3 * 2 + 3 * 2) / 8 = 1.5.
    const Case cases[] = {
        {"line.positionCount .. ' ' .. line:GetPosition(1).z", "2 3"},
        {"mesh.vertexCount .. ' ' .. mesh.vertices[2].x", "3 1"},
        {"body.velocity.y", "4"},
        {"fx.main.startSpeed .. ' ' .. tostring(fx.shape.shapeType)", "3 Box"},
        {"source.volume .. ' ' .. tostring(source.isPlaying)", "0.25 false"},
        {"Engine.RenderTexture.New(64, 32).height", "32"},
        {"tostring(Engine.Color.New(1, 0, 0) == Engine.Color.red)", "true"},
        {"tostring(PuloUtils.BesizerUtil.GetBezierPoint(Engine.Vector2.New(0, 0), Engine.Vector2.New(0, 2), "
         "Engine.Vector2.New(4, 0), Engine.Vector2.New(4, 2), 0.5))",
         "(2.00, 1.50)"},
        {"math.floor(Engine.Random.Range(3, 4))", "3"},
        {"tostring(Engine.Tweens.MoveLocal(line:GetTransform(), Engine.Vector3.New(1, 0, 0), 1):IsPlaying())", "true"},
        {"tostring(Engine.SceneManager.GetActiveScene().name ~= nil)", "true"},
    };
    for (const auto& c : cases) {
        // Wrapping the expression in tostring lets numbers, booleans and vectors share one text
        // comparison. The global r is overwritten by each case, so it is read before the next one
        // runs.
        ASSERT_TRUE(lua->DoString(std::string("r = tostring(") + c.expression + ")", "=test"))
            << c.expression << ": " << lua->LastError();
        EXPECT_EQ(lua->Globals().GetAs<std::string>("r"), c.text) << c.expression;
    }
}

}  // namespace
}  // namespace hub::test
