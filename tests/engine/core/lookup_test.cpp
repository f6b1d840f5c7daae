/*
 * Checks how components and objects are found by type, tag, name and path, and what a scene
 * listing shows. The fixture builds one small hierarchy with an inactive branch and a persistent
 * root, and the tests query it and compare the names that come back. Order matters in most checks,
 * since results must follow the hierarchy.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using engine::ObjectLookup;
using engine::SceneObject;
using ::testing::ElementsAre;

// Carries no behaviour. With one on each object, a component lookup reads as a list of visited
// objects.
class Mark : public engine::Behaviour {};

std::vector<std::string> Names(const std::vector<Mark*>& marks) {
    std::vector<std::string> names;
    for (auto* mark : marks) names.push_back(mark->GetSceneObject().Name());
    return names;
}

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> names;
    for (auto* object : objects) names.push_back(object->Name());
    return names;
}

// r { a { a1, a2 (inactive) { a21 } }, b }, and a persistent p { p1 }.
class LookupTest : public hub::test::PlayerFixture {
protected:
    LookupTest() {
        for (auto* name : {"r", "a", "a1", "a2", "a21", "b", "p", "p1"}) {
            auto& object = SceneObject::Create(name);
            object.AddComponent<Mark>();
            objects[name] = &object;
        }
        // Children are attached in the order the tests expect to meet them: a before b, and a1
        // before a2.
        Parent("a", "r");
        Parent("a1", "a");
        Parent("a2", "a");
        Parent("a21", "a2");
        Parent("b", "r");
        Parent("p1", "p");
        // Only the root is marked, after p1 has been attached to it, so the child goes along with
        // its parent.
        engine::KeepAcrossScenes(*objects["p"]);
        // Switching off a2 makes a21 inactive too, although a21's own flag stays on.
        objects["a2"]->SetActive(false);
    }
    void Parent(const char* child, const char* parent) {
        objects[child]->GetTransform().SetParent(&objects[parent]->GetTransform());
    }
    std::map<std::string, SceneObject*> objects;
};

TEST_F(LookupTest, ComponentsInChildrenFollowHierarchyOrderWithOrWithoutInactiveOnes) {
    // The walk includes the starting object and goes depth first, so a1 comes before b, the
    // sibling of its parent.
    EXPECT_THAT(Names(ObjectLookup::ComponentsInChildren<Mark>(*objects["r"])), ElementsAre("r", "a", "a1", "b"));
    EXPECT_THAT(Names(ObjectLookup::ComponentsInChildren<Mark>(*objects["r"], true)),
                ElementsAre("r", "a", "a1", "a2", "a21", "b"));
    // Below an inactive object only the inactive form finds anything.
    EXPECT_TRUE(ObjectLookup::ComponentsInChildren<Mark>(*objects["a2"]).empty());
    EXPECT_THAT(Names(ObjectLookup::ComponentsInChildren<Mark>(*objects["a2"], true)), ElementsAre("a2", "a21"));
}

TEST_F(LookupTest, SceneWideLookupsCoverEveryLoadedSceneAndThePersistentOne) {
    // The persistent objects come after those of the loaded scene.
    EXPECT_THAT(Names(ObjectLookup::ComponentsInScenes<Mark>()), ElementsAre("r", "a", "a1", "b", "p", "p1"));
    // The six active marks plus those on a2 and a21.
    EXPECT_EQ(ObjectLookup::ComponentsInScenes<Mark>(true).size(), 8u);
    EXPECT_EQ(ObjectLookup::FirstInScenes<Mark>()->GetSceneObject().Name(), "r");

    objects["b"]->SetTag("MainCamera");
    objects["p1"]->SetTag("MainCamera");
    objects["a21"]->SetTag("Hidden");
    // Two objects carry the tag; b wins because it comes earlier in the lookup order than p1.
    EXPECT_EQ(ObjectLookup::FindWithTag("MainCamera"), objects["b"]);
    EXPECT_THAT(Names(ObjectLookup::FindAllWithTag("MainCamera")), ElementsAre("b", "p1"));
    EXPECT_EQ(ObjectLookup::FindWithTag("Hidden"), nullptr);  // inactive objects are not found
    EXPECT_EQ(ObjectLookup::FindWithTag("nothing"), nullptr);

    EXPECT_EQ(ObjectLookup::FindByName("p1"), objects["p1"]);
    // A bare name matches at any depth, as p1 shows, but a21 is skipped because its parent is
    // inactive.
    EXPECT_EQ(ObjectLookup::FindByName("a21"), nullptr);
    EXPECT_EQ(ObjectLookup::FindByName("r/a/a1"), objects["a1"]);
    // A leading slash is accepted and means the same as a path without one.
    EXPECT_EQ(ObjectLookup::FindByName("/r/b"), objects["b"]);
    EXPECT_EQ(ObjectLookup::FindByName("r/a/a2/a21"), nullptr);
    EXPECT_EQ(ObjectLookup::FindByName("a/a1"), nullptr);  // a path starts at a root
}

TEST_F(LookupTest, ObjectsHiddenFromListingsLeaveTheirSubtreeOutOfTheListingOnly) {
    objects["a"]->SetFlags(engine::ObjectFlags::HideInListing | engine::ObjectFlags::DontSave);
    EXPECT_TRUE(objects["a"]->HasFlags(engine::ObjectFlags::DontSave));
    // Hiding a also removes its descendants. The persistent p is absent because the listing covers
    // just the active scene.
    EXPECT_THAT(Names(ObjectLookup::Listing(player->Scenes().ActiveScene())), ElementsAre("r", "b"));
    // Lookups still see them.
    EXPECT_EQ(ObjectLookup::FindByName("a1"), objects["a1"]);
}

}  // namespace
