/*
 * Covers the static messenger, which maps event names to ordered listener lists of one signature
 * each, and the component version with a table of its own. Most listeners append to a shared list
 * of calls, so a test reads both which ones ran and in what order. Refused calls must throw the
 * exact text and leave the table unchanged. Names marked permanent survive a cleanup, but not the
 * end of the player.
 */
#include "engine/core/Handle.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "messaging/MessengerHelper.hpp"
#include "messaging/PuloMessenger.hpp"
#include "messaging/PuloMessengerBehaviour.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using hub::MessengerHandler;
using hub::PuloMessenger;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MessengerTest : public hub::test::PlayerFixture {
protected:
    // One entry for each listener run, in order; tests clear it before a dispatch they want to see
    // alone.
    std::vector<std::string> calls;
    // A member, so that the handler given to RemoveListener is the same one that was added.
    MessengerHandler<> A{[this] { calls.push_back("A"); }};
    MessengerHandler<> B{[this] { calls.push_back("B"); }};
};

// The message of what `call` throws as E; fails the test when it throws nothing or another kind.
template <class E, class Call>
std::string MessageOf(Call call) {
    // Catches E alone; an exception outside that type leaves the helper and fails the test by
    // itself.
    try {
        call();
    } catch (const E& error) {
        return error.what();
    }
    // Not an ASSERT macro, because those return from the function without a value and this one
    // returns a string.
    ADD_FAILURE() << "nothing of the expected kind was thrown";
    return {};
}

TEST_F(MessengerTest, ListenersRunInOrderAndOneAddedTwiceRunsTwice) {
    PuloMessenger::DispatchEvent("nobody");  // nothing, and no error
    PuloMessenger::AddListener("go", A);
    PuloMessenger::AddListener("go", B);
    PuloMessenger::AddListener("go", A);
    PuloMessenger::DispatchEvent("go");
    EXPECT_THAT(calls, ElementsAre("A", "B", "A"));

    // Removing takes the last A; a second removal of A leaves B alone.
    calls.clear();
    PuloMessenger::RemoveListener("go", A);
    PuloMessenger::DispatchEvent("go");
    EXPECT_THAT(calls, ElementsAre("A", "B"));
    PuloMessenger::RemoveListener("go", A);
    PuloMessenger::RemoveListener("go", B);
    // The name leaves the table together with its last listener.
    EXPECT_FALSE(PuloMessenger::HasEventListener("go"));
    PuloMessenger::RemoveListener("unknown", A);  // silent

    // Typed listeners get their arguments; texts of any form are std::string.
    std::string seen;
    PuloMessenger::AddListener("typed", MessengerHandler<std::string, int, bool>(
                                            [&](const std::string& s, int i, bool b) { seen = s + std::to_string(i) + (b ? "y" : "n"); }));
    PuloMessenger::DispatchEvent("typed", "x", 3, true);
    EXPECT_EQ(seen, "x3y");
}

TEST_F(MessengerTest, SignatureBreaksRaiseTheirMessagesAndLeaveTheTableAsItWas) {
    PuloMessenger::AddListener("e", A);
    // Takes one argument, whereas the listeners of "e" take none; the same handler is refused
    // below for adding and for removing.
    const MessengerHandler<int> one([](int) {});
    EXPECT_EQ(MessageOf<PuloMessenger::ListenerException>([&] { PuloMessenger::AddListener("e", one); }),
              "Attempting to add listener with inconsistent signature for event type e. Current listeners have type "
              "Action and listener being added has type Action`1");
    EXPECT_EQ(MessageOf<PuloMessenger::ListenerException>([&] { PuloMessenger::RemoveListener("e", one); }),
              "Attempting to remove listener with inconsistent signature for event type e. Current listeners have type "
              "Action and listener being removed has type Action`1");
    // Five is an int and the listeners of "e" take nothing: the arguments of a dispatch must match
    // just as a listener's must.
    EXPECT_EQ(MessageOf<PuloMessenger::BroadcastException>([] { PuloMessenger::DispatchEvent("e", 5); }),
              "Broadcasting message \"e\" but listeners have a different signature than the broadcaster.");
    // Same arity, other type: still another signature.
    PuloMessenger::AddListener("n", one);
    EXPECT_THROW(PuloMessenger::AddListener("n", MessengerHandler<std::string>([](std::string) {})),
                 PuloMessenger::ListenerException);
    EXPECT_THROW(PuloMessenger::DispatchEvent("n"), PuloMessenger::BroadcastException);
    // A runs exactly once, so the refused calls neither added a listener nor removed one.
    PuloMessenger::DispatchEvent("e");
    EXPECT_THAT(calls, ElementsAre("A"));

    // An empty handler enters a new name without a listener; removing from it, or dispatching, is refused.
    PuloMessenger::AddListener("empty", MessengerHandler<>());
    // The name alone makes this true, even though nothing would run.
    EXPECT_TRUE(PuloMessenger::HasEventListener("empty"));
    EXPECT_EQ(MessageOf<PuloMessenger::ListenerException>([&] { PuloMessenger::RemoveListener("empty", A); }),
              "Attempting to remove listener with for event type \"empty\" but current listener is null.");
    EXPECT_THROW(PuloMessenger::DispatchEvent("empty"), PuloMessenger::BroadcastException);
    // An empty handler added to a name with listeners changes nothing.
    PuloMessenger::AddListener("e", MessengerHandler<int>());
    calls.clear();
    PuloMessenger::DispatchEvent("e");
    EXPECT_THAT(calls, ElementsAre("A"));
}

TEST_F(MessengerTest, ADispatchRunsTheListAsItBeganAndStopsAtAFailingListener) {
    // Adds B while the list for "d" is being run. B is in the table afterwards, but the dispatch
    // under way calls the adder alone.
    MessengerHandler<> adder([this] {
        calls.push_back("adder");
        PuloMessenger::AddListener("d", B);
    });
    PuloMessenger::AddListener("d", adder);
    PuloMessenger::DispatchEvent("d");
    EXPECT_THAT(calls, ElementsAre("adder"));

    calls.clear();
    PuloMessenger::RemoveListener("d", adder);
    // B is still listed from the first dispatch, so the order is now B, the failing listener, A.
    PuloMessenger::AddListener("d", MessengerHandler<>([] { throw std::runtime_error("listener failed"); }));
    PuloMessenger::AddListener("d", A);
    // The listener's own exception reaches the caller unchanged, not wrapped in a messenger
    // exception.
    EXPECT_THROW(PuloMessenger::DispatchEvent("d"), std::runtime_error);
    EXPECT_THAT(calls, ElementsAre("B"));  // A, after the failing one, did not run
}

TEST_F(MessengerTest, CleanupKeepsPermanentEventsAndRunsWhenTheHelperIsSwitchedOff) {
    PuloMessenger::AddListener("x", A);
    PuloMessenger::AddListener("y", A);
    PuloMessenger::AddListener("z", B);
    PuloMessenger::MarkAsPermanent("x");
    PuloMessenger::MarkAsPermanent("x");
    // Marking is not deduplicated: two calls leave two entries.
    EXPECT_THAT(PuloMessenger::permanentMessages(), ElementsAre("x", "x"));
    PuloMessenger::Cleanup();
    EXPECT_TRUE(PuloMessenger::HasEventListener("x"));
    EXPECT_FALSE(PuloMessenger::HasEventListener("y"));

    // Entered again, so that switching the helper off has something to remove.
    PuloMessenger::AddListener("y", A);
    // The test does not make this object itself; by now it exists, and it lives in the persistent
    // scene rather than the current one.
    engine::SceneObject* helper = engine::ObjectLookup::FindByName("MessengerHelper");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetScene(), &player->Scenes().PersistentScene());
    ASSERT_NE(helper->GetComponent<hub::MessengerHelper>(), nullptr);
    // Switching the object off has the effect of Cleanup: y goes, and x stays because it is
    // permanent.
    helper->SetActive(false);
    EXPECT_FALSE(PuloMessenger::HasEventListener("y"));
    EXPECT_TRUE(PuloMessenger::HasEventListener("x"));

    PuloMessenger::PrintEventTable();
    EXPECT_TRUE(log.Contains("\t\t\t=== MESSENGER PrintEventTable ==="));
    // Each table line shows the event name and the signature of its listeners, set apart by tabs.
    EXPECT_TRUE(log.Contains("\t\t\tx\t\tAction"));
}

TEST_F(MessengerTest, TheComponentRaisesPlainErrorsAndForgetsEverythingWithItsObject) {
    auto& object = engine::SceneObject::Create("holder");
    auto& messenger = object.AddComponent<hub::PuloMessengerBehaviour>();
    messenger.AddListener("one", MessengerHandler<int>([this](int v) { calls.push_back(std::to_string(v)); }));
    messenger.DispatchEvent("one", 7);
    EXPECT_THAT(calls, ElementsAre("7"));
    // Its broadcast error is the event name alone, and not a messenger exception.
    std::string message = MessageOf<std::runtime_error>([&] { messenger.DispatchEvent("one"); });
    EXPECT_EQ(message, "one");
    EXPECT_THROW(messenger.DispatchEvent("one"), std::runtime_error);
    // The messenger's own exception is caught first: if it derives from std::runtime_error, the
    // second handler would take it too and hide the difference.
    try {
        messenger.AddListener("one", A);
    } catch (const PuloMessenger::ListenerException&) {
        ADD_FAILURE() << "the component raises plain errors";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("listener being added has type Action"));
    }
    EXPECT_FALSE(PuloMessenger::HasEventListener("one"));  // the tables are separate

    messenger.AddListener("two", A);
    // Both lists go in one call, though their signatures differ.
    messenger.RemoveAllListeners();
    EXPECT_FALSE(messenger.HasEventListener("one"));
    EXPECT_FALSE(messenger.HasEventListener("two"));
}

TEST_F(MessengerTest, TheTableEmptiesWhenThePlayerEnds) {
    PuloMessenger::AddListener("kept", A);
    PuloMessenger::MarkAsPermanent("kept");
    // Ending the player empties the static table and the list of permanent names, so nothing
    // carries over to the new player.
    player.reset();
    player = std::make_unique<engine::Player>();
    EXPECT_FALSE(PuloMessenger::HasEventListener("kept"));
    EXPECT_TRUE(PuloMessenger::permanentMessages().empty());
}

}  // namespace
