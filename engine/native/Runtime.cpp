/*
 * Carries calls from the program to native classes, and callback messages back to scene objects.
 * Objects are kept in refs_ under numbered references; a call resolves its target there, checks
 * class and arguments, runs the method body and turns a returned object into a new reference that
 * the caller must release. Callback messages can be queued from other threads and wait for
 * DeliverCallbacks, which the player's Messages phase runs. Completed calls, releases and
 * deliveries are recorded in the journal. Constructing a Runtime makes it the current one, which
 * ScopedRef needs in order to release.
 */
#include "engine/native/Runtime.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Value.hpp"
#include "engine/native/CoreClasses.hpp"
#include "engine/native/JavaHashMap.hpp"
#include "engine/native/JavaString.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/NativeError.hpp"
#include "engine/native/NativeObject.hpp"
#include "engine/native/SceneLookup.hpp"

#include <atomic>
#include <stdexcept>

namespace engine::native {

namespace {

Runtime* gCurrent = nullptr;
// Starts at 1, so the runtime value 0 of a default Ref matches no runtime.
std::atomic<std::uint64_t> gNextSerial{1};

std::uint64_t CurrentFrame() { return Player::Exists() ? Player::Current().Clock().frameCount : 0; }

nlohmann::json Entry(std::string_view kind) {
    return nlohmann::json{{"kind", kind}, {"frame", CurrentFrame()}};
}

// A null object becomes JSON null, which is also how a released reference shows up, since Resolve
// gives null for it. Strings and hash maps add their contents; other objects show just id and
// class.
nlohmann::json DescribeObject(const std::shared_ptr<NativeObject>& object, Ref ref) {
    if (!object) return nullptr;
    nlohmann::json described{{"ref", ref.id}, {"class", object->Class().Name()}};
    if (const auto* text = dynamic_cast<const JavaString*>(object.get())) {
        described["value"] = text->Text();
    } else if (const auto* map = dynamic_cast<const JavaHashMap*>(object.get())) {
        nlohmann::json entries = nlohmann::json::object();
        for (const auto& [key, value] : map->TextEntries()) entries[key] = value;
        described["value"] = std::move(entries);
    }
    return described;
}

// Runs before the arguments are checked, so it goes by each argument's own kind and uses Resolve,
// which does not throw on a dead reference. That way a rejected call still has its arguments in
// the journal.
nlohmann::json DescribeArgs(const Runtime& runtime, std::span<const Arg> args) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& arg : args) {
        switch (arg.Kind()) {
            case ArgKind::Text: {
                auto text = arg.NullableText();
                list.push_back(text ? nlohmann::json(*text) : nlohmann::json(nullptr));
                break;
            }
            case ArgKind::Int: list.push_back(arg.IntValue()); break;
            case ArgKind::Long: list.push_back(arg.LongValue()); break;
            case ArgKind::Bool: list.push_back(arg.BoolValue()); break;
            case ArgKind::Float: list.push_back(arg.FloatValue()); break;
            case ArgKind::Object: list.push_back(DescribeObject(runtime.Resolve(arg.ObjectValue()), arg.ObjectValue())); break;
        }
    }
    return list;
}

// An object result must already be in its reference form, because RefValue throws on the shared
// pointer form. CallMethod therefore converts first and describes afterwards.
nlohmann::json DescribeResult(const Runtime& runtime, const Result& result) {
    switch (result.Type()) {
        case ResultType::None: return nullptr;
        case ResultType::Bool: return result.BoolValue();
        case ResultType::Int: return result.IntValue();
        case ResultType::Float: return result.FloatValue();
        case ResultType::Text: return result.TextValue() ? nlohmann::json(*result.TextValue()) : nlohmann::json(nullptr);
        case ResultType::Object: return DescribeObject(runtime.Resolve(result.RefValue()), result.RefValue());
    }
    return nullptr;
}

// Compares what a body returned with the result descriptor of its signature. For objects the test
// covers the shape of the descriptor, not the class of the object, so a null object fits too. Text
// is also accepted where the signature promises the general object class.
bool ResultFits(const Result& result, const std::string& descriptor) {
    switch (result.Type()) {
        case ResultType::None: return descriptor == "V";
        case ResultType::Bool: return descriptor == "Z";
        case ResultType::Int: return descriptor == "I";
        case ResultType::Float: return descriptor == "F";
        case ResultType::Text: return descriptor == ClassDescriptor(kStringClass) || descriptor == ClassDescriptor(kObjectClass);
        case ResultType::Object: return descriptor.size() > 2 && descriptor.front() == 'L';
    }
    return false;
}

}  // namespace

// A reference can outlive its runtime. The serial check then skips the release, since the same id
// may belong to a different object in the runtime that is current now. The reference is cleared in
// either case, so a second Reset does nothing.
void ScopedRef::Reset() noexcept {
    if (ref_.IsNull()) return;
    if (Runtime* runtime = Runtime::Current(); runtime && runtime->Serial() == ref_.runtime) runtime->Release(ref_);
    ref_ = {};
}

// The check comes before gCurrent is set, so a refused second runtime leaves the first one
// installed. Core classes are defined after that, when Current() already returns this runtime.
Runtime::Runtime() : serial_(gNextSerial++), journal_(std::make_unique<Journal>()) {
    if (gCurrent) throw std::logic_error("a native runtime is already installed; destroy it first");
    gCurrent = this;
    DefineCoreClasses(*this);
    if (Player::Exists()) AttachTo(Player::Current());
}

// The hook goes first because its lambda holds this. The members are destroyed after this body,
// when gCurrent is already null, so a ScopedRef inside a dying native object does not call back
// into refs_ while it is being torn down.
Runtime::~Runtime() {
    Detach();
    if (gCurrent == this) gCurrent = nullptr;
}

Runtime* Runtime::Current() { return gCurrent; }

// The class lives behind a unique_ptr, so the returned reference stays valid while more classes
// are added. Methods and objects keep plain pointers to it.
NativeClass& Runtime::DefineClass(std::string name) {
    if (classes_.contains(name)) throw std::invalid_argument("native class " + name + " is defined twice");
    auto nativeClass = std::make_unique<NativeClass>(name);
    auto& ref = *nativeClass;
    classes_.emplace(std::move(name), std::move(nativeClass));
    return ref;
}

const NativeClass& Runtime::FindClass(std::string_view name) {
    auto entry = Entry("find_class");
    entry["class"] = name;
    auto it = classes_.find(name);
    if (it == classes_.end()) {
        std::string error = "java.lang.ClassNotFoundException: " + std::string(name);
        entry["error"] = error;
        journal_->Add(std::move(entry));
        throw NativeError(error);
    }
    journal_->Add(std::move(entry));
    return *it->second;
}

// Throwing lookup for references that must be alive. The serial is compared before the id is
// looked up, because ids start at 1 in each runtime and could collide. The returned reference
// points into refs_ and is valid until that entry is released, so copy it before running code that
// may release.
const std::shared_ptr<NativeObject>& Runtime::Require(Ref ref, std::string_view what) const {
    if (ref.IsNull()) {
        throw NativeError("java.lang.NullPointerException: " + std::string(what) + " on a null object reference");
    }
    auto it = ref.runtime == serial_ ? refs_.find(ref.id) : refs_.end();
    if (it == refs_.end()) {
        throw NativeError("invalid native reference " + std::to_string(ref.id) + " used for " + std::string(what) +
                          " (released, or from another runtime)");
    }
    return it->second;
}

const NativeClass& Runtime::GetObjectClass(Ref object) const { return Require(object, "GetObjectClass")->Class(); }

// Each successful read of a non-null field makes a new reference. Reading the same field twice
// gives two ids, and both have to be released.
Ref Runtime::GetStaticObjectField(const NativeClass& nativeClass, std::string_view field) {
    auto entry = Entry("static_field");
    entry["class"] = nativeClass.Name();
    entry["field"] = field;
    // An empty optional means no such field and is an error; an optional holding null is a valid
    // value and yields the null reference.
    auto value = nativeClass.StaticFieldValue(field);
    if (!value) {
        std::string error = "java.lang.NoSuchFieldError: no static field \"" + std::string(field) + "\" in class " +
                            nativeClass.Name();
        entry["error"] = error;
        journal_->Add(std::move(entry));
        throw NativeError(error);
    }
    Ref ref = *value ? NewRef(*value) : Ref{};
    entry["ref"] = ref.IsNull() ? nlohmann::json(nullptr) : nlohmann::json(ref.id);
    journal_->Add(std::move(entry));
    return ref;
}

// A successful lookup leaves no journal entry. On failure the message lists the signatures defined
// under the same name, which shows a wrong overload at once.
MethodId Runtime::GetMethodID(const NativeClass& nativeClass, std::string_view name, std::string_view signature) {
    if (const auto* method = nativeClass.FindMethod(name, signature)) return method;
    std::string error = "java.lang.NoSuchMethodError: no method " + nativeClass.Name() + "." + std::string(name) +
                        std::string(signature);
    auto known = nativeClass.SignaturesOf(name);
    if (!known.empty()) {
        error += " (defined:";
        for (const auto& text : known) error += " " + text;
        error += ")";
    }
    auto entry = Entry("method_lookup");
    entry["class"] = nativeClass.Name();
    entry["method"] = name;
    entry["signature"] = signature;
    entry["error"] = error;
    journal_->Add(std::move(entry));
    throw NativeError(error);
}

// A null reference has no class to ask, so it counts as the general object class. A released
// reference throws through Require.
std::string Runtime::DescriptorOfArgument(const Arg& arg) const {
    if (arg.Kind() != ArgKind::Object) return PrimitiveDescriptor(arg.Kind());
    if (arg.IsNull()) return ClassDescriptor(kObjectClass);
    return ClassDescriptor(Require(arg.ObjectValue(), "an argument")->Class().Name());
}

// Classes are compared by exact name, without regard to base classes. A null object fits any class
// parameter, and a parameter of the general object class takes any object or text. A parameter
// that names no class, such as an int, refuses even a null object.
void Runtime::CheckArguments(std::string_view what, const Signature& signature, std::span<const Arg> args) const {
    if (args.size() != signature.parameters.size()) {
        throw NativeError("java.lang.IllegalArgumentException: " + std::string(what) + " takes " +
                          std::to_string(signature.parameters.size()) + " arguments, got " + std::to_string(args.size()));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& parameter = signature.parameters[i];
        const auto& arg = args[i];
        bool fits = false;
        if (arg.Kind() == ArgKind::Object) {
            const std::string className = ClassNameOfDescriptor(parameter);
            fits = !className.empty() &&
                   (arg.IsNull() || className == kObjectClass || ClassNameOfDescriptor(DescriptorOfArgument(arg)) == className);
        } else {
            fits = PrimitiveDescriptor(arg.Kind()) == parameter ||
                   (arg.Kind() == ArgKind::Text && parameter == ClassDescriptor(kObjectClass));
        }
        if (!fits) {
            throw NativeError("java.lang.IllegalArgumentException: argument " + std::to_string(i + 1) + " of " +
                              std::string(what) + " must be " + parameter + ", got a " + std::string(ToString(arg.Kind())));
        }
    }
}

// The first entry that matches and has times left wins. With times = 2 the first two calls throw
// and the third goes on to later entries or to the real body. A negative count is not decremented,
// so it hides later entries for the same method.
void Runtime::ThrowInjectedFailure(const std::string& className, const std::string& method) {
    for (auto& failure : failures_) {
        if (failure.times == 0 || failure.className != className || failure.method != method) continue;
        if (failure.times > 0) --failure.times;
        throw NativeError(failure.message);
    }
}

// The entry is added once the outcome is known, so calls that the body makes through this runtime
// are journaled before the outer one.
Result Runtime::CallMethod(Ref object, MethodId method, std::span<const Arg> args) {
    if (!method) throw NativeError("java.lang.NoSuchMethodError: null method id");
    const std::string what = method->owner->Name() + "." + method->name;
    auto entry = Entry("call");
    entry["class"] = method->owner->Name();
    entry["method"] = method->name;
    entry["signature"] = method->signature.Text();
    try {
        entry["args"] = DescribeArgs(*this, args);
        const auto self = Require(object, "calling " + what);  // a copy: the body may release refs
        // Identity of the class object is required; a method id looked up on one class cannot be
        // used on an object of another.
        if (&self->Class() != method->owner) {
            throw NativeError("java.lang.IllegalArgumentException: " + what + " called on an object of class " +
                              self->Class().Name());
        }
        CheckArguments(what, method->signature, args);
        // Comes after the checks, so a malformed call reports its own error and does not use up an
        // injected failure.
        ThrowInjectedFailure(method->owner->Name(), method->name);
        Result result = method->body(*this, *self, args);
        if (!ResultFits(result, method->signature.result)) {
            throw NativeError("native method " + what + " returned a " + std::string(ToString(result.Type())) +
                              " for " + method->signature.result);
        }
        // The body's shared pointer becomes a counted reference here. This has to happen before
        // DescribeResult, and from here on the caller owns the reference.
        if (result.Type() == ResultType::Object) {
            const auto& returned = result.ObjectValue();
            result = Result::ObjectRef(returned ? NewRef(returned) : Ref{});
        }
        if (result.Type() != ResultType::None) entry["result"] = DescribeResult(*this, result);
        journal_->Add(std::move(entry));
        return result;
    } catch (const NativeError& e) {
        entry["error"] = e.what();
        journal_->Add(std::move(entry));
        throw;
    } catch (const std::exception& e) {
        // Other exceptions from a body are rewrapped, so callers can catch NativeError for them as
        // well.
        std::string error = std::string("java.lang.RuntimeException: ") + e.what();
        entry["error"] = error;
        journal_->Add(std::move(entry));
        throw NativeError(error);
    }
}

// Builds the signature from the arguments and looks for an exact match. One int argument with a
// None result searches for (I)V. This is stricter than CallMethod: a string argument does not find
// a method declared with a general object parameter, which GetMethodID followed by CallMethod
// would accept.
Result Runtime::Call(Ref object, std::string_view method, ResultType result, std::span<const Arg> args) {
    std::string signature;
    const NativeClass* nativeClass = nullptr;
    try {
        nativeClass = &GetObjectClass(object);
        Signature built;
        for (const auto& arg : args) built.parameters.push_back(DescriptorOfArgument(arg));
        built.result = ResultDescriptor(result);
        signature = built.Text();
    } catch (const NativeError& e) {
        // The target's class or the signature could not be worked out, so this entry carries
        // neither.
        auto entry = Entry("call");
        entry["method"] = method;
        entry["args"] = DescribeArgs(*this, args);
        entry["error"] = e.what();
        journal_->Add(std::move(entry));
        throw;
    }
    // CallMethod journals the call itself; adding an entry here too would record it twice.
    if (const auto* found = nativeClass->FindMethod(method, signature)) return CallMethod(object, found, args);
    std::string error = "java.lang.NoSuchMethodError: no method " + nativeClass->Name() + "." + std::string(method) + signature;
    auto known = nativeClass->SignaturesOf(method);
    if (!known.empty()) {
        error += " (defined:";
        for (const auto& text : known) error += " " + text;
        error += ")";
    }
    auto entry = Entry("call");
    entry["class"] = nativeClass->Name();
    entry["method"] = method;
    entry["signature"] = signature;
    entry["args"] = DescribeArgs(*this, args);
    entry["error"] = error;
    journal_->Add(std::move(entry));
    throw NativeError(error);
}

// Same order as CallMethod: describe, look up, check, injected failure, body. The object is held
// by refs_ on return, and the caller owns the reference.
Ref Runtime::NewObject(const NativeClass& nativeClass, std::string_view signature, std::span<const Arg> args) {
    auto entry = Entry("new");
    entry["class"] = nativeClass.Name();
    entry["signature"] = signature;
    try {
        entry["args"] = DescribeArgs(*this, args);
        const auto* constructor = nativeClass.FindConstructor(signature);
        if (!constructor) {
            throw NativeError("java.lang.NoSuchMethodError: no constructor " + nativeClass.Name() + ".<init>" +
                              std::string(signature));
        }
        CheckArguments(nativeClass.Name() + ".<init>", constructor->signature, args);
        // Constructors share the failure list under the method name "<init>".
        ThrowInjectedFailure(nativeClass.Name(), "<init>");
        auto object = constructor->body(*this, nativeClass, args);
        if (!object) throw NativeError("constructor of " + nativeClass.Name() + " made no object");
        Ref ref = NewRef(std::move(object));
        entry["ref"] = ref.id;
        journal_->Add(std::move(entry));
        return ref;
    } catch (const NativeError& e) {
        entry["error"] = e.what();
        journal_->Add(std::move(entry));
        throw;
    }
}

// Takes the ordinary route through FindClass and NewObject, so one string leaves two journal
// entries and can be hit by an injected constructor failure.
Ref Runtime::NewString(std::string_view text) {
    const Arg args[] = {Arg::Text(text)};
    return NewObject(FindClass(kStringClass), "(Ljava/lang/String;)V", args);
}

// Runs from ScopedRef's destructor, possibly while an error unwinds, so nothing may escape; a
// failure becomes false.
bool Runtime::Release(Ref ref) noexcept {
    try {
        auto it = ref.runtime == serial_ ? refs_.find(ref.id) : refs_.end();
        if (ref.IsNull() || it == refs_.end()) {
            Log::Error("NativeBridge>>release of an unknown native reference " + std::to_string(ref.id));
            return false;
        }
        auto entry = Entry("release");
        entry["ref"] = ref.id;
        // Read before the erase, which may destroy the object if this was its last owner.
        entry["class"] = it->second->Class().Name();
        refs_.erase(it);
        ++counts_.released;
        counts_.live = refs_.size();
        journal_->Add(std::move(entry));
        return true;
    } catch (...) {
        return false;
    }
}

// Quiet counterpart of Require. The returned pointer shares ownership, so the object stays alive
// even if the reference is released meanwhile.
std::shared_ptr<NativeObject> Runtime::Resolve(Ref ref) const {
    if (ref.IsNull() || ref.runtime != serial_) return nullptr;
    auto it = refs_.find(ref.id);
    return it == refs_.end() ? nullptr : it->second;
}

// Ids count up and are not reused, so a released id cannot come to mean another object. Two calls
// with one object give two independent references. Null is neither stored nor counted.
Ref Runtime::NewRef(std::shared_ptr<NativeObject> object) {
    if (!object) return {};
    Ref ref{nextRef_++, serial_};
    refs_.emplace(ref.id, std::move(object));
    ++counts_.created;
    counts_.live = refs_.size();
    return ref;
}

void Runtime::InjectFailure(std::string className, std::string method, std::string message, int times) {
    failures_.push_back(Failure{std::move(className), std::move(method), std::move(message), times});
}

// Just queues under the lock; the target is not looked up until delivery on the main thread.
void Runtime::SendCallback(CallbackMessage message) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(message));
}

std::size_t Runtime::PendingCallbacks() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void Runtime::DeliverCallbacks() {
    if (Player::Exists()) {
        // Iterates over a copy, because a ticker may add or remove tickers. One removed during the
        // pass still runs this time, and one added starts with the next pass.
        auto tickers = tickers_;
        for (auto& [id, ticker] : tickers) ticker(Player::Current().Clock());
    }
    std::deque<CallbackMessage> batch;
    {
        // Tickers ran first, so messages they sent are in this batch. The lock covers just the
        // swap: a receiver can call SendCallback without deadlock, and its message waits for the
        // next pass.
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
    }
    for (const auto& message : batch) DeliverOne(message);
}

void Runtime::DeliverOne(const CallbackMessage& message) {
    auto entry = Entry("callback");
    entry["target"] = message.target;
    entry["method"] = message.method;
    entry["payload"] = message.payload;
    const std::string what = "NativeBridge>>callback " + message.method + " for \"" + message.target + "\" dropped: ";
    SceneObject* target = FindNamedObject(message.target);
    if (!target) {
        entry["delivered"] = false;
        entry["reason"] = "no scene object";
        journal_->Add(std::move(entry));
        Log::Warning(what + "no scene object of that name");
        return;
    }
    int receivers = 1;  // a receiver that failed was still there
    // If SendMessage throws, the assignment does not happen and receivers keeps its 1, so the
    // entry counts as delivered. A count of 0 means the object exists but nothing took the
    // message.
    GuardedCall("NativeBridge>>callback " + message.method + " for \"" + message.target + "\"", [&] {
        receivers = target->SendMessage(message.method, Value(message.payload), SendMessageOptions::DontRequireReceiver);
    });
    entry["delivered"] = receivers > 0;
    if (receivers == 0) {
        entry["reason"] = "no receiver";
        Log::Warning(what + "no active component has that method");
    }
    journal_->Add(std::move(entry));
}

// The hook captures this, so it must be gone before the runtime is destroyed; the destructor sees
// to that through Detach.
void Runtime::AttachTo(Player& player) {
    callbackHook_ = player.AddHook(FramePhase::Messages, hook_order::kNativeCallbacks, [this] { DeliverCallbacks(); });
}

void Runtime::Detach() { callbackHook_.Reset(); }

// Tickers run in the order they were added. Ids are not reused, so removing an old id later cannot
// hit a newer ticker.
Runtime::TickerId Runtime::AddTicker(std::function<void(const FrameClock&)> ticker) {
    auto id = nextTicker_++;
    tickers_.emplace_back(id, std::move(ticker));
    return id;
}

void Runtime::RemoveTicker(TickerId id) {
    std::erase_if(tickers_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine::native
