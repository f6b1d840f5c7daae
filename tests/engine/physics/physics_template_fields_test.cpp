/*
 * Checks that the vector and nested fields of physics components survive two ways of making
 * objects: from a JSON template and by copying a live tree. A helper wraps component JSON in a
 * one-object template, parses it, optionally collects the checker's complaints and instantiates
 * it. Tests read the values straight from the resulting components, without stepping the
 * simulation. Malformed vectors must instead yield no object and a log line that names the field.
 */
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/DistanceJoint2D.hpp"
#include "engine/physics/EdgeCollider2D.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>
#include <vector>

namespace {

using engine::Vector2;

class PhysicsTemplateFields : public hub::test::PlayerFixture {
protected:
    PhysicsTemplateFields() { engine::RegisterPhysicsTypes(); }

    // The root of a template "Crate" with these components, or null.
    static engine::SceneObject* Instantiate(const std::string& components, std::vector<std::string>* problems = nullptr) {
        // The argument is spliced in as the contents of the components array, so several
        // components must be separated by commas and need no outer brackets.
        const std::string json = R"({"format": "kbnd-template", "version": 1, "root": {"name": "Crate", "components": [)" +
                                 components + "]}}";
        std::string error;
        auto definition = engine::ParseTemplate(json, "Crate", error);
        // A parse failure marks the test as failed with the parser's message, then returns null so
        // that the caller does not go on with an empty definition.
        EXPECT_TRUE(definition) << error;
        if (!definition) return nullptr;
        // The check is separate from building: without a problems list it is skipped, and faults
        // then show up only through the result and the log.
        if (problems) *problems = engine::CheckTemplate(*definition, "Crate");
        engine::SceneTemplate crate("Crate", *definition);
        return crate.Instantiate(nullptr);
    }
};

TEST_F(PhysicsTemplateFields, ATemplateFillsTheVectorFieldsOfPhysicsComponents) {
    std::vector<std::string> problems;
    auto* root = Instantiate(R"(
        {"type": "BoxCollider2D", "fields": {"size": [2, 3], "offset": [0.5, -1], "friction": 0.1}},
        {"type": "EdgeCollider2D", "fields": {"points": [[0, 0], [1, 2], [3, 2]]}},
        {"type": "Rigidbody2D", "fields": {"velocity": [4, 0]}},
        {"type": "DistanceJoint2D", "fields": {"anchor": [0, 1], "connectedAnchor": [5, 6], "autoConfigure": false}},
        {"type": "BoxCollider", "fields": {"size": [1, 2, 3], "center": [0, 0.5, 0],
                                           "material": {"friction": 0.25, "bounciness": 0.75}}})",
                             &problems);
    // front() may be called only on a list with entries, so the message tests for that first.
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    ASSERT_NE(root, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
    const auto& box2D = *root->GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(box2D.size, (Vector2{2, 3}));
    EXPECT_EQ(box2D.offset, (Vector2{0.5f, -1}));
    // 0.1 has no exact binary form, so it is compared with float tolerance, while vectors such as
    // (0.5, -1) can be compared exactly.
    EXPECT_FLOAT_EQ(box2D.friction, 0.1f);
    EXPECT_EQ(root->GetComponent<engine::EdgeCollider2D>()->points, (std::vector<Vector2>{{0, 0}, {1, 2}, {3, 2}}));
    // The velocity is read back before any step, so neither gravity nor contacts can have changed
    // it.
    EXPECT_EQ(root->GetComponent<engine::Rigidbody2D>()->Velocity(), (Vector2{4, 0}));
    const auto& joint = *root->GetComponent<engine::DistanceJoint2D>();
    EXPECT_EQ(joint.anchor, (Vector2{0, 1}));
    EXPECT_EQ(joint.connectedAnchor, (Vector2{5, 6}));
    const auto& box = *root->GetComponent<engine::BoxCollider>();
    EXPECT_EQ(box.size, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(box.center, (engine::Vector3{0, 0.5f, 0}));
    EXPECT_FLOAT_EQ(box.material.friction, 0.25f);
    EXPECT_FLOAT_EQ(box.material.bounciness, 0.75f);
    engine::DestroyImmediate(*root);
}

TEST_F(PhysicsTemplateFields, AVectorOfTheWrongShapeIsAnErrorNamingTheField) {
    struct Case {
        const char* component;
        const char* field;
        const char* says;
    };
    // The rows cover a missing number, a string among numbers, a bare number in place of an array,
    // a fault inside a list and an unknown nested member. Points are counted from 0, so [1] in the
    // second place is reported as point 1.
    const Case cases[] = {
        {R"({"type": "BoxCollider2D", "fields": {"size": [2]}})", "size", "not an array of 2 numbers [x, y]"},
        {R"({"type": "BoxCollider2D", "fields": {"offset": [1, "up"]}})", "offset", "not an array of 2 numbers [x, y]"},
        {R"({"type": "BoxCollider", "fields": {"center": 3}})", "center", "not an array of 3 numbers [x, y, z]"},
        {R"({"type": "EdgeCollider2D", "fields": {"points": [[0, 0], [1]]}})", "points", "point 1 is not an array of 2 numbers"},
        {R"({"type": "BoxCollider", "fields": {"material": {"grip": 1}}})", "material", "unknown member \"grip\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        log.Clear();
        // One bad field refuses the whole object. The JSON itself must still parse, because the
        // helper fails the test when it gets no definition; the refusal comes at instantiation.
        EXPECT_EQ(Instantiate(c.component), nullptr);
        // The field name is matched with its quotes, so a longer name that merely contains it does
        // not pass.
        EXPECT_TRUE(log.Contains("field \"" + std::string(c.field) + "\"")) << (log.Texts().empty() ? "" : log.Texts().back());
        EXPECT_TRUE(log.Contains(c.says));
    }
}

// Copies of live objects carry the same vectors as templates do, and a joint tied to a body of
// the copied tree is tied to the copy's.
TEST_F(PhysicsTemplateFields, ALiveCopyKeepsItsVectorsAndTiesItsJointsWithinTheCopy) {
    auto& crate = engine::SceneObject::Create("crate");
    auto& box2D = crate.AddComponent<engine::BoxCollider2D>();
    box2D.size = {2, 3};
    box2D.offset = {0.5f, -1};
    auto& box = crate.AddComponent<engine::BoxCollider>();
    box.center = {0, 1, 0};
    box.material.bounciness = 0.5f;
    auto& wheel = engine::SceneObject::Create("wheel");
    // The wheel must be a child of the crate, since only then does copying the crate bring along
    // the body that the joint refers to.
    wheel.GetTransform().SetParent(&crate.GetTransform());
    wheel.AddComponent<engine::BoxCollider2D>();
    auto& wheelBody = wheel.AddComponent<engine::Rigidbody2D>();
    auto& joint = crate.AddComponent<engine::DistanceJoint2D>();
    joint.anchor = {1, 0};
    // This reference points inside the copied tree. Carried over unchanged, it would tie the
    // copy's joint to the original wheel.
    joint.SetConnectedBody(&wheelBody);

    auto& copy = engine::ObjectCopy::Instantiate(crate);
    const auto& copiedBox2D = *copy.GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(copiedBox2D.size, (Vector2{2, 3}));
    EXPECT_EQ(copiedBox2D.offset, (Vector2{0.5f, -1}));
    EXPECT_EQ(copy.GetComponent<engine::BoxCollider>()->center, (engine::Vector3{0, 1, 0}));
    EXPECT_FLOAT_EQ(copy.GetComponent<engine::BoxCollider>()->material.bounciness, 0.5f);
    const auto& copiedJoint = *copy.GetComponent<engine::DistanceJoint2D>();
    EXPECT_EQ(copiedJoint.anchor, (Vector2{1, 0}));
    auto* copiedWheel = copy.GetTransform().Find("wheel");
    ASSERT_NE(copiedWheel, nullptr);
    // Comparing pointers tells the two wheels apart; comparing fields could not, because both
    // bodies hold the same values.
    EXPECT_EQ(copiedJoint.ConnectedBody().Get(), copiedWheel->GetSceneObject().GetComponent<engine::Rigidbody2D>());
    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(crate);
}

}  // namespace
