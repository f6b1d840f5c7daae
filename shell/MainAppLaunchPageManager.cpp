/*
 * Drives the first scene through a chain in which each stage starts the next from a completion
 * callback. The Launch routine reads the configuration and starts the game install; its completion
 * starts the sub-app install, and that one's leads on to the music pack, the loading page pack and
 * the launch page pack. Both installs report through the updater's single OnComplete slot, so each
 * stage puts its own handler there before starting its work. The creation time noted at the start
 * is handed to the launch page's controller at the end.
 */
#include "shell/MainAppLaunchPageManager.hpp"

#include "assets/AssetBundleManager.hpp"
#include "assets/PathUtil.hpp"
#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "shell/AppConst.hpp"
#include "shell/GlobalManager.hpp"
#include "shell/GlobalMessageManager.hpp"
#include "shell/LaunchMusic.hpp"
#include "shell/LoadingAni.hpp"
#include "shell/MainAppLaunchController.hpp"
#include "shell/Util.hpp"

#include <chrono>
#include <memory>

namespace hub {

void MainAppLaunchPageManager::RegisterType() {
    static const bool done = [] {
        engine::TypeRegistry::Register<MainAppLaunchPageManager, engine::Behaviour>(std::string(kClassName))
            .Field("loadingAni", &MainAppLaunchPageManager::loadingAni)
            .Field("_markInTime", &MainAppLaunchPageManager::_markInTime);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (MainAppLaunchPageManager::RegisterType(), true);
}  // namespace

void MainAppLaunchPageManager::OnCreate() {
    GlobalMessageManager::Instance();
    // Noted on creation, ahead of the configuration and the installs, so the launch page's budget
    // counts their time too.
    _markInTime = Util::GetTimeString();
}

void MainAppLaunchPageManager::OnStartStep() { StartRoutine(Launch()); }

engine::Routine MainAppLaunchPageManager::Launch() {
    {
        // Through a request, so that the packaged "jar:file://" form reads as well.
        engine::net::WebRequest request(PathUtil::streamingAssetPath() + "config.json");
        auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
        request.Send();
        // The request lives in the routine's frame across the wait, so the reference in the lambda
        // stays valid. The response body is read inside this block because the handler belongs to
        // the request.
        co_await engine::WaitUntil([&request] { return request.IsDone(); });
        // A failed read leaves the configuration as it was, and the launch goes on.
        if (request.Error().empty()) AppConst::SetConfig(body.Text());
    }
    AppUpdateAndDownloader& updater = *AppUpdateAndDownloader::Instance();
    const engine::Handle<MainAppLaunchPageManager> self(this);
    // Has to be in place before InitGame, or a completion raised during that call would be missed.
    updater.OnComplete = [self](const std::string& app) {
        if (auto* manager = self.Get()) manager->InitGameComplete(app);
    };
    updater.startTime = std::chrono::system_clock::now();
    updater.InitGame();
    // The listener captures nothing and works on the updater alone; its id is kept so that
    // OnDestroyed can remove it.
    resumeListener_ = GlobalManager::Instance()->onAppResume.Subscribe([] {
        AppUpdateAndDownloader::Instance()->startTime = std::chrono::system_clock::now();
    });
}

void MainAppLaunchPageManager::InitGameComplete(const std::string&) {
    AppUpdateAndDownloader& updater = *AppUpdateAndDownloader::Instance();
    const engine::Handle<MainAppLaunchPageManager> self(this);
    // Replaces the handler that led here, so the sub-apps' completion moves on to SubAppsComplete
    // instead of running this stage again.
    updater.OnComplete = [self](const std::string& what) {
        if (auto* manager = self.Get()) manager->SubAppsComplete(what);
    };
    updater.InitSubApp();
}

void MainAppLaunchPageManager::SubAppsComplete(const std::string& what) {
    engine::Log::Info("======Enter Game========" + what);
    // Empties the slot, so a later completion does not enter this stage again. The launch page's
    // controller puts its own handler there afterwards.
    AppUpdateAndDownloader::Instance()->OnComplete = {};
    const engine::Handle<MainAppLaunchPageManager> self(this);
    LoadThen(std::string(kCommonMusicPack), [self](engine::AssetPack* pack) {
        if (auto* manager = self.Get()) manager->MusicLoaded(pack);
    });
}

// Calls `then` with the pack on success and with null on failure, so each step in the chain needs
// only one continuation and has to accept null.
void MainAppLaunchPageManager::LoadThen(const std::string& url, const std::function<void(engine::AssetPack*)>& then) {
    // A pack that does not load does not hold the launch up: the next step sees no pack.
    AssetBundleManager::Instance()->LoadAsset(url, then, [then] { then(nullptr); });
}

void MainAppLaunchPageManager::MusicLoaded(engine::AssetPack* pack) {
    if (pack) PlayPackMusic(*pack, kCommonMusicClip);
    const engine::Handle<MainAppLaunchPageManager> self(this);
    // The two page packs load one after the other. The first result is ignored, so a loading page
    // pack that fails still lets the launch page pack be requested.
    LoadThen(std::string(kLoadingPagePack), [self](engine::AssetPack*) {
        if (!self) return;
        self.Get()->LoadThen(std::string(kLaunchPagePack), [self](engine::AssetPack* launchPack) {
            if (auto* manager = self.Get()) manager->LaunchPageLoaded(launchPack);
        });
    });
}

void MainAppLaunchPageManager::LaunchPageLoaded(engine::AssetPack* pack) {
    // Without the pack or its template the page stays without a controller.
    if (!pack) return;
    auto* page = pack->LoadAsset<engine::SceneTemplate>(kLaunchTemplate);
    if (!page) return;
    engine::SceneObject* instance = page->Instantiate();
    // The file data goes; the objects already made from it stay.
    pack->Unload(false);
    if (!instance) return;
    // The controller reads the mark in its start step to shorten its budget, so the mark has to be
    // set before that step runs.
    if (auto* controller = instance->GetComponent<MainAppLaunchController>()) controller->_markTime = _markInTime;
}

void MainAppLaunchPageManager::OnDestroyed() {
    // An id of 0 means the routine never got as far as subscribing. IsInited is asked first, so
    // that Instance() is called only while the manager exists.
    if (resumeListener_ != 0 && GlobalManager::IsInited()) GlobalManager::Instance()->onAppResume.Unsubscribe(resumeListener_);
    resumeListener_ = 0;
}

}  // namespace hub
