/*
 * Checks that component types registered by name can be created, inspected, written to and called
 * without compile-time knowledge of them. The suite registers a base type and a derived one, and
 * the tests then go through the type records and through scene objects that use them. Much of the
 * attention is on refusals: wrong value types, numbers out of range, unknown names and
 * unregistered bases must give an empty result or a log line and leave the state as it was.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <cstdint>

namespace {

class Base : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

class Target : public Base {
public:
    float speed = 1.5f;
    std::string label = "none";
    std::string lastPayload;
    void OnPayload(std::string payload) { lastPayload = std::move(payload); }
    int Add(int a, int b) { return a + b; }
};

// Deliberately left out of the registry, so that a type derived from it has a base the registry
// does not know.
class NeverRegistered : public engine::Behaviour {};

class OnAnUnregisteredBase : public NeverRegistered {
public:
    int count = 0;
};

class ReflectionTest : public hub::test::PlayerFixture {
protected:
    // Runs once before the suite's first test, and the registrations then serve all of its tests.
    // Base has to come first, because a type whose base is not yet registered is refused.
    static void SetUpTestSuite() {
        engine::TypeRegistry::Register<Base>("TestBase").Field("hits", &Base::hits).Method("Hit", &Base::Hit);
        engine::TypeRegistry::Register<Target, Base>("TestTarget")
            .Field("speed", &Target::speed)
            .Field("label", &Target::label)
            .Method("OnPayload", &Target::OnPayload)
            .Method("Add", &Target::Add);
    }
};

TEST_F(ReflectionTest, TypesAreFoundByNameWithTheirBaseFieldsAndMethods) {
    const auto* info = engine::TypeRegistry::Find("TestTarget");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsA("TestBase"));
    EXPECT_FALSE(info->IsA("Other"));
    EXPECT_NE(info->FindField("hits"), nullptr);  // from the base
    EXPECT_EQ(info->FindField("speed")->type, engine::ValueType::Float);

    auto& object = engine::SceneObject::Create("o");
    auto* component = object.AddComponent("TestTarget");
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetTypeInfo(), info);
    // Asking by the base's name also finds a component of the derived type.
    EXPECT_EQ(object.GetComponent("TestBase"), component);

    const auto* add = info->FindMethod("Add");
    std::vector<engine::Value> args{2, 3};
    EXPECT_EQ(add->invoke(*component, args), engine::Value(5));
    // "three" cannot be turned into an int, so the call reports failure with an empty result,
    // which is distinct from any value the method could return.
    std::vector<engine::Value> wrong{2, "three"};
    EXPECT_EQ(add->invoke(*component, wrong), std::nullopt);
}

TEST_F(ReflectionTest, TheCoreTypesAreThereWithTheirBasesAndAreNotMadeByName) {
    struct Case {
        const char* name;
        const char* base;
    };
    for (const Case& c : {Case{"Component", ""}, Case{"Behaviour", "Component"}, Case{"Transform", "Component"}}) {
        SCOPED_TRACE(c.name);
        const auto* info = engine::TypeRegistry::Find(c.name);
        ASSERT_NE(info, nullptr);
        // Component is the root and has no base record, which the table writes as an empty string.
        EXPECT_EQ(info->base ? info->base->name : "", c.base);
        // Without a factory a type cannot be made by name; the AddComponent call below fails for
        // that reason.
        EXPECT_FALSE(info->factory);
    }
    auto& object = engine::SceneObject::Create("o");
    EXPECT_EQ(object.GetComponent("Transform"), &object.GetTransform());
    EXPECT_EQ(object.AddComponent("Transform"), nullptr) << "one transform per object";
    // The refused call adds nothing: the one component is the transform the object was created
    // with.
    EXPECT_EQ(object.Components().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "AddComponent: the component type 'Transform' is not made by name (object o)"));
}

TEST_F(ReflectionTest, ATypeWhoseBaseIsNotRegisteredIsRefusedWithAnErrorLine) {
    auto type = engine::TypeRegistry::Register<OnAnUnregisteredBase, NeverRegistered>("TestOnAnUnregisteredBase");
    // Chaining on a refused type must still work, since callers add fields and methods without
    // checking Registered first.
    type.Field("count", &OnAnUnregisteredBase::count);
    EXPECT_FALSE(type.Registered());
    EXPECT_EQ(type.Info().FindField("count")->name, "count") << "the builder still works on its own record";
    EXPECT_EQ(engine::TypeRegistry::Find("TestOnAnUnregisteredBase"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "TestOnAnUnregisteredBase is not registered: its base "
                                                     "(anonymous namespace)::NeverRegistered is not registered"));
}

TEST_F(ReflectionTest, FieldsRejectValuesOfTheWrongType) {
    auto& target = engine::SceneObject::Create("o").AddComponent<Target>();
    const auto* info = target.GetTypeInfo();
    EXPECT_TRUE(info->FindField("speed")->set(target, 4));  // int widens to float
    EXPECT_FLOAT_EQ(target.speed, 4.0f);
    EXPECT_FALSE(info->FindField("speed")->set(target, "fast"));
    EXPECT_FALSE(info->FindField("label")->set(target, 3));
    // A refused set leaves the old value in place.
    EXPECT_EQ(target.label, "none");
    EXPECT_EQ(info->FindField("label")->get(target), engine::Value("none"));
}

TEST_F(ReflectionTest, NumbersAnIntegerFieldCannotHoldAreRefused) {
    auto& target = engine::SceneObject::Create("o").AddComponent<Target>();
    const auto* hits = target.GetTypeInfo()->FindField("hits");
    target.hits = 7;
    // The first four lie outside the 32-bit range of hits, which ends at 2147483647 and
    // -2147483648. The last is in range but has a fraction, and it is refused rather than cut to
    // 2.
    const engine::Value tooBig[] = {engine::Value(std::int64_t{5'000'000'000}), engine::Value(1e10),
                                    engine::Value(-3e9), engine::Value(1e30), engine::Value(2.5)};
    for (const auto& value : tooBig) {
        EXPECT_FALSE(hits->set(target, value)) << value.ToText();
        EXPECT_EQ(target.hits, 7) << value.ToText();
    }
    // A floating-point value is fine when it is whole and fits; this is the lowest int, exactly.
    EXPECT_TRUE(hits->set(target, engine::Value(-2147483648.0)));
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(target.hits, -2147483647 - 1);
    EXPECT_EQ(engine::Value(1e30).AsInt(), std::nullopt);
    // The 64-bit limits are not symmetrical: -2^63 is the lowest value and converts, while +2^63
    // is one above the highest and must be refused.
    EXPECT_EQ(engine::Value(-9223372036854775808.0).AsInt(), INT64_MIN);
    EXPECT_EQ(engine::Value(9223372036854775808.0).AsInt(), std::nullopt);
}

TEST_F(ReflectionTest, UnknownTypeNamesAreAnErrorNotACrash) {
    auto& object = engine::SceneObject::Create("o");
    EXPECT_EQ(object.AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NoSuchType"));
}

TEST_F(ReflectionTest, MessagesReachEveryComponentWithTheMethod) {
    auto& object = engine::SceneObject::Create("o");
    auto& a = object.AddComponent<Target>();
    auto& b = object.AddComponent<Base>();

    // The result counts the components reached. Target inherits Hit from Base, so both answer.
    EXPECT_EQ(object.SendMessage("Hit"), 2);
    EXPECT_EQ(a.hits + b.hits, 2);
    // Only Target has this method, hence one receiver.
    EXPECT_EQ(object.SendMessage("OnPayload", engine::Value("{\"x\":1}")), 1);
    EXPECT_EQ(a.lastPayload, "{\"x\":1}");
    // A method without parameters also takes a message with an argument.
    EXPECT_EQ(object.SendMessage("Hit", engine::Value("ignored")), 2);

    // Emptied so that the next check cannot be upset by earlier lines.
    log.Clear();
    EXPECT_EQ(object.SendMessage("Missing", engine::SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "Missing"));
    EXPECT_EQ(object.SendMessage("Missing"), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SendMessage Missing has no receiver"));

    object.SetActive(false);
    // Both components have the method, yet an inactive object delivers to neither.
    EXPECT_EQ(object.SendMessage("Hit", engine::SendMessageOptions::DontRequireReceiver), 0);
}

}  // namespace
