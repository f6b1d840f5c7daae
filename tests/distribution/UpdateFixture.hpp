/*
 * Provides the surroundings an update test needs: a content tree on the loopback server, a
 * simulated device that hands out the server list, and a controller whose callbacks are recorded.
 * A test fills a ServerTree, names its servers through UseDevice and calls RunUpdate, then
 * compares events, progress and the files under Data(). AppConst and the server override are
 * global state, which is why the constructor sets the former and TearDown resets both.
 */
#pragma once

#include "distribution/AppUpdateAndDownloader.hpp"
#include "distribution/DownloadSingleFiles.hpp"
#include "engine/core/StoredSettings.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <map>
#include <string>

namespace hub::test {

// A content server tree for one platform, channel and version, written file by file, with the
// app's list ("path|md5") and probe target kept in step.
class ServerTree {
public:
    // Writes the probe target at once, so a server holding an empty tree still answers the probe.
    // The list itself first appears with Put or Remove.
    ServerTree(std::filesystem::path root, std::string app) : root_(std::move(root)), app_(std::move(app)) {
        WriteFile(root_ / (app_ + ".zip.txt"), "00000000000000000000000000000000|0");
    }
    void Put(const std::string& path, const std::string& content) {
        // The map is updated before WriteList, because the list is built from the map and not from
        // the folder.
        files_[path] = content;
        WriteFile(root_ / path, content);
        WriteList();
    }
    void Remove(const std::string& path) {
        files_.erase(path);
        std::filesystem::remove(root_ / path);
        WriteList();
    }
    // Serves other bytes than the list's hash says.
    void Corrupt(const std::string& path) { WriteFile(root_ / path, files_.at(path) + "!"); }
    const std::map<std::string, std::string>& Files() const { return files_; }
    // Hashes come from the remembered contents, so a file altered by Corrupt keeps the hash of its
    // good bytes. The map sorts by path, so the line order does not depend on the order of the Put
    // calls.
    std::string ListText() const {
        std::string text;
        for (const auto& [path, content] : files_) text += path + "|" + Util::md5(content) + "\n";
        return text;
    }

private:
    void WriteList() { WriteFile(root_ / (app_ + ".txt"), ListText()); }
    std::filesystem::path root_;
    std::string app_;
    std::map<std::string, std::string> files_;
};

// Update controller, loopback server and a simulated Android device in test mode off.
class UpdateFixture : public NetworkFixture {
protected:
    UpdateFixture() {
        AppConst::Reset();
        AppConst::UpdateMode = true;
        AppConst::DebugMode = false;
        // wrapVersion 12 and DebugMode false match the folder named by VersionRoot,
        // android/production/12.
        AppConst::SetConfig(R"({"wrapVersion": 12, "resVersion": 1})");
    }

    void TearDown() override {
        NetworkFixture::TearDown();
        device.reset();
        AppConst::Reset();
        AppUpdateAndDownloader::SetServerOverride({});
    }

    // The device answers with this server list ("" for none) and region.
    void UseDevice(std::string serverList, bool inChina = false) {
        engine::native::sim::DeviceProfile profile = engine::native::sim::DeviceProfile::Default();
        profile.serverList = std::move(serverList);
        profile.inChina = inChina;
        // The old device is destroyed before the new one is built; assigning directly would have
        // both alive for a moment.
        device.reset();
        device = std::make_unique<engine::native::sim::SimulatedDevice>(std::move(profile));
    }

    // The same entries go into "urls" and "test_urls", so the list works with DebugMode on or off.
    // Values are pasted in without JSON escaping, so they must not contain quotes or backslashes.
    std::string ServerListFor(std::initializer_list<std::string> urls, std::string slash = "/", std::string suffix = "") {
        std::string entries;
        for (const auto& url : urls) {
            if (!entries.empty()) entries += ",";
            entries += R"({"url":")" + url + R"(","slash":")" + slash + R"(","suffix":")" + suffix + R"("})";
        }
        return R"({"urls":[)" + entries + R"(],"test_urls":[)" + entries + "]}";
    }

    // Safe to call repeatedly, since the handlers are assigned and not added. OnCancelUpdate is
    // left alone, so a test's own handler for it survives further calls.
    AppUpdateAndDownloader& Controller() {
        auto& controller = *AppUpdateAndDownloader::Instance();
        controller.OnComplete = [this](const std::string& app) { events.push_back("complete:" + app); };
        controller.OnFail = [this](const std::string& app) { events.push_back("fail:" + app); };
        controller.OnNoUpdate = [this] { events.push_back("noupdate"); };
        controller.OnProgress = [this](float p) { progress.push_back(p); };
        return controller;
    }

    // Runs one update until it reports its end, then a few frames more.
    void RunUpdate(const std::string& app, int version = -1, int maxFrames = 20000) {
        // Cleared first, because the wait below ends at the first event and one left from an
        // earlier run would end it at once.
        events.clear();
        progress.clear();
        Controller().UpdateGame(app, version);
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, maxFrames)) << "the update never ended";
        // A failed mainapp update reports "fail" and then "complete"; these frames let the second
        // event arrive.
        Frames(3);
    }

    std::filesystem::path Data() const { return engine::Application::Folders().persistentData; }
    std::filesystem::path VersionRoot() const { return serverRoot / "android" / "production" / "12"; }
    // Counts only calls on the current device; UseDevice replaces the device together with its
    // journal.
    std::size_t CountCalls(std::string_view method) const { return device->GetJournal().Calls(method).size(); }

    std::unique_ptr<engine::native::sim::SimulatedDevice> device = [] {
        return std::make_unique<engine::native::sim::SimulatedDevice>();
    }();
    std::vector<std::string> events;
    std::vector<float> progress;
};

}  // namespace hub::test
