#pragma once

#include "engine/native/Arg.hpp"
#include "engine/native/Result.hpp"
#include "engine/native/sim/CallbackScheduler.hpp"
#include "engine/native/sim/Delay.hpp"
#include "engine/native/sim/SimContext.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine::native {
class NativeClass;
class NativeObject;
}  // namespace engine::native

namespace engine::native::sim {

// One Java class of the simulated device, reached through its static field "instance".
// It keeps the one callback target registered with it; every call of one of its methods
// also triggers the profile's reactions for that method name.
class SimSingleton {
public:
    SimSingleton(SimContext& context, std::string className);
    virtual ~SimSingleton();
    SimSingleton(const SimSingleton&) = delete;
    SimSingleton& operator=(const SimSingleton&) = delete;

    const std::string& ClassName() const { return className_; }
    const std::string& Target() const { return target_; }

    // Defines the class with its "instance" field and methods in the runtime.
    virtual void Install();

protected:
    using Body = std::function<Result(std::span<const Arg>)>;

    virtual void DefineMethods() = 0;
    // Where reactions go when they name no target.
    virtual std::string ReactionTarget() const { return target_; }

    // A method of the class. In the signature, "T" stands for a text parameter or result
    // and "M" for a java.util.HashMap parameter; the other letters are descriptors.
    void Method(std::string name, std::string_view signature, Body body);
    NativeClass& Class() { return *class_; }
    void SetTarget(std::string target) { target_ = std::move(target); }
    // Schedules a callback to this class's target.
    void Send(Delay delay, std::string method, std::string payload, std::function<void()> onSent = {},
              CallbackScheduler::Group group = 0);

    SimContext& context_;
    std::shared_ptr<NativeObject> instance_;

private:
    void React(const std::string& method, std::span<const Arg> args);

    std::string className_;
    std::string target_;
    NativeClass* class_ = nullptr;
};

// The text of an argument as a payload uses it ("{0}" placeholders).
std::string ArgumentText(const Arg& arg);
// "(TI)T" -> "(Ljava/lang/String;I)Ljava/lang/String;"
std::string ExpandSignature(std::string_view shorthand);

}  // namespace engine::native::sim
