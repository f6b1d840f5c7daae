#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"

#include <string>
#include <string_view>

namespace engine {

// The rule every manager follows: reading Instance() when none exists creates a scene object
// with the manager on it. At creation the first manager names its object "[" + class name +
// "]" (or T::kObjectName when T defines one), becomes the instance and survives scene changes;
// any later one destroys its own object. IsInited() asks without creating.
//
// T declares `static constexpr std::string_view kClassName = "...";` and puts its own creation
// work in OnManagerCreate().
template <class T>
class ManagerSingleton : public Behaviour {
public:
    static T* Instance() {
        if (T* existing = instance_.Get()) return existing;
        auto& object = SceneObject::Create(ObjectName());
        object.AddComponent<T>();
        return instance_.Get();
    }

    static bool IsInited() { return instance_.IsAlive(); }

    static std::string ObjectName() {
        if constexpr (requires { T::kObjectName; }) {
            return std::string(T::kObjectName);
        } else {
            // Appended, not "[" + ...: g++ 12 at -O3 warns falsely (-Wrestrict) on that form.
            std::string name = "[";
            name += T::kClassName;
            name += ']';
            return name;
        }
    }

    void OnCreate() final {
        if (T* existing = instance_.Get(); existing && existing != this) {
            Destroy(GetSceneObject());
            return;
        }
        instance_ = Handle<T>(static_cast<T*>(this));
        GetSceneObject().SetName(ObjectName());
        KeepAcrossScenes(GetSceneObject());
        OnManagerCreate();
    }

protected:
    virtual void OnManagerCreate() {}
    bool IsInstance() const { return instance_.Id() == GetInstanceId(); }

private:
    static inline Handle<T> instance_;
};

}  // namespace engine
