/*
 * Runs a queue of file downloads on the frame loop. LoadGroup ties the callbacks of its assets to
 * one shared GroupState and queues them through LoadAsset; OnFrameStep takes the front asset and
 * gives it to a new Item on a child object. The Item's routine fetches into a ".part" file, saves
 * it to the target and calls the asset's callbacks, which update the group's count. Callbacks,
 * group and assets hold one another in a cycle, so whoever finishes or drops an asset has to clear
 * its callbacks.
 */
#include "distribution/DownloadSingleFiles.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

namespace hub {

namespace {

namespace fs = std::filesystem;

// A finished or dropped asset lets go of its callbacks: they hold the group, which holds the
// asset.
void ReleaseCallbacks(DownloadSingleFiles::Asset& asset) {
    asset.onComplete = nullptr;
    asset.onError = nullptr;
}

// What the log says of a failed download: where from, what the server answered, what broke.
std::string Failure(const SimpleDownload& download, std::string_view writeProblem) {
    std::string text = " from " + download.Url() + ": HTTP " + std::to_string(download.ResponseCode());
    if (const std::string error = download.Error(); !error.empty()) text += ", " + error;
    if (!writeProblem.empty()) text += ", " + std::string(writeProblem);
    return text;
}

}  // namespace

// The limit is brought into 1..10 here, once; a value assigned after creation is used as it
// stands.
void DownloadSingleFiles::OnManagerCreate() { maxLoadingCount = std::clamp(maxLoadingCount, 1, 10); }

void DownloadSingleFiles::LoadGroup(const Group& assets, std::function<void(const Group&)> onLoaded,
                                    std::function<void(const Group&)> onLoadFailed,
                                    std::function<void(const Group&, float)> onProgress) {
    struct GroupState {
        Group group;
        int count = 0;
        std::function<void(const Group&)> onLoaded;
        std::function<void(const Group&)> onLoadFailed;
        std::function<void(const Group&, float)> onProgress;
    };
    // The lambdas below share this state, which keeps the group and its callbacks alive after
    // LoadGroup returns. With an empty group no lambda is made, so none of the three callbacks is
    // called.
    auto state = std::make_shared<GroupState>();
    state->group = assets;
    state->count = static_cast<int>(assets.size());
    state->onLoaded = std::move(onLoaded);
    state->onLoadFailed = std::move(onLoadFailed);
    state->onProgress = std::move(onProgress);
    const float total = static_cast<float>(assets.size());

    for (const auto& asset : assets) {
        asset->onComplete = [state, total](Asset&) {
            --state->count;
            // In a group of 4 the first finished file brings count to 3 and reports 1 - 3/4 =
            // 0.25. Progress goes out before onLoaded, so a listener sees 1.0 first.
            if (state->onProgress) state->onProgress(state->group, 1.0f - static_cast<float>(state->count) / total);
            if (state->count == 0 && state->onLoaded) state->onLoaded(state->group);
        };
        asset->onError = [state] {
            --state->count;
            // A moved-from std::function has an unspecified value, so the member is set to null by
            // hand; a second failure then finds it empty and stays quiet. This happens before the
            // call, so it also holds if the callback causes another failure.
            if (auto failed = std::move(state->onLoadFailed)) {
                state->onLoadFailed = nullptr;
                failed(state->group);
            }
        };
        LoadAsset(asset);
    }
}

void DownloadSingleFiles::LoadAsset(AssetPtr asset) {
    if (asset) _allAssets.push_back(std::move(asset));
}

void DownloadSingleFiles::StopLoadAsset(const AssetPtr& asset) {
    auto running = std::find_if(_currItems.begin(), _currItems.end(), [&](const engine::Handle<Item>& item) {
        return item && item->CurrentAsset() == asset;
    });
    if (running != _currItems.end()) {
        // The pointer is taken first because erase invalidates the iterator. Destroying the object
        // may run StopDownload again through OnDestroyed, which does no harm: the first call left
        // no routine, downloader or asset behind.
        Item* item = running->Get();
        _currItems.erase(running);
        item->StopDownload();
        engine::DestroyImmediate(item->GetSceneObject());
    }
    // The whole queue is searched, so an asset queued more than once is dropped in every place.
    for (auto it = _allAssets.begin(); it != _allAssets.end();) {
        if (*it == asset) {
            ReleaseCallbacks(**it);
            it = _allAssets.erase(it);
        } else {
            ++it;
        }
    }
}

void DownloadSingleFiles::DisposeAll() {
    StopAllRoutines();
    for (auto& asset : _allAssets) ReleaseCallbacks(*asset);
    _allAssets.clear();
    // Running items are children of this object, so destroying the children ends them too. Their
    // handles stay in _currItems until OnFrameStep finds them empty.
    for (auto* child : GetTransform().Children()) engine::Destroy(child->GetSceneObject());
}

void DownloadSingleFiles::OnDestroyed() {
    for (auto& asset : _allAssets) ReleaseCallbacks(*asset);
    _allAssets.clear();
}

void DownloadSingleFiles::OnFrameStep() {
    for (auto it = _currItems.begin(); it != _currItems.end();) {
        Item* item = it->Get();
        // An item whose destruction is pending still counts towards maxLoadingCount; it is passed
        // over here and erased once its handle is empty.
        if (!item || item->IsDestroyPending() || item->GetSceneObject().IsDestroyPending()) {
            if (!item) {
                it = _currItems.erase(it);
                continue;
            }
            ++it;  // leaves the list once it is gone
            continue;
        }
        if (item->IsComplete()) {
            engine::DestroyImmediate(item->GetSceneObject());
            it = _currItems.erase(it);
            continue;
        }
        ++it;
    }
    // One start per call at most: with 3 free places and 5 queued assets, filling up takes three
    // frames.
    if (static_cast<int>(_currItems.size()) >= maxLoadingCount || _allAssets.empty()) return;
    AssetPtr next = std::move(_allAssets.front());
    _allAssets.pop_front();
    auto& object = engine::SceneObject::Create("Item");
    object.GetTransform().SetParent(&GetTransform(), false);
    auto& item = object.AddComponent<Item>();
    // Listed before the start, so StopLoadAsset can find the item as soon as it has its asset.
    _currItems.emplace_back(&item);
    item.StartDownload(std::move(next));
}

void DownloadSingleFiles::Item::StartDownload(AssetPtr asset) {
    _asset = std::move(asset);
    _isComplete = false;
    engine::Log::Info("DownloadSingleFiles>> start load:" + _asset->LocalFile());
    routine_ = StartRoutine(Download());
}

void DownloadSingleFiles::Item::StopDownload() {
    // The item can be destroyed when the Player is already gone; there is then nothing to stop the
    // routine on, and the rest is still released.
    if (routine_ != engine::kNoRoutine && engine::Player::Exists()) StopRoutine(routine_);
    routine_ = engine::kNoRoutine;
    if (_downloader) {
        _downloader->Dispose();
        _downloader.reset();
    }
    if (_asset) ReleaseCallbacks(*_asset);
    _asset.reset();
}

engine::Routine DownloadSingleFiles::Item::Download() {
    // The asset stays alive for the whole routine even if the item forgets it meanwhile.
    AssetPtr asset = _asset;
    // A callback may destroy this item (StopLoadAsset); nothing of it is touched after that.
    engine::Handle<Item> self(this);
    // A large file goes to disk as it arrives, next to its target, and is moved there at the end.
    _downloader = std::make_unique<SimpleDownload>(asset->WebUrl(), fs::path(asset->LocalFile() + ".part"));
    co_await engine::WaitFor(*_downloader);

    std::string writeProblem;
    // Writing a target that already exists replaces it: the bytes just fetched are the news.
    const bool saved = !_downloader->isError() && _downloader->SaveTo(fs::path(asset->LocalFile()), writeProblem);
    const std::string failure = saved ? std::string() : Failure(*_downloader, writeProblem);
    // The digest is set before onComplete runs, so the callback can already read it from the
    // asset.
    if (saved) asset->SetSavedMd5(_downloader->SavedMd5());
    _downloader->Dispose();
    if (!saved) {
        engine::Log::Error("DownloadSingleFiles>> error:" + asset->LocalFile() + failure);
        // The callback is copied out before the release, which would otherwise destroy the
        // function about to be called. Releasing first also breaks the cycle even if the callback
        // destroys this item.
        if (auto onError = asset->onError) {
            ReleaseCallbacks(*asset);
            onError();
        }
        co_return;
    }
    if (auto onComplete = asset->onComplete) {
        ReleaseCallbacks(*asset);
        onComplete(*asset);
    }
    engine::Log::Info("DownloadSingleFiles>> success:" + asset->LocalFile());
    // The handle is empty if onComplete destroyed the item. Otherwise the flag tells OnFrameStep
    // to destroy the item and free its place.
    if (self) _isComplete = true;
}

}  // namespace hub
