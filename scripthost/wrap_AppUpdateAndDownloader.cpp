/*
 * Exposes the app updater and downloader to Lua as a singleton: the table has no constructor, and
 * scripts reach the object through the static Instance property. Many members are bound directly;
 * others pass through small functions that convert the start time, move arguments on or offer a
 * setter alone. Callbacks reach the native object either as arguments, as in DownloadAFile, or as
 * fields such as OnProgress.
 */
#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

using Self = AppUpdateAndDownloader;
using Clock = std::chrono::system_clock;

Self* Instance() { return Self::Instance(); }
// Bound apart from Instance, so a script can ask this before it touches the object.
bool IsInited() { return Self::IsInited(); }

// The start time travels as seconds since the epoch.
double StartTime(const Self& self) {
    // A double keeps the fraction: a start 1.5 seconds after the epoch reads as 1.5, where a cast
    // to whole seconds would give 1.
    return std::chrono::duration<double>(self.startTime.time_since_epoch()).count();
}
void SetStartTime(Self& self, double seconds) {
    // The inner duration holds the script's seconds as a double; the cast then converts them to
    // the clock's own tick, dropping what is finer than one tick. A value read and written back
    // can therefore differ very slightly.
    self.startTime = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}
// Bound as a write-only property, so scripts can set the flag but not read it back under that
// name.
void AllowMultiThreadDownload(Self& self, bool allow) { self._allowMultiThreadDownload = allow; }

// Strings and callbacks are taken by value and moved on, which spares a second copy. There is no
// shorter form, so onFail and isZip have their place in every script call.
void DownloadAFile(Self& self, std::string app, std::string fileUrl, std::string localUrl,
                   std::function<void(float)> onProgress, std::function<void()> onComplete,
                   std::function<void()> onFail, bool isZip) {
    self.DownloadAFile(std::move(app), std::move(fileUrl), std::move(localUrl), std::move(onProgress),
                       std::move(onComplete), std::move(onFail), isZip);
}
void BGDDownloadSonApp(Self& self, const std::vector<std::string>& ids, const std::vector<std::string>& versions,
                       int downloadFileType, std::string fileExPathAB, std::string fileExPathRaw) {
    self.BGDDownloadSonApp(ids, versions, downloadFileType, std::move(fileExPathAB), std::move(fileExPathRaw));
}

constexpr Member kMembers[] = {
    Function<&IsInited>("IsInited"),
    Method<&Self::IsAppIsInstalled>("IsAppIsInstalled"),
    Method<&Self::InitGame>("InitGame"),
    Method<&Self::InitSubApp>("InitSubApp"),
    Method<&Self::UpdateGame>("UpdateGame"),
    Method<&Self::DownloadSonApp>("DownloadSonApp"),
    Method<&Self::CancelDownload>("CancelDownload"),
    Method<&Self::DeleteApp>("DeleteApp"),
    Method<&DownloadAFile>("DownloadAFile"),
    Method<&BGDDownloadSonApp>("BGDDownloadSonApp"),
    Method<&Self::BGDCancelDownload>("BGDCancelDownload"),
    Field<&Self::startUpdate>("startUpdate"),
    Field<&Self::OnProgress>("OnProgress"),
    Field<&Self::OnComplete>("OnComplete"),
    Field<&Self::OnFail>("OnFail"),
    Field<&Self::OnNoUpdate>("OnNoUpdate"),
    Field<&Self::OnCancelUpdate>("OnCancelUpdate"),
    Field<&Self::m_LoadTime>("m_LoadTime"),
    Property<&StartTime, &SetStartTime>("startTime"),
    Field<&Self::m_TimeOut>("m_TimeOut"),
    StaticProperty<&Instance>("Instance"),
    WriteOnlyProperty<&AllowMultiThreadDownload>("allowMultiThreadDownload"),
    End(),
};

}  // namespace

void OpenAppUpdateAndDownloader(LuaState& lua) {
    // Behaviour is named as the base class; OpenScriptSurface opens the engine bindings before
    // this runs.
    RegisterClass<Self, engine::Behaviour>(lua, "", "AppUpdateAndDownloader", kMembers);
}

}  // namespace hub
