#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/native/Arg.hpp"
#include "engine/native/CallbackMessage.hpp"
#include "engine/native/Failure.hpp"
#include "engine/native/NativeClass.hpp"
#include "engine/native/Ref.hpp"
#include "engine/native/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Player;
struct FrameClock;
}  // namespace engine

namespace engine::native {

class Journal;

struct RefCounts {
    std::size_t live = 0;        // references not yet released
    std::uint64_t created = 0;   // every reference handed out so far
    std::uint64_t released = 0;
};

// The native runtime the program talks to: its classes, the references the program holds,
// the queue of callback messages and the journal of everything that crossed. One runtime is
// current at a time (Current()); a host or a test creates it, fills it with classes (the
// simulated device does) and keeps it for as long as native calls may happen.
//
// Calls and references belong to the main thread. SendCallback may be called from any
// thread; the messages are delivered on the main thread in the player's Messages phase.
// Every failure is a NativeError in the caller, and is journaled.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime, or null when none is installed.
    static Runtime* Current();
    std::uint64_t Serial() const { return serial_; }

    // Class definition (the native side's job). A second class of the same name is refused
    // with std::invalid_argument.
    NativeClass& DefineClass(std::string name);

    // The JNI-like surface.
    const NativeClass& FindClass(std::string_view name);
    const NativeClass& GetObjectClass(Ref object) const;
    // A new reference to the value of a static object field (null when the field holds null).
    Ref GetStaticObjectField(const NativeClass& nativeClass, std::string_view field);
    MethodId GetMethodID(const NativeClass& nativeClass, std::string_view name, std::string_view signature);
    // The raw call: arguments must fit the method's signature.
    Result CallMethod(Ref object, MethodId method, std::span<const Arg> args);
    // A call by method name; the signature follows from the argument kinds (an object
    // argument stands for its own class) and the result type.
    Result Call(Ref object, std::string_view method, ResultType result, std::span<const Arg> args);
    Ref NewObject(const NativeClass& nativeClass, std::string_view signature, std::span<const Arg> args);
    Ref NewString(std::string_view text);
    // False (and an error line) for a reference that is null, unknown or already released.
    bool Release(Ref ref) noexcept;
    RefCounts Counts() const { return counts_; }

    // For method bodies: the object behind a reference (null for null or dead references).
    std::shared_ptr<NativeObject> Resolve(Ref ref) const;
    Ref NewRef(std::shared_ptr<NativeObject> object);

    // Makes calls of class.method fail with the message (times < 0: every call).
    void InjectFailure(std::string className, std::string method, std::string message, int times = -1);

    // Callback messages.
    void SendCallback(CallbackMessage message);
    std::size_t PendingCallbacks() const;
    // Delivers everything queued so far: first the tickers run (native code that answers on
    // time), then each message goes to the scene object of its target name (a root object
    // first, else a descendant). A message whose object or method does not exist is logged as
    // a warning and dropped.
    void DeliverCallbacks();

    // Delivery runs in the Messages phase of this player (the constructor attaches to the
    // current player when there is one).
    void AttachTo(Player& player);
    void Detach();

    using TickerId = std::uint64_t;
    TickerId AddTicker(std::function<void(const FrameClock&)> ticker);
    void RemoveTicker(TickerId id);

    Journal& GetJournal() { return *journal_; }

private:
    const std::shared_ptr<NativeObject>& Require(Ref ref, std::string_view what) const;
    void CheckArguments(std::string_view what, const Signature& signature, std::span<const Arg> args) const;
    void ThrowInjectedFailure(const std::string& className, const std::string& method);
    std::string DescriptorOfArgument(const Arg& arg) const;
    void DeliverOne(const CallbackMessage& message);

    std::uint64_t serial_;
    std::map<std::string, std::unique_ptr<NativeClass>, std::less<>> classes_;
    std::unordered_map<std::uint64_t, std::shared_ptr<NativeObject>> refs_;
    std::uint64_t nextRef_ = 1;
    RefCounts counts_;
    std::vector<Failure> failures_;

    mutable std::mutex queueMutex_;
    std::deque<CallbackMessage> queue_;

    std::vector<std::pair<TickerId, std::function<void(const FrameClock&)>>> tickers_;
    TickerId nextTicker_ = 1;
    HookSlot callbackHook_;

    std::unique_ptr<Journal> journal_;
};

}  // namespace engine::native
