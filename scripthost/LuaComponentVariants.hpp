#pragma once

// The specialised script-bound components. Each forwards engine events of its object to the
// Lua method of the same name (same guards as LuaComponent). The engine's physics, rendering
// and UI layers call these dispatch points; the event data reaches Lua as the binding layer
// pushes it (ScriptArg).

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

// A handler of pointer up, down, enter and click. Pointer exit is no handler of it: only an
// explicit call of OnPointerExit (from a script) reaches the Lua method.
class LuaUGUIComponent : public LuaComponent {
public:
    void OnPointerUp(const engine::lua::ScriptArg& eventData) { Forward("OnPointerUp", eventData); }
    void OnPointerDown(const engine::lua::ScriptArg& eventData) { Forward("OnPointerDown", eventData); }
    void OnPointerEnter(const engine::lua::ScriptArg& eventData) { Forward("OnPointerEnter", eventData); }
    void OnPointerClick(const engine::lua::ScriptArg& eventData) { Forward("OnPointerClick", eventData); }
    void OnPointerExit(const engine::lua::ScriptArg& eventData) { Forward("OnPointerExit", eventData); }
};

// A handler of begin drag, drag and end drag.
class LuaUGUIDragerComponent : public LuaComponent {
public:
    void OnBeginDrag(const engine::lua::ScriptArg& eventData) { Forward("OnBeginDrag", eventData); }
    void OnDrag(const engine::lua::ScriptArg& eventData) { Forward("OnDrag", eventData); }
    void OnEndDrag(const engine::lua::ScriptArg& eventData) { Forward("OnEndDrag", eventData); }
};

// Both: the four pointer handlers and the three drag handlers (pointer exit again only on an
// explicit call).
class LuaUGUIPointerAndDragerComponent : public LuaComponent {
public:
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
