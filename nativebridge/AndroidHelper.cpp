/*
 * Finds the native singletons in two ways. The five service getters go through Cached, each with
 * its own global slot, and return a plain Ref that the slot keeps. The remaining getters return a
 * ScopedRef from a new lookup on each call.
 */
#include "nativebridge/AndroidHelper.hpp"

#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeNames.hpp"
#include "engine/native/Runtime.hpp"

namespace hub {

namespace {

using engine::native::Ref;

// A handle stays valid while the runtime that made it is the current one; a new runtime
// (a restarted host, the next test) means a fresh lookup.
Ref Cached(Ref& cache, std::string_view className) {
    auto& runtime = engine::native::RequireRuntime();
    // The serial is tested as well as null because a handle from an earlier runtime is not null,
    // yet no longer valid.
    if (cache.IsNull() || cache.runtime != runtime.Serial()) {
        // Detach takes the handle out of the temporary scoped reference, so that the end of this
        // statement does not release it. A null result is not kept as an answer: the next call
        // looks again.
        cache = engine::native::GetStaticObject(className, engine::native::kInstanceField).Detach();
    }
    return cache;
}

Ref gInternal;
Ref gAds;
Ref gAnalytics;
Ref gPermission;
Ref gMoreGames;

}  // namespace

Ref AndroidHelper::getInternalAndroidObject() { return Cached(gInternal, kInternalClass); }
Ref AndroidHelper::getAdsManagerAndroidObject() { return Cached(gAds, kAdsManagerClass); }
Ref AndroidHelper::getAnalyticsManagerAndroidObject() { return Cached(gAnalytics, kAnalyticsManagerClass); }
Ref AndroidHelper::getPermissionManagerAndroidObject() { return Cached(gPermission, kPermissionManagerClass); }
Ref AndroidHelper::getMoregamesManagerAndroidObject() { return Cached(gMoreGames, kMoregamesManagerClass); }

engine::native::ScopedRef AndroidHelper::getObj() { return engine::native::CurrentActivity(); }

engine::native::ScopedRef AndroidHelper::getHostActivity() {
    return engine::native::GetStaticObject(engine::native::HostActivityClass(), engine::native::kHostActivityField);
}

engine::native::ScopedRef AndroidHelper::getSdkUtilityObject() {
    return engine::native::GetStaticObject(kSdkUtilityClass, engine::native::kInstanceField);
}

}  // namespace hub
