/*
 * Checks the hooks a player runs in the phases of a frame, and the slots that own them. AddHook
 * gives a HookSlot, and the hook lives as long as that slot: destroying, resetting or overwriting
 * it removes the hook, and moving it hands the hook on. Hooks write their names into a journal, so
 * each test compares the exact order of calls. The hard cases are those where a hook adds or
 * removes hooks, or destroys an owner, while its phase is still running.
 */
#include "engine/core/HookSlot.hpp"
#include "engine/core/Player.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using engine::FramePhase;
using engine::HookSlot;
using Journal = std::vector<std::string>;

class FrameHooksTest : public hub::test::PlayerFixture {
protected:
    // The caller has to keep the slot, since dropping it removes the hook again.
    HookSlot Note(FramePhase phase, int order, std::string name) {
        return player->AddHook(phase, order, [this, name] { journal.push_back(name); });
    }

    Journal journal;
};

// What a module looks like to the player: an object whose hook reaches into the object.
class Module {
public:
    Module(engine::Player& player, Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {
        // The hook holds this, so a Module has to stay at the address where it was built.
        hook_ = player.AddHook(FramePhase::Messages, 0, [this] { journal_.push_back(name_); });
    }

private:
    Journal& journal_;
    std::string name_;
    // Declared last and so destroyed first: the hook is gone before the name it reads.
    HookSlot hook_;
};

TEST_F(FrameHooksTest, AHookWhoseOwnerAnEarlierHookDestroyedDoesNotRun) {
    auto module = std::make_unique<Module>(*player, journal, "module");
    // Order -1 runs before the module's 0, so the module dies with its own hook still due in the
    // same phase. Running that hook would touch a destroyed object.
    auto killer = player->AddHook(FramePhase::Messages, -1, [&] {
        journal.push_back("killer");
        module.reset();
    });
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("killer", "killer"));
}

TEST_F(FrameHooksTest, RemovalDuringAPhaseTakesEffectAtOnce) {
    struct Case {
        std::string removed;  // by hook "b", after it wrote its own line
        Journal twoFrames;
    };
    const std::vector<Case> cases = {
        {"a", {"a", "b", "c", "b", "c"}},  // already ran in this phase
        {"b", {"a", "b", "c", "a", "c"}},  // itself
        {"c", {"a", "b", "a", "b"}},       // still to come in this phase
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("b removes " + c.removed);
        journal.clear();
        std::map<std::string, HookSlot> slots;
        slots["a"] = Note(FramePhase::Messages, 0, "a");
        // Its name is read after the reset: removing the running hook must not free what it captured.
        slots["b"] = player->AddHook(FramePhase::Messages, 1, [&, name = std::string("b"), removed = c.removed] {
            // In the second frame the slot may already be gone from the map, and at() would throw.
            if (slots.contains(removed)) slots.at(removed).Reset();
            journal.push_back(name);
            slots.erase(removed);
        });
        slots["c"] = Note(FramePhase::Messages, 2, "c");
        Frames(2);
        EXPECT_EQ(journal, c.twoFrames);
    }
}

TEST_F(FrameHooksTest, AHookAddedDuringAPhaseWaitsForThatPhasesNextRun) {
    std::vector<HookSlot> added;
    auto adder = player->AddHook(FramePhase::Messages, 0, [&] {
        journal.push_back("adder");
        // Adds only in the first frame; the second shows where the new hooks end up.
        if (!added.empty()) return;
        // By its order of -5 it belongs before the adder, whose phase is already running, so it
        // first runs in frame two and then leads. The Tweens phase comes later in the frame, so
        // that hook still runs in frame one.
        added.push_back(Note(FramePhase::Messages, -5, "same phase"));
        added.push_back(Note(FramePhase::Tweens, 0, "later phase"));
    });
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("adder", "later phase", "same phase", "adder", "later phase"));
}

TEST_F(FrameHooksTest, OrderWithinAPhaseIsByOrderThenByAddition) {
    const std::vector<std::pair<int, std::string>> added = {{2, "p"}, {-1, "q"}, {0, "r"}, {2, "s"}, {-1, "t"}};
    std::vector<HookSlot> slots;
    for (const auto& [order, name] : added) slots.push_back(Note(FramePhase::Layout, order, name));
    // Added last and with the highest order, yet it runs first, because the phase decides before
    // the order does.
    slots.push_back(Note(FramePhase::Messages, 100, "earlier phase"));
    Frames(1);
    EXPECT_THAT(journal, ElementsAreArray({"earlier phase", "q", "t", "r", "p", "s"}));
}

TEST_F(FrameHooksTest, TheSlotOwnsItsHook) {
    auto kept = Note(FramePhase::Messages, 0, "kept");
    // The optional lets the test run the slot's destructor early.
    std::optional<HookSlot> scoped(Note(FramePhase::Messages, 0, "scoped"));
    HookSlot reset = Note(FramePhase::Messages, 0, "reset");
    HookSlot overwritten = Note(FramePhase::Messages, 0, "overwritten");
    HookSlot moved = Note(FramePhase::Messages, 0, "moved");
    HookSlot target(std::move(moved));  // the moved-from slot's end must not take the hook along
    moved = HookSlot();

    scoped.reset();
    reset.Reset();
    // The new hook is added before the old one is released, and it runs last because it was added
    // last at the same order.
    overwritten = Note(FramePhase::Messages, 0, "replacement");
    Frames(1);

    EXPECT_THAT(journal, ElementsAre("kept", "moved", "replacement"));
    EXPECT_TRUE(kept.Active());
    EXPECT_TRUE(target.Active());
    EXPECT_FALSE(reset.Active());
    EXPECT_FALSE(moved.Active());
    EXPECT_FALSE(HookSlot().Active());
}

TEST(FrameHooksAcrossPlayers, ASlotOfAGonePlayerLeavesTheNextPlayerAtTheSameAddressAlone) {
    engine::Log::SetEcho(false);
    Journal journal;
    // An optional builds its value in its own storage, so the second player gets the address of
    // the first.
    std::optional<engine::Player> player(std::in_place);
    const engine::Player* first = &*player;
    auto old = player->AddHook(FramePhase::Messages, 0, [&] { journal.push_back("old"); });
    player.reset();
    EXPECT_FALSE(old.Active());

    player.emplace();
    // Without equal addresses the test would prove nothing: a slot that knew its player only by
    // pointer has to be put to the test here.
    ASSERT_EQ(&*player, first);
    auto mine = player->AddHook(FramePhase::Messages, 0, [&] { journal.push_back("mine"); });
    // The old slot must not remove the new hook, though both were added with the same phase and
    // order.
    old.Reset();
    player->Step(1.0 / 60.0);

    EXPECT_THAT(journal, ElementsAre("mine"));
    EXPECT_TRUE(mine.Active());
}

}  // namespace
