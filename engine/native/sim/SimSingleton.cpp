/*
 * Connects a simulated class to the native runtime and carries its callbacks. Install creates the
 * class and its instance, then the subclass registers its methods through Method, which wraps each
 * body so that React runs after it. Callbacks written in a body leave through Send, those listed
 * in the profile through React, and both wait in the shared scheduler.
 */
#include "engine/native/sim/SimSingleton.hpp"

#include "engine/native/NativeClass.hpp"
#include "engine/native/NativeNames.hpp"
#include "engine/native/NativeObject.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/sim/DeviceProfile.hpp"
#include "engine/native/sim/SimEnvironment.hpp"

namespace engine::native::sim {

std::string ArgumentText(const Arg& arg) {
    switch (arg.Kind()) {
        case ArgKind::Text: return arg.TextOrEmpty();
        case ArgKind::Int: return std::to_string(arg.IntValue());
        case ArgKind::Long: return std::to_string(arg.LongValue());
        case ArgKind::Bool: return arg.BoolValue() ? "true" : "false";
        // std::to_string writes six decimals, so 0.5 becomes "0.500000" in a payload.
        case ArgKind::Float: return std::to_string(arg.FloatValue());
        case ArgKind::Object: return arg.IsNull() ? "null" : "object";
    }
    return {};
}

// The replacement looks at single characters, so a shorthand must not contain a full class
// descriptor with a capital T or M in it: those letters would be expanded too.
std::string ExpandSignature(std::string_view shorthand) {
    std::string expanded;
    for (char c : shorthand) {
        if (c == 'T') expanded += "Ljava/lang/String;";
        else if (c == 'M') expanded += "Ljava/util/HashMap;";
        else expanded += c;
    }
    return expanded;
}

SimSingleton::SimSingleton(SimContext& context, std::string className)
    : context_(context), className_(std::move(className)) {}

SimSingleton::~SimSingleton() = default;

void SimSingleton::Install() {
    // class_ must be set before DefineMethods, since Method dereferences it. This cannot move to
    // the constructor, where the subclass's override is not yet reachable.
    class_ = &context_.runtime.DefineClass(className_);
    instance_ = std::make_shared<NativeObject>(*class_);
    class_->StaticField(std::string(kInstanceField), instance_);
    DefineMethods();
}

void SimSingleton::Method(std::string name, std::string_view signature, Body body) {
    class_->Method(name, ExpandSignature(signature),
                   [this, name, body = std::move(body)](Runtime&, NativeObject&, std::span<const Arg> args) {
                       // The body runs first, so reactions see the state it leaves; a call that
                       // registers a target already has its own reactions sent there.
                       Result result = body(args);
                       React(name, args);
                       return result;
                   });
}

void SimSingleton::Send(Delay delay, std::string method, std::string payload, std::function<void()> onSent,
                        CallbackScheduler::Group group) {
    // The target is read now, not at delivery, so a later SetTarget does not redirect callbacks
    // already scheduled.
    context_.scheduler.Schedule(delay, CallbackMessage{target_, std::move(method), std::move(payload)}, std::move(onSent), group);
}

void SimSingleton::React(const std::string& method, std::span<const Arg> args) {
    auto it = context_.profile.reactions.find(method);
    if (it == context_.profile.reactions.end()) return;
    for (const auto& reaction : it->second) {
        // A reaction without a class name applies to every simulated class that has a method of
        // this name.
        if (!reaction.className.empty() && reaction.className != className_) continue;
        std::string payload = reaction.payload;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string placeholder = std::string("{").append(std::to_string(i)).append("}");
            const std::string text = ArgumentText(args[i]);
            // The search resumes behind the inserted text, so an argument that itself contains its
            // placeholder cannot loop forever. Payload "{0}:{1}" with arguments 7 and "ok" becomes
            // "7:{1}", then "7:ok".
            for (auto pos = payload.find(placeholder); pos != std::string::npos; pos = payload.find(placeholder, pos + text.size())) {
                payload.replace(pos, placeholder.size(), text);
            }
        }
        CallbackMessage message{reaction.target.value_or(ReactionTarget()), reaction.callback, std::move(payload)};
        if (reaction.needsNetwork) {
            // The delay runs first, and only then is the message handed over to wait for the
            // network. The lambda is mutable so that it can move its message out.
            context_.scheduler.ScheduleAction(reaction.delay, [this, message = std::move(message)]() mutable {
                context_.environment.SendWhenReachable(std::move(message));
            });
        } else {
            context_.scheduler.Schedule(reaction.delay, std::move(message));
        }
    }
}

}  // namespace engine::native::sim
