/*
 * Clears away the outgoing content and puts up the loading canvas once a short delay has passed.
 * The start step runs a routine that waits and then calls LoadPage, which stops running work,
 * releases the old content and asks for the music and page packs. When the page's pack arrives,
 * ShowCanvas instantiates the canvas and fades out its blocker, and the end of that fade activates
 * "Script". Release comes before the new loads, and callbacks hold Handles because their objects
 * may be gone by the time they run.
 */
#include "shell/MainAppLoadingPage.hpp"

#include "assets/AssetBundleManager.hpp"
#include "assets/AudioManager.hpp"
#include "assets/ResManager.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "messaging/SQLite.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/LaunchMusic.hpp"
#include "shell/MainAppLaunchPageManager.hpp"
#include "shell/Util.hpp"

#include <algorithm>

namespace hub {

void MainAppLoadingPage::RegisterType() {
    // The function-local static makes registration happen once, however often this is called
    // besides the start-up initializer below.
    static const bool done =
        (engine::TypeRegistry::Register<MainAppLoadingPage, engine::Behaviour>(std::string(kClassName)), true);
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (MainAppLoadingPage::RegisterType(), true);
}  // namespace

std::vector<std::string> MainAppLoadingPage::KeepList() {
    std::vector<std::string> keep{"mainapp/comm.kbnd", "mainapp/mainapp_comm.kbnd", "mainapp/mainapp_chinesefont.kbnd"};
    const auto next = SQLiteExtension::SQLite::Instance().GetValue("mainapp", "NextSceneName", std::string());
    if (next && *next == "PlayScene") {
        const std::string pagePack(MainAppLaunchPageManager::kLoadingPagePack);
        keep.push_back(pagePack);
        // A kept pack's templates refer to its dependencies' assets, so those stay too.
        if (AssetBundleManager::IsInited()) {
            for (const std::string& dependency : AssetBundleManager::Instance()->GetDependBundles(pagePack)) {
                // Skips names already listed, so a dependency such as "mainapp/comm.kbnd" does not
                // appear twice.
                if (std::find(keep.begin(), keep.end(), dependency) == keep.end()) keep.push_back(dependency);
            }
        }
    }
    return keep;
}

void MainAppLoadingPage::OnCreate() { GetSceneObject().SetName(std::string(kObjectName)); }

void MainAppLoadingPage::OnStartStep() { StartRoutine(LoadAfterDelay()); }

engine::Routine MainAppLoadingPage::LoadAfterDelay() {
    co_await engine::WaitSeconds(kLoadDelay);
    LoadPage();
}

void MainAppLoadingPage::LoadPage() {
    // This also stops the LoadAfterDelay routine that made the call; LoadPage is its last step, so
    // no work is lost.
    StopAllRoutines();
    engine::Tweens::KillAll(false);
    // Runs while the script runtime may still exist, because ClearMemory asks it for a Lua
    // collection and the next call closes it.
    Util::ClearMemory();
    ReleasePreviousContent();

    const engine::Handle<MainAppLoadingPage> self(this);
    AssetBundleManager& packs = *AssetBundleManager::Instance();
    packs.LoadAsset(std::string(kCommonMusicPack), [](engine::AssetPack* pack) {
        if (pack) PlayPackMusic(*pack, kCommonMusicClip);
    });
    packs.LoadAsset(std::string(MainAppLaunchPageManager::kLoadingPagePack), [self](engine::AssetPack* pack) {
        if (auto* page = self.Get()) page->ShowCanvas(pack);
    });
}

void MainAppLoadingPage::ReleasePreviousContent() {
    const std::string pagePack(MainAppLaunchPageManager::kLoadingPagePack);
    std::vector<std::string> keep = KeepList();
    if (AssetBundleManager::IsInited()) {
        AssetBundleManager& packs = *AssetBundleManager::Instance();
        // Only logs the dependencies; what survives DisposeAll is decided by the keep list alone.
        for (const std::string& dependency : packs.GetDependBundles(pagePack)) {
            engine::Log::Info("LoadingAssets Depend Assets :" + dependency);
        }
        packs.DisposeAll(keep);
    }
    if (ResManager::IsInited()) ResManager::Instance()->DisposeAll(false);
    if (LuaManager::IsInited()) {
        LuaManager* runtime = LuaManager::Instance();
        runtime->Close();
        engine::Destroy(runtime->GetSceneObject());
    }
    if (AudioManager::IsInited()) AudioManager::Instance()->StopAll(false);
}

void MainAppLoadingPage::ShowCanvas(engine::AssetPack* pack) {
    auto* canvasTemplate = pack ? pack->LoadAsset<engine::SceneTemplate>(kTemplate) : nullptr;
    engine::SceneObject* canvasObject = canvasTemplate ? canvasTemplate->Instantiate() : nullptr;
    if (!canvasObject) return;
    if (auto* canvas = canvasObject->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::Main();
    // The canvas has to outlive the scene it was made in, since its "Script" child starts the next
    // content.
    engine::KeepAcrossScenes(*canvasObject);
    canvasObject->SetName(std::string(kCanvasName));
    loading_ = canvasObject;
    engine::Transform* blockTransform = canvasObject->GetTransform().Find("Block");
    // The template must supply a "Block" child with an Image, because the hand-over to "Script"
    // hangs on that image's fade.
    auto* block = blockTransform ? blockTransform->GetSceneObject().GetComponent<engine::Image>() : nullptr;
    if (!block) return;
    block->GetSceneObject().SetActive(true);
    const engine::Handle<engine::Image> image(block);
    const engine::Handle<engine::SceneObject> loading = loading_;
    // The fade ends about 0.4 seconds from here: 0.1 of delay plus 0.3 of fading. A fully
    // transparent image would still catch input, hence raycastTarget. Unused assets are unloaded
    // before "Script" wakes and starts loading its own.
    engine::Tweens::Fade(*block, 0.0f, 0.3).SetDelay(0.1).OnComplete([image, loading] {
        if (auto* blocker = image.Get()) blocker->raycastTarget = false;
        engine::AssetStore::UnloadUnusedAssets();
        engine::SceneObject* object = loading.Get();
        engine::Transform* script = object ? object->GetTransform().Find("Script") : nullptr;
        if (script) script->GetSceneObject().SetActive(true);
    });
}

}  // namespace hub
