/*
 * Tests how InputUtil decides that a pointer is over the UI. Its static switch isOnUI answers true
 * by itself; when it is off, the answer comes from raycasts at the mouse and finger positions, or
 * from one canvas's raycaster at a given point. The tests add the event system and raycasters step
 * by step, so that each missing piece is seen to give false rather than an error.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/RaycastResult.hpp"
#include "interaction/InputUtil.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::InputKind;
using engine::Vector2;
using hub::InputUtil;

// Finds its own object left of x = 100.
class LeftHalf : public engine::BaseRaycaster {
public:
    void Raycast(const engine::PointerEventData& data, std::vector<engine::RaycastResult>& results) override {
        // The edge itself misses: x = 50 is a hit, x = 100 is not.
        if (data.position.x >= 100) return;
        engine::RaycastResult r;
        r.gameObject = &GetSceneObject();
        r.module = this;
        results.push_back(r);
    }
    engine::Camera* eventCamera() const override { return nullptr; }
};

// Lets a test feed one input event at a time and puts the switch back afterwards.
class PointerOnUI : public hub::test::PlayerFixture {
protected:
    // The switch is static, so a test that leaves it on would make later checks pass by
    // themselves.
    ~PointerOnUI() override { InputUtil::isOnUI = false; }
    void Feed(InputKind kind, Vector2 at, int finger = 0) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = at;
        event.finger = finger;
        engine::InputSystem::Instance().Queue(event);
        // The event is only queued until a frame runs, so the answer may be asked for after this.
        Frames(1);
    }
};

TEST_F(PointerOnUI, TheSwitchAnswersAloneAndOtherwiseTheMouseOrAnyFingerCounts) {
    InputUtil::isOnUI = true;
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());  // no event system at all
    InputUtil::isOnUI = false;
    EXPECT_FALSE(InputUtil::CheckMouseOnUI());

    auto& root = engine::SceneObject::Create("EventSystem");
    root.AddComponent<engine::EventSystem>();
    root.AddComponent<LeftHalf>();
    Feed(InputKind::PointerMove, {50, 5});
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    Feed(InputKind::PointerMove, {150, 5});
    EXPECT_FALSE(InputUtil::CheckMouseOnUI());
    Feed(InputKind::TouchBegan, {150, 5}, 0);
    // Mouse and finger 0 are both at x = 150 and miss, so a true answer can come only from finger
    // 1.
    Feed(InputKind::TouchBegan, {20, 5}, 1);  // the second finger is on the UI
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
}

}  // namespace

namespace {

TEST_F(PointerOnUI, ACanvasPointTestAsksOnlyThatCanvasesRaycaster) {
    // The centre used below, (640, 360), presumes a screen of 1280 x 720, so any size left from
    // elsewhere is undone first and again at the end.
    engine::Screen::Reset();
    auto& canvasObject = engine::SceneObject::Create("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    auto& image = engine::SceneObject::Create("Image");
    image.AddComponent<engine::RectTransform>().SetParent(&canvas.GetRectTransform(), false);
    image.AddComponent<engine::Image>();  // 100 x 100 at the centre
    Frames(1);
    const Vector2 centre(640, 360);
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(&canvas, centre));  // no event system
    engine::SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(&canvas, centre));  // no raycaster on it
    canvasObject.AddComponent<engine::GraphicRaycaster>();
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(&canvas, centre));
    // The image reaches 50 to each side of the centre, so 80 to the right is outside it.
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(&canvas, centre + Vector2(80, 0)));
    InputUtil::isOnUI = true;
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(&canvas, centre + Vector2(80, 0)));
    // With the switch on, the answer does not depend on the canvas, so even a null one is
    // accepted.
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(nullptr, centre));
    engine::Screen::Reset();
}

}  // namespace
