/*
 * Drives the runtime's callback queue from sending to delivery. Send queues a message naming a
 * scene object, a method and a text payload; stepping the player then hands the queued messages
 * over in the Messages phase, using the method names that TypeRegistry holds for Receiver. The
 * tests read the outcome from three places: what Receiver recorded, the captured log and the
 * runtime's journal. Since delivery needs a frame, each test sends first, runs a frame and checks
 * afterwards.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/Runtime.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <thread>

namespace {

using engine::native::CallbackMessage;

// Records what reached it, and on which thread.
class Receiver : public engine::Behaviour {
public:
    std::vector<std::string> texts;
    std::vector<int> volumes;
    int pings = 0;
    // Filled by OnText alone, so its entries line up with those in texts.
    std::vector<std::thread::id> threads;

    void OnText(std::string payload) {
        texts.push_back(std::move(payload));
        threads.push_back(std::this_thread::get_id());
    }
    void OnPing() { ++pings; }
    // Expects a JSON object; anything else is an error of this handler.
    void OnStatus(std::string payload) { volumes.push_back(nlohmann::json::parse(payload).at("volume").get<int>()); }
};

// Gives each test a player from the base fixture and a runtime attached to it, so Frames is enough
// to trigger delivery.
class CallbackTest : public hub::test::PlayerFixture {
protected:
    // Runs once, before the first test of the suite. The strings given here are the names that
    // messages must use. OnPing is registered without a parameter to cover messages whose payload
    // has nowhere to go.
    static void SetUpTestSuite() {
        engine::TypeRegistry::Register<Receiver>("NativeTestReceiver")
            .Method("OnText", &Receiver::OnText)
            .Method("OnPing", &Receiver::OnPing)
            .Method("OnStatus", &Receiver::OnStatus);
    }
    // The scene object holds the component, and the caller gets a reference to it. With persistent
    // set, the object is moved out of the current scene's lifetime, which lets a test check that
    // the lookup covers such objects too.
    Receiver& MakeReceiver(const std::string& name, bool persistent = false) {
        auto& object = engine::SceneObject::Create(name);
        if (persistent) engine::KeepAcrossScenes(object);
        return object.AddComponent<Receiver>();
    }
    void Send(std::string target, std::string method, std::string payload = {}) {
        runtime.SendCallback(CallbackMessage{std::move(target), std::move(method), std::move(payload)});
    }

    engine::native::Runtime runtime;  // made after the player, so it attaches to it
};

TEST_F(CallbackTest, MessagesWaitForTheNextMessagesPhaseAndReachTheNamedRootObject) {
    auto& scene = MakeReceiver("[Hub]");
    auto& persistent = MakeReceiver("[Persistent]", true);
    Send("[Hub]", "OnText", "hello");
    Send("[Persistent]", "OnText", "kept");
    Send("[Hub]", "OnPing", "ignored by a method without argument");
    // Sending must not call the receiver directly: the text is still missing and the three
    // messages are still counted as pending.
    EXPECT_TRUE(scene.texts.empty());
    EXPECT_EQ(runtime.PendingCallbacks(), 3u);

    Frames(1);
    EXPECT_EQ(scene.texts, std::vector<std::string>{"hello"});
    EXPECT_EQ(scene.pings, 1);
    EXPECT_EQ(persistent.texts, std::vector<std::string>{"kept"});
    EXPECT_EQ(runtime.PendingCallbacks(), 0u);

    // The journal filters by kind, and its entries come in sending order, so index 0 is the
    // "hello" message.
    const auto delivered = runtime.GetJournal().Entries("callback");
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0]["target"], "[Hub]");
    EXPECT_EQ(delivered[0]["payload"], "hello");
    EXPECT_EQ(delivered[0]["delivered"], true);
}

TEST_F(CallbackTest, ATargetInsideAnotherObjectIsFoundAndARootOfTheSameNameComesFirst) {
    auto& canvas = engine::SceneObject::Create("Canvas");
    auto& button = MakeReceiver("[Button]");
    button.GetSceneObject().GetTransform().SetParent(&canvas.GetTransform());
    // This twin is created before the root object of the same name, so a lookup that took the
    // first match in creation order would pick the wrong one.
    auto& nestedTwin = MakeReceiver("[Hub]");
    nestedTwin.GetSceneObject().GetTransform().SetParent(&canvas.GetTransform());
    auto& rootHub = MakeReceiver("[Hub]");
    Send("[Button]", "OnText", "nested");
    Send("[Hub]", "OnText", "root");
    Frames(1);

    EXPECT_EQ(button.texts, std::vector<std::string>{"nested"});
    EXPECT_EQ(rootHub.texts, std::vector<std::string>{"root"});
    EXPECT_TRUE(nestedTwin.texts.empty());
    EXPECT_FALSE(log.Contains(engine::LogType::Warning, "dropped"));
}

TEST_F(CallbackTest, MessagesToMissingObjectsOrMethodsAreWarnedAboutAndDropped) {
    auto& receiver = MakeReceiver("[Hub]");
    // The two undeliverable messages come first in the queue, so the third arriving shows that a
    // failed delivery does not stop the rest.
    Send("[Nobody]", "OnText", "lost");
    Send("[Hub]", "OnUnknown", "lost too");
    Send("[Hub]", "OnText", "after");
    Frames(1);

    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "callback OnText for \"[Nobody]\" dropped: no scene object"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "callback OnUnknown for \"[Hub]\" dropped"));
    EXPECT_EQ(receiver.texts, std::vector<std::string>{"after"});
    // Dropped messages are journalled as well, marked with delivered false.
    const auto entries = runtime.GetJournal().Entries("callback");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["delivered"], false);
    EXPECT_EQ(entries[1]["delivered"], false);
    EXPECT_EQ(entries[2]["delivered"], true);

    Frames(1);  // dropped means gone, not retried
    EXPECT_EQ(runtime.GetJournal().Entries("callback").size(), 3u);
}

TEST_F(CallbackTest, AnInvalidPayloadFailsOnlyTheHandlerItWasMeantFor) {
    auto& receiver = MakeReceiver("[Hub]");
    auto& other = MakeReceiver("[Other]");
    // Parsing this text throws inside OnStatus. The runtime has to catch that, log it as an
    // exception and go on with the queue, including a later message for the same receiver.
    Send("[Hub]", "OnStatus", "{not json");
    Send("[Other]", "OnText", "still here");
    Send("[Hub]", "OnStatus", R"({"volume": 12})");
    Frames(1);

    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "OnStatus"));
    EXPECT_EQ(receiver.volumes, std::vector<int>{12});
    EXPECT_EQ(other.texts, std::vector<std::string>{"still here"});
}

TEST_F(CallbackTest, MessagesQueuedOnAnotherThreadArriveOnTheMainThreadInOrder) {
    auto& receiver = MakeReceiver("[Hub]");
    std::thread producer([this] {
        for (int i = 0; i < 200; ++i) Send("[Hub]", "OnText", std::to_string(i));
    });
    // Joining before the frame makes sure that the 200 messages are queued, so one frame must
    // deliver the whole batch, and the order can be compared exactly.
    producer.join();
    Frames(1);

    ASSERT_EQ(receiver.texts.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(receiver.texts[static_cast<std::size_t>(i)], std::to_string(i));
    for (auto id : receiver.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(CallbackTest, InactiveAndDestroyedObjectsDoNotReceive) {
    auto& inactive = MakeReceiver("[Hub]");
    // The object still exists under its name but is inactive, so the message counts as
    // undeliverable and is dropped with a warning.
    inactive.GetSceneObject().SetActive(false);
    Send("[Hub]", "OnText", "to nobody");
    Frames(1);
    EXPECT_TRUE(inactive.texts.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "dropped"));

    auto& doomed = MakeReceiver("[Doomed]");
    // No frame runs between Destroy and the creation of the successor, so the lookup has to pass
    // over the destroyed object by itself.
    engine::Destroy(doomed.GetSceneObject());
    auto& successor = MakeReceiver("[Doomed]");
    Send("[Doomed]", "OnText", "to the live one");
    Frames(1);
    EXPECT_EQ(successor.texts, std::vector<std::string>{"to the live one"});
}

TEST_F(CallbackTest, TickersRunBeforeDeliveryInTheSameFrame) {
    auto& receiver = MakeReceiver("[Hub]");
    int ticks = 0;
    const auto id = runtime.AddTicker([&](const engine::FrameClock&) {
        // Sends on the first tick alone. Were delivery to come before the tickers, this text would
        // still be waiting when the frame ends.
        if (++ticks == 1) Send("[Hub]", "OnText", "from a ticker");
    });
    Frames(1);
    EXPECT_EQ(receiver.texts, std::vector<std::string>{"from a ticker"});
    // The ticker captures local variables by reference, so it must not outlive this test body. The
    // next frame then shows that it no longer runs.
    runtime.RemoveTicker(id);
    Frames(1);
    EXPECT_EQ(ticks, 1);
}

// Manages the player itself instead of using the fixture, because it has to destroy the player
// while a runtime is attached to it.
TEST(CallbackHook, ANewPlayerAtTheAddressOfAGoneOneKeepsItsOwnHooksAndGetsTheRuntimes) {
    engine::Log::SetEcho(false);
    engine::LogCapture log;
    // An optional keeps its value in its own storage, so emplace after reset builds the second
    // player at the same address. A runtime that recognised its player by address alone would
    // believe it was still attached.
    std::optional<engine::Player> player(std::in_place);
    const engine::Player* first = &*player;
    engine::native::Runtime runtime;  // attaches to the first player
    player.reset();
    player.emplace();
    // The case depends on the equal addresses, so the test stops here if they differ.
    ASSERT_EQ(&*player, first);
    int mine = 0;
    auto hook = player->AddHook(engine::FramePhase::Messages, engine::hook_order::kDefault, [&] { ++mine; });

    // Attaching must install hooks on the new player, and clearing what is left of the old
    // attachment must not remove the hook added above.
    runtime.AttachTo(*player);
    runtime.SendCallback(CallbackMessage{"nobody", "OnPing", ""});
    player->Step(1.0 / 60.0);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(runtime.PendingCallbacks(), 0u);  // delivered (and dropped: there is no such object)

    // After Detach the player still steps and runs its own hook, but nobody empties the runtime's
    // queue, so the message stays pending.
    runtime.Detach();
    runtime.SendCallback(CallbackMessage{"nobody", "OnPing", ""});
    player->Step(1.0 / 60.0);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(runtime.PendingCallbacks(), 1u);
}

}  // namespace
