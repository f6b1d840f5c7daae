/*
 * Drives an engine event system with made-up pointer input and records which objects hear which
 * events. Box() creates an object and gives its rectangle to the raycaster; Frame() queues input,
 * runs one frame and returns the lines that the Recorder components wrote into the shared journal.
 * Rectangles are compared with the pointer position as it stands, so no camera, canvas or layout
 * takes part.
 */
#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/events/EventHandlers.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/RaycastResult.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>
#include <vector>

namespace hub::test {

// Finds the boxes it is given, the later box on top, as a flat UI layer would.
class BoxRaycaster : public engine::BaseRaycaster {
public:
    struct Box {
        engine::Handle<engine::SceneObject> object;
        engine::Rect area;
    };
    std::vector<Box> boxes;

    void Raycast(const engine::PointerEventData& data, std::vector<engine::RaycastResult>& results) override {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A destroyed object is skipped here, so its entry may stay in the list.
            if (!boxes[i].object.IsAlive() || !boxes[i].area.Contains(data.position)) continue;
            engine::RaycastResult r;
            r.gameObject = boxes[i].object;
            r.module = this;
            // The index serves as depth: where boxes 0 and 1 overlap, box 1 reports the greater
            // depth. Hits are pushed lowest first, so ranking them is left to the caller.
            r.depth = static_cast<int>(i);
            r.screenPosition = data.position;
            results.push_back(r);
        }
    }
    engine::Camera* eventCamera() const override { return nullptr; }
};

// Writes "object:Event" for every event it gets into a shared journal.
class Recorder : public engine::Behaviour,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler,
                 public engine::DropHandler,
                 public engine::ScrollHandler {
public:
    // Borrowed, not owned. While it is null, events are still handled but leave no line.
    std::vector<std::string>* journal = nullptr;
    // Kept beside the journal because its lines hold just the object's name and the event.
    int lastClickCount = 0;
    engine::Vector2 lastScroll;

    void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(engine::PointerEventData& d) override {
        lastClickCount = d.clickCount;
        Note("Click");
    }
    void OnPointerEnter(engine::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("Exit"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(engine::PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(engine::PointerEventData&) override { Note("Drop"); }
    void OnScroll(engine::PointerEventData& d) override {
        lastScroll = d.scrollDelta;
        Note("Scroll");
    }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(GetSceneObject().Name() + ":" + what);
    }
};

class PointerFixture : public PlayerFixture {
protected:
    PointerFixture() {
        auto& root = engine::SceneObject::Create("EventSystem");
        system = &root.AddComponent<engine::EventSystem>();
        raycaster = &root.AddComponent<BoxRaycaster>();
    }

    // An object found in `area`, under `parent` when given, recording into the journal.
    engine::SceneObject& Box(const std::string& name, engine::Rect area, engine::SceneObject* parent = nullptr,
                             bool records = true) {
        auto& object = engine::SceneObject::Create(name);
        // The parent decides which chain of objects an event can climb. It does not move the box,
        // since `area` stays in pointer coordinates.
        if (parent) object.GetTransform().SetParent(&parent->GetTransform());
        // Without a recorder the object can still be hit but handles nothing itself, so a test can
        // watch events pass to its parent.
        if (records) object.AddComponent<Recorder>().journal = &journal;
        // Call order is stacking order: a child has to be made after its parent to lie above it.
        raycaster->boxes.push_back({&object, area});
        return object;
    }

    void Queue(engine::InputKind kind, std::optional<engine::Vector2> at = std::nullopt, int finger = 0) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = at;
        event.finger = finger;
        engine::InputSystem::Instance().Queue(std::move(event));
    }
    // One frame with these events in it; answers the events the frame sent.
    std::vector<std::string> Frame(std::initializer_list<std::pair<engine::InputKind, engine::Vector2>> events = {}) {
        // The events keep their list order and share one frame, so a press and a release in one
        // list make a whole click.
        for (const auto& [kind, at] : events) Queue(kind, at);
        // Cleared just before the frame, so lines from earlier frames, such as unchecked setup
        // moves, do not show up in the answer.
        journal.clear();
        Frames(1);
        return journal;
    }

    engine::EventSystem* system = nullptr;
    BoxRaycaster* raycaster = nullptr;
    // Recorders hold the address of this member, so it has to outlive the frames in which they can
    // receive events.
    std::vector<std::string> journal;
};

}  // namespace hub::test
