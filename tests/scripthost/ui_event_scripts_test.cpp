/*
 * Feeds pointer input through the event system and checks which callbacks reach Lua components and
 * trigger listeners. A test points the raycaster at one object and queues input with Step, which
 * then runs a frame. The scripts note what they hear through Record, and Calls returns those notes
 * as one comma-separated text. The raycaster stands in for real hit testing, so the target needs
 * no graphic or canvas.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/RaycastResult.hpp"
#include "scripthost/EventTriggerListener.hpp"
#include "scripthost/LuaComponentVariants.hpp"

#include <gmock/gmock.h>

namespace {

using engine::InputKind;
using engine::Vector2;

// Finds one object in a square at the origin, 100 pixels wide.
class SquareRaycaster : public engine::BaseRaycaster {
public:
    engine::Handle<engine::SceneObject> target;

    // A dead target or a pointer outside the square adds no result, so for the event system there
    // is nothing under the pointer. Moving to (300, 300) is how a test leaves the object.
    void Raycast(const engine::PointerEventData& data, std::vector<engine::RaycastResult>& results) override {
        if (!target.IsAlive() || !engine::Rect(0, 0, 100, 100).Contains(data.position)) return;
        engine::RaycastResult r;
        r.gameObject = target;
        r.module = this;
        results.push_back(r);
    }
    // The square is tested directly in pointer coordinates, so no camera is involved.
    engine::Camera* eventCamera() const override { return nullptr; }
};

// Records each event with the pointer data's click count and drag flag.
constexpr const char* kPointerScript = R"lua(
local Pointer = {}
Pointer.__index = Pointer
function Pointer.New() return setmetatable({}, Pointer) end
for _, name in ipairs({'OnPointerUp', 'OnPointerDown', 'OnPointerEnter', 'OnPointerExit', 'OnPointerClick',
                       'OnBeginDrag', 'OnDrag', 'OnEndDrag'}) do
    Pointer[name] = function(self, data) Record(name, data.clickCount, data.dragging, data.pointerId) end
end
return Pointer
)lua";

class UiEventScripts : public hub::test::ScriptHostFixture {
protected:
    // The script packs are written before Start brings up the runtime. The scene object with the
    // event system and the raycaster is created after it.
    void SetUp() override {
        WriteScriptPack("Comm", {{"Main", RecorderMain()}});
        WriteScriptPack("Game", {{"Pointer", kPointerScript}});
        Start();
        auto& root = engine::SceneObject::Create("EventSystem");
        root.AddComponent<engine::EventSystem>();
        raycaster = &root.AddComponent<SquareRaycaster>();
    }

    // This only queues the event; it takes effect when a frame runs.
    void Input(InputKind kind, Vector2 at) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = at;
        engine::InputSystem::Instance().Queue(event);
    }
    // The events of one step are handled in the same frame, in the order given. Changes that need
    // a frame between them go in separate steps.
    void Step(std::initializer_list<std::pair<InputKind, Vector2>> events) {
        for (const auto& [kind, at] : events) Input(kind, at);
        Frames(1);
    }

    SquareRaycaster* raycaster = nullptr;
};

TEST_F(UiEventScripts, APointerComponentHearsEnterPressReleaseAndClickButNeverTheExit) {
    raycaster->target = &Attach<hub::LuaUGUIComponent>("Game/Pointer").GetSceneObject();
    // Emptied after the component is attached, so that only calls caused by the input are
    // compared.
    ASSERT_TRUE(Run("calls = {}"));
    Step({{InputKind::PointerMove, {10, 10}}});
    Step({{InputKind::PointerDown, {10, 10}}, {InputKind::PointerUp, {10, 10}}});
    Step({{InputKind::PointerMove, {300, 300}}});
    // The click count is still 0 at the press and becomes 1 by the release. The last step leaves
    // the square, yet no OnPointerExit follows, although the script defines one.
    EXPECT_EQ(Calls(), "OnPointerEnter 0 false -1,OnPointerDown 0 false -1,OnPointerUp 1 false -1,OnPointerClick 1 false -1");
}

TEST_F(UiEventScripts, ADragComponentHearsADragPastTheThresholdOnly) {
    raycaster->target = &Attach<hub::LuaUGUIDragerComponent>("Game/Pointer").GetSceneObject();
    ASSERT_TRUE(Run("calls = {}"));
    Step({{InputKind::PointerDown, {10, 10}}});
    // A move of 5 pixels stays under the drag threshold and records nothing. The next one is 30
    // pixels from the press and starts the drag.
    Step({{InputKind::PointerMove, {15, 10}}});
    EXPECT_EQ(Calls(), "");
    Step({{InputKind::PointerMove, {40, 10}}});
    Step({{InputKind::PointerUp, {40, 10}}});
    // The drag flag is still false in OnBeginDrag and true from OnDrag on. The press and the
    // release are missing because this component passes on drag events only, although the script
    // has functions for both.
    EXPECT_EQ(Calls(), "OnBeginDrag 1 false -1,OnDrag 1 true -1,OnEndDrag 1 true -1");
}

TEST_F(UiEventScripts, TheListenerIsFetchedOnceAndCallsItsFunctionsWithTheObject) {
    auto& button = engine::SceneObject::Create("button");
    raycaster->target = &button;
    Lua().Globals().Set("button", &button);
    // OnClick gets a bare Lua function and OnEnter a VoidDelegate1, so both ways of assigning a
    // callback are covered.
    ASSERT_TRUE(Run(R"lua(
        local first = EventTriggerListener.Get(button)
        same = first == EventTriggerListener.Get(button)
        first.OnClick = function(go) Record('click', go == button) end
        first.OnEnter = EventTriggerListener.VoidDelegate1(function(go) Record('enter') end)
    )lua")) << Lua().LastError();
    EXPECT_TRUE(Global<bool>("same"));
    // Get was called twice from the script, and the object still carries a single listener.
    EXPECT_EQ(button.GetComponents<hub::EventTriggerListener>().size(), 1u);
    engine::SceneObject* downOn = nullptr;
    // Set from C++ on the same listener that the script filled. It writes to downOn and not
    // through Record, so the press is absent from the text compared below.
    hub::EventTriggerListener::Get(&button)->OnDown = [&downOn](engine::SceneObject* go) { downOn = go; };
    ASSERT_TRUE(Run("calls = {}"));
    Step({{InputKind::PointerMove, {10, 10}}});
    Step({{InputKind::PointerDown, {10, 10}}, {InputKind::PointerUp, {10, 10}}});
    EXPECT_EQ(Calls(), "enter,click true");
    EXPECT_EQ(downOn, &button);
}

}  // namespace
