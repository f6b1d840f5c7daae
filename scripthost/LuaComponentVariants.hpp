#pragma once

// The specialised script-bound components. Each forwards engine events of its object to the
// Lua method of the same name (same guards as LuaComponent). The engine's physics, rendering
// and UI layers call these dispatch points; the event data reaches Lua as the binding layer
// pushes it (ScriptArg); the UI variants are handlers of the UI event system.

#include "engine/ui/events/EventHandlers.hpp"
#include "scripthost/LuaComponent.hpp"

namespace hub {

class LuaCollision2DComponent : public LuaComponent {
public:
    void OnCollisionEnter2D(const engine::lua::ScriptArg& collision) { Forward("OnCollisionEnter2D", collision); }
    void OnCollisionExit2D(const engine::lua::ScriptArg& collision) { Forward("OnCollisionExit2D", collision); }
    void OnCollisionStay2D(const engine::lua::ScriptArg& collision) { Forward("OnCollisionStay2D", collision); }
    void OnTriggerEnter2D(const engine::lua::ScriptArg& other) { Forward("OnTriggerEnter2D", other); }
    void OnTriggerStay2D(const engine::lua::ScriptArg& other) { Forward("OnTriggerStay2D", other); }
    void OnTriggerExit2D(const engine::lua::ScriptArg& other) { Forward("OnTriggerExit2D", other); }
    void OnJointBreak2D(const engine::lua::ScriptArg& joint) { Forward("OnJointBreak2D", joint); }
};

class LuaCollision3DComponent : public LuaComponent {
public:
    void OnCollisionEnter(const engine::lua::ScriptArg& collision) { Forward("OnCollisionEnter", collision); }
    void OnCollisionExit(const engine::lua::ScriptArg& collision) { Forward("OnCollisionExit", collision); }
    void OnCollisionStay(const engine::lua::ScriptArg& collision) { Forward("OnCollisionStay", collision); }
    void OnTriggerEnter(const engine::lua::ScriptArg& other) { Forward("OnTriggerEnter", other); }
    void OnTriggerStay(const engine::lua::ScriptArg& other) { Forward("OnTriggerStay", other); }
    void OnTriggerExit(const engine::lua::ScriptArg& other) { Forward("OnTriggerExit", other); }
    void OnJointBreak(float breakForce) { Forward("OnJointBreak", breakForce); }
};

class LuaRenderComponent : public LuaComponent {
public:
    void OnBecameVisible() { Forward("OnBecameVisible"); }
    void OnBecameInvisible() { Forward("OnBecameInvisible"); }
    void OnPostRender() { Forward("OnPostRender"); }
    void OnPreRender() { Forward("OnPreRender"); }
    void OnPreCull() { Forward("OnPreCull"); }
    void OnWillRenderObject() { Forward("OnWillRenderObject"); }
    void OnRenderObject() { Forward("OnRenderObject"); }
    void OnRenderImage(const engine::lua::ScriptArg& source, const engine::lua::ScriptArg& destination) {
        Forward("OnRenderImage", source, destination);
    }
};

// The UI variants are handlers of the event system. Each event reaches Lua with the pointer's
// event data (the live object while the event system owns it). The ScriptArg forms are the
// operations scripts call themselves.
namespace ui_forward {
inline engine::lua::ScriptArg Data(engine::PointerEventData& eventData) { return engine::lua::ScriptArg(eventData.Shared()); }
}  // namespace ui_forward

// A handler of pointer up, down, enter and click. Pointer exit is no handler of it: only an
// explicit call of OnPointerExit (from a script) reaches the Lua method.
class LuaUGUIComponent : public LuaComponent,
                         public engine::PointerUpHandler,
                         public engine::PointerDownHandler,
                         public engine::PointerEnterHandler,
                         public engine::PointerClickHandler {
public:
    void OnPointerUp(engine::PointerEventData& eventData) override { OnPointerUp(ui_forward::Data(eventData)); }
    void OnPointerDown(engine::PointerEventData& eventData) override { OnPointerDown(ui_forward::Data(eventData)); }
    void OnPointerEnter(engine::PointerEventData& eventData) override { OnPointerEnter(ui_forward::Data(eventData)); }
    void OnPointerClick(engine::PointerEventData& eventData) override { OnPointerClick(ui_forward::Data(eventData)); }

    void OnPointerUp(const engine::lua::ScriptArg& eventData) { Forward("OnPointerUp", eventData); }
    void OnPointerDown(const engine::lua::ScriptArg& eventData) { Forward("OnPointerDown", eventData); }
    void OnPointerEnter(const engine::lua::ScriptArg& eventData) { Forward("OnPointerEnter", eventData); }
    void OnPointerClick(const engine::lua::ScriptArg& eventData) { Forward("OnPointerClick", eventData); }
    void OnPointerExit(const engine::lua::ScriptArg& eventData) { Forward("OnPointerExit", eventData); }
};

// A handler of begin drag, drag and end drag.
class LuaUGUIDragerComponent : public LuaComponent,
                               public engine::BeginDragHandler,
                               public engine::DragHandler,
                               public engine::EndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& eventData) override { OnBeginDrag(ui_forward::Data(eventData)); }
    void OnDrag(engine::PointerEventData& eventData) override { OnDrag(ui_forward::Data(eventData)); }
    void OnEndDrag(engine::PointerEventData& eventData) override { OnEndDrag(ui_forward::Data(eventData)); }

    void OnBeginDrag(const engine::lua::ScriptArg& eventData) { Forward("OnBeginDrag", eventData); }
    void OnDrag(const engine::lua::ScriptArg& eventData) { Forward("OnDrag", eventData); }
    void OnEndDrag(const engine::lua::ScriptArg& eventData) { Forward("OnEndDrag", eventData); }
};

// Both: the four pointer handlers and the three drag handlers (pointer exit again only on an
// explicit call).
class LuaUGUIPointerAndDragerComponent : public LuaComponent,
                                         public engine::PointerUpHandler,
                                         public engine::PointerDownHandler,
                                         public engine::PointerEnterHandler,
                                         public engine::PointerClickHandler,
                                         public engine::BeginDragHandler,
                                         public engine::DragHandler,
                                         public engine::EndDragHandler {
public:
    void OnPointerUp(engine::PointerEventData& eventData) override { OnPointerUp(ui_forward::Data(eventData)); }
    void OnPointerDown(engine::PointerEventData& eventData) override { OnPointerDown(ui_forward::Data(eventData)); }
    void OnPointerEnter(engine::PointerEventData& eventData) override { OnPointerEnter(ui_forward::Data(eventData)); }
    void OnPointerClick(engine::PointerEventData& eventData) override { OnPointerClick(ui_forward::Data(eventData)); }
    void OnBeginDrag(engine::PointerEventData& eventData) override { OnBeginDrag(ui_forward::Data(eventData)); }
    void OnDrag(engine::PointerEventData& eventData) override { OnDrag(ui_forward::Data(eventData)); }
    void OnEndDrag(engine::PointerEventData& eventData) override { OnEndDrag(ui_forward::Data(eventData)); }

    void OnPointerUp(const engine::lua::ScriptArg& eventData) { Forward("OnPointerUp", eventData); }
    void OnPointerDown(const engine::lua::ScriptArg& eventData) { Forward("OnPointerDown", eventData); }
    void OnPointerEnter(const engine::lua::ScriptArg& eventData) { Forward("OnPointerEnter", eventData); }
    void OnPointerClick(const engine::lua::ScriptArg& eventData) { Forward("OnPointerClick", eventData); }
    void OnPointerExit(const engine::lua::ScriptArg& eventData) { Forward("OnPointerExit", eventData); }
    void OnBeginDrag(const engine::lua::ScriptArg& eventData) { Forward("OnBeginDrag", eventData); }
    void OnDrag(const engine::lua::ScriptArg& eventData) { Forward("OnDrag", eventData); }
    void OnEndDrag(const engine::lua::ScriptArg& eventData) { Forward("OnEndDrag", eventData); }
};

}  // namespace hub
