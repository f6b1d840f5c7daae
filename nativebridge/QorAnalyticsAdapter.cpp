/*
 * Forwards analytics requests to the native analytics object by method name, fetching that object
 * anew for each call. Most methods only pack their arguments and go through one small helper.
 * Events with a free set of parameters take a longer path: the C++ map is first copied into a Java
 * HashMap, which is then passed as an object argument and released after the call.
 */
#include "nativebridge/QorAnalyticsAdapter.hpp"

#include "engine/native/NativeCalls.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/Signature.hpp"
#include "nativebridge/AndroidHelper.hpp"

namespace hub {

namespace {

using engine::native::Arg;
namespace nc = engine::native;

engine::native::Ref Obj() { return AndroidHelper::getAnalyticsManagerAndroidObject(); }

void Void(std::string_view method, std::initializer_list<Arg> args = {}) { nc::CallVoid(Obj(), method, args); }

}  // namespace

QorAnalyticsAdapter& QorAnalyticsAdapter::getInstance() {
    static QorAnalyticsAdapter instance;
    return instance;
}

void QorAnalyticsAdapter::setGameObjName(std::string_view name) { Void(kSetGameObjName, {Arg::Text(name)}); }
void QorAnalyticsAdapter::startSession(std::int32_t types) { Void(kStartSession, {Arg::Int(types)}); }
void QorAnalyticsAdapter::startAllSession() { Void(kStartAllSessions); }
void QorAnalyticsAdapter::endSession() { Void(kEndSession); }
// Both overloads send the same native method name; only the argument lists differ, two texts here
// against three texts and a long in the other.
void QorAnalyticsAdapter::sendEvent(std::string_view action, std::string_view label) {
    Void(kSendEvent, {Arg::Text(action), Arg::Text(label)});
}
void QorAnalyticsAdapter::sendEvent(std::string_view category, std::string_view action, std::string_view label,
                                    std::int64_t value) {
    Void(kSendEvent, {Arg::Text(category), Arg::Text(action), Arg::Text(label), Arg::Long(value)});
}
void QorAnalyticsAdapter::sendScreen(std::string_view screenName) { Void(kSendScreenEvent, {Arg::Text(screenName)}); }
void QorAnalyticsAdapter::sendSubAppName(std::string_view name) { Void(kSetSubAppName, {Arg::Text(name)}); }
void QorAnalyticsAdapter::setDebugMode(bool debug) { Void(kSetDebugMode, {Arg::Bool(debug)}); }
bool QorAnalyticsAdapter::getDebugMode() { return nc::CallBool(Obj(), kGetDebugMode); }
void QorAnalyticsAdapter::setUserProperty(std::string_view key, std::string_view value) {
    Void(kSetUserProperties, {Arg::Text(key), Arg::Text(value)});
}

engine::native::Ref QorAnalyticsAdapter::javaMapFromDic(const std::map<std::string, std::string>& data) {
    // Throws nothing away on failure: the map sits in a ScopedRef from the start, so an exception
    // in the loop below still releases it.
    auto& runtime = nc::RequireRuntime();
    const auto& mapClass = runtime.FindClass(nc::kHashMapClass);
    nc::ScopedRef map(runtime.NewObject(mapClass, "()V", {}));
    // Looked up once before the loop, since the method ID is the same for every entry.
    const auto put = runtime.GetMethodID(runtime.GetObjectClass(map.Get()), "put", kHashMapPutSignature);
    const auto& stringClass = runtime.FindClass(nc::kStringClass);
    // An empty input skips the loop and yields an empty HashMap, not a null reference. The keys of
    // a std::map are unique, so no entry overwrites an earlier one.
    for (const auto& [key, value] : data) {
        const Arg keyText[] = {Arg::Text(key)};
        const Arg valueText[] = {Arg::Text(value)};
        nc::ScopedRef keyString(runtime.NewObject(stringClass, "(Ljava/lang/String;)V", keyText));
        nc::ScopedRef valueString(runtime.NewObject(stringClass, "(Ljava/lang/String;)V", valueText));
        const Arg pair[] = {Arg::Object(keyString.Get()), Arg::Object(valueString.Get())};
        // The previous value that put returns is of no interest; its reference goes at once.
        nc::ScopedRef previous(runtime.CallMethod(map.Get(), put, pair).RefValue());
    }
    // Detach gives up ownership without releasing, so the reference outlives this scope and
    // becomes the caller's to release.
    return map.Detach();
}

void QorAnalyticsAdapter::sendEventByMap(std::string_view eventName, const std::map<std::string, std::string>& data) {
    // Takes over the detached reference and holds it until the native call has returned, then
    // releases it even when that call throws.
    nc::ScopedRef map(javaMapFromDic(data));
    Void(kSendEventByMap, {Arg::Text(eventName), Arg::Object(map.Get())});
}

}  // namespace hub
