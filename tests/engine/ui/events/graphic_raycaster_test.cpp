/*
 * Checks which UI graphics the event system finds at a screen point, and in what order. The
 * fixture builds canvases that each have a raycaster, places images by centre and size, and joins
 * the names of the hits into one string to compare. One test covers ranking across and inside
 * canvases; the other runs a table of settings that hide or expose a graphic. Positions depend on
 * the global Screen, which is reset before and after each test.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <functional>

namespace hub::test {
namespace {

using engine::RectTransform;
using engine::Vector2;

class GraphicHits : public PlayerFixture {
protected:
    GraphicHits() {
        // The points used below assume the default screen, so whatever an earlier test left behind
        // is dropped before anything is laid out.
        engine::Screen::Reset();
        system = &engine::SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    }
    ~GraphicHits() override { engine::Screen::Reset(); }

    engine::Canvas& NewCanvas(const std::string& name, int order) {
        auto& object = engine::SceneObject::Create(name);
        auto& canvas = object.AddComponent<engine::Canvas>();
        canvas.sortingOrder = order;
        object.AddComponent<engine::GraphicRaycaster>();
        return canvas;
    }
    // An image centred at `at` (from the parent's centre) of `size`.
    static engine::Image& Image(RectTransform& parent, const std::string& name, Vector2 at, Vector2 size) {
        auto& object = engine::SceneObject::Create(name);
        auto& rect = object.AddComponent<RectTransform>();
        // The parent comes first, so that size and position are then set relative to it.
        rect.SetParent(&parent, false);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        return object.AddComponent<engine::Image>();
    }
    // The names found at a screen point, topmost first.
    std::string At(Vector2 point) {
        // A frame runs before the query, so changes the test has just made take part in it.
        Frames(1);
        engine::PointerEventData data;
        // Only the position is filled in: the query needs no queued input, and no pointer state
        // carries over from one call to the next.
        data.position = point;
        std::vector<engine::RaycastResult> results;
        system->RaycastAll(data, results);
        std::string names;
        for (const auto& r : results) names += (names.empty() ? "" : " ") + r.gameObject->Name();
        return names;
    }

    engine::EventSystem* system = nullptr;
};

// Half of 1280 x 720. An image at {0, 0} in a canvas is centred on this point.
constexpr Vector2 kCentre{640, 360};

TEST_F(GraphicHits, CanvasesRankBySortingOrderAndGraphicsByHierarchyOrder) {
    auto& low = NewCanvas("Low", 0);
    auto& panel = Image(low.GetRectTransform(), "panel", {0, 0}, {400, 400});
    Image(panel.GetRectTransform(), "icon", {0, 0}, {100, 100});
    Image(low.GetRectTransform(), "cover", {0, 0}, {200, 200});
    auto& high = NewCanvas("High", 5);
    Image(high.GetRectTransform(), "popup", {0, 0}, {50, 50});
    // All four images hold this point. The popup's canvas has order 5 against 0. Inside Low, cover
    // is a later sibling of panel, and icon is panel's child, which gives cover, icon, panel.
    EXPECT_EQ(At(kCentre), "popup cover icon panel");
    // 80 to the right is beyond the half widths of popup (25) and icon (50) but within those of
    // cover (100) and panel (200).
    EXPECT_EQ(At(kCentre + Vector2(80, 0)), "cover panel");
    EXPECT_EQ(At(kCentre + Vector2(150, 0)), "panel");
    // Order 9 now beats the popup's 5, and Low's graphics move up as a block, keeping their order
    // among themselves.
    low.sortingOrder = 9;
    EXPECT_EQ(At(kCentre), "cover icon panel popup");
    // A nested canvas that sorts itself goes by its own order.
    auto& nested = engine::SceneObject::Create("Nested");
    nested.AddComponent<RectTransform>().SetParent(&low.GetRectTransform(), false);
    auto& inner = nested.AddComponent<engine::Canvas>();
    inner.overrideSorting = true;
    // The 20 is weighed directly against Low's 9 and High's 5, so badge comes first even though
    // Nested is a child of Low.
    inner.sortingOrder = 20;
    nested.AddComponent<engine::GraphicRaycaster>();
    Image(inner.GetRectTransform(), "badge", {0, 0}, {20, 20});
    EXPECT_EQ(At(kCentre), "badge cover icon panel popup");
}

TEST_F(GraphicHits, RaycastTargetsCanvasGroupsAndRectMasksDecideWhatIsFound) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject& box, engine::SceneObject& item)> setup;
        Vector2 point;
        const char* found;
    };
    // Measured from the centre, box spans x -50 to 50 and its child item x -10 to 90. The centre
    // is thus inside both, while a point 70 to the right is inside item alone.
    const Case cases[] = {
        {"both", [](auto&, auto&) {}, kCentre, "item box"},
        {"no raycast target", [](auto&, auto& item) { item.template GetComponent<engine::Image>()->raycastTarget = false; },
         kCentre, "box"},
        {"disabled image", [](auto&, auto& item) { item.template GetComponent<engine::Image>()->SetEnabled(false); }, kCentre,
         "box"},
        {"group not blocking",
         [](auto& box, auto&) { box.template AddComponent<engine::CanvasGroup>().blocksRaycasts = false; }, kCentre, ""},
        {"group ignoring a blocking parent's rule",
         [](auto& box, auto& item) {
             box.template AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
             // The group on box would silence its child too. This second group cuts that
             // inheritance, so item is found while box stays hidden.
             item.template AddComponent<engine::CanvasGroup>().ignoreParentGroups = true;
         },
         kCentre, "item"},
        {"inside the mask", [](auto& box, auto&) { box.template AddComponent<engine::RectMask2D>(); }, kCentre, "item box"},
        {"clipped by the mask", [](auto& box, auto&) { box.template AddComponent<engine::RectMask2D>(); },
         kCentre + Vector2(70, 0), ""},
        {"outside the box, no mask", [](auto&, auto&) {}, kCentre + Vector2(70, 0), "item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that components added by one setup do not reach the next.
        auto& canvas = NewCanvas("Canvas", 0);
        auto& box = Image(canvas.GetRectTransform(), "box", {0, 0}, {100, 100});
        // The item sticks out 40 units past the box's right edge. With a mask on box that part
        // finds nothing; without one it is found.
        auto& item = Image(box.GetRectTransform(), "item", {40, 0}, {100, 40});
        c.setup(box.GetSceneObject(), item.GetSceneObject());
        EXPECT_EQ(At(c.point), c.found);
        // Destroyed at once, so that the next query finds just the graphics of its own case.
        engine::DestroyImmediate(canvas.GetSceneObject());
    }
}

}  // namespace
}  // namespace hub::test
