/*
 * Checks how Lua refers to scene objects and components that C++ owns. The fixture creates a
 * SceneObject with a Probe and pushes both into Lua as handles, which do not keep their targets
 * alive. The tests then compare handles, destroy the targets or collect the proxies, and look at
 * what each side still sees. After a destruction only the Lua handles may be used, because the
 * fixture's raw pointers then dangle.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace {

using hub::test::Probe;

class Handles : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        // Registered under the name that scripts pass to GetComponent and AddComponent.
        engine::TypeRegistry::Register<Probe, engine::Behaviour>("Probe");
        object = &engine::SceneObject::Create("box");
        probe = &object->AddComponent<Probe>();
        lua->Globals().Set("object", object);
        lua->Globals().Set("probe", probe);
    }

    std::string ErrorOf(const std::string& code) {
        EXPECT_TRUE(Run("local ok, e = pcall(function() " + code + " end); err = ok and 'no error' or tostring(e)"));
        return Global<std::string>("err");
    }

    engine::SceneObject* object = nullptr;
    Probe* probe = nullptr;
};

TEST_F(Handles, TwoHandlesOfOneObjectAreEqualAndTheSameValue) {
    // The == operator may go through a metamethod, but rawequal and table keys do not, so keyed
    // finds its entry only if both handles are one Lua value.
    ASSERT_TRUE(Run(R"(
        fromComponent = probe:GetSceneObject()
        equal = fromComponent == object
        same = rawequal(fromComponent, object)
        keyed = ({[object] = 'found'})[fromComponent]
        others = object ~= Engine.SceneObject.New('other')
        selfSame = probe:Same(probe:Self())
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("equal"));
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_EQ(Global<std::string>("keyed"), "found");
    EXPECT_TRUE(Global<bool>("others"));
    EXPECT_TRUE(Global<bool>("selfSame"));
}

TEST_F(Handles, ObjectsArriveAsTheirMostDerivedRegisteredClass) {
    // GetComponent returns a Component*; the script still sees a Probe with the members of
    // Probe and of every base.
    ASSERT_TRUE(Run(R"(
        local c = object:GetComponent('Probe')
        poked = c:Poke(2)
        enabled = c:Enabled()
        name = c:GetSceneObject():Name()
        class = Binding.ClassName(c)
    )")) << LastError();
    EXPECT_EQ(Global<int>("poked"), 2);
    EXPECT_TRUE(Global<bool>("enabled"));
    EXPECT_EQ(Global<std::string>("name"), "box");
    EXPECT_EQ(Global<std::string>("class"), "Test.Probe");
    // The count changed on the fixture's own component, so the script worked on the original and
    // not on a copy.
    EXPECT_EQ(probe->pokes, 2);
}

TEST_F(Handles, DestroyedObjectsFailWithAClearErrorWhereverTheyAreUsed) {
    // This second pair stays alive, so that a destroyed probe can later be passed as an argument
    // to a living one.
    ASSERT_TRUE(Run("other = Engine.SceneObject.New('other'); otherProbe = other:AddComponent('Probe')")) << LastError();
    ASSERT_TRUE(Run("alive = Binding.IsAlive(otherProbe)"));
    EXPECT_TRUE(Global<bool>("alive"));
    // The component goes first: destroying the object takes its components along, and *probe would
    // then refer to a dead one.
    engine::DestroyImmediate(*probe);
    engine::DestroyImmediate(*object);

    // The handle is checked on method calls, on field reads and writes, and when passed as an
    // argument. The message names the class of the destroyed object, so the fifth row speaks of
    // the argument, not of otherProbe.
    EXPECT_EQ(ErrorOf("object:SetActive(false)"), "Attempt to use destroyed SceneObject.");
    EXPECT_EQ(ErrorOf("probe:Poke(1)"), "Attempt to use destroyed Probe.");
    EXPECT_EQ(ErrorOf("local x = probe.pokes"), "Attempt to use destroyed Probe.");
    EXPECT_EQ(ErrorOf("probe.pokes = 3"), "Attempt to use destroyed Probe.");
    EXPECT_EQ(ErrorOf("otherProbe:Same(probe)"), "Attempt to use destroyed Probe.");
    EXPECT_EQ(ErrorOf("probe.changed:Add(function() end)"), "Attempt to use destroyed Probe.");
    // IsAlive, tostring and comparison still work on a dead handle, so scripts can test for one
    // without raising. A destroyed argument is an error, while nil is accepted and here just
    // compares as not the same.
    ASSERT_TRUE(Run(R"(
        dead = not Binding.IsAlive(object) and not Binding.IsAlive(probe) and not Binding.IsAlive(nil)
        text = tostring(object)
        stillEqual = object == object and object ~= other
        -- Passing nil where an object may be missing is fine.
        withNil = otherProbe:Same(nil)
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("dead"));
    EXPECT_EQ(Global<std::string>("text"), "SceneObject (destroyed)");
    EXPECT_TRUE(Global<bool>("stillEqual"));
    EXPECT_FALSE(Global<bool>("withNil"));
}

TEST_F(Handles, ScriptDestroyIsDeferredToTheEndOfTheFrame) {
    // Unlike DestroyImmediate, the script call only marks the object, so code later in the same
    // frame can still use it; one completed frame then removes it.
    ASSERT_TRUE(Run("Engine.Object.Destroy(object); duringFrame = Binding.IsAlive(object)")) << LastError();
    EXPECT_TRUE(Global<bool>("duringFrame"));
    Frames(1);
    ASSERT_TRUE(Run("afterFrame = Binding.IsAlive(object)"));
    EXPECT_FALSE(Global<bool>("afterFrame"));
}

TEST_F(Handles, AProxyCollectedByLuaDoesNotTouchItsObject) {
    // Both globals go, so no Lua variable refers to the proxies and the collector may take them.
    // The raw pointers remain valid because a handle's end does not destroy its target.
    ASSERT_TRUE(Run("object = nil; probe = nil; collectgarbage(); collectgarbage()"));
    EXPECT_EQ(probe->pokes, 0);
    EXPECT_EQ(object->Name(), "box");
    // Pushed again later, the object gets a fresh proxy that works.
    lua->Globals().Set("again", probe);
    ASSERT_TRUE(Run("n = again:Poke(4)"));
    EXPECT_EQ(Global<int>("n"), 4);
}

}  // namespace
