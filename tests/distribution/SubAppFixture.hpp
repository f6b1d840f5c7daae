#pragma once

#include "distribution/AppBackgroundDownload.hpp"
#include "tests/distribution/UpdateFixture.hpp"
#include "tools/hubpack/ReleaseBuilder.hpp"

#include <nlohmann/json.hpp>

#include <random>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace hub::test {

// A release built by hubpack at test time: a small hub and the sub-apps "game" (with a pack of
// `gameBytes` incompressible bytes, so its archive is about that big) and "puzzle", neither
// shipped; the loopback server serves its server tree.
class SubAppFixture : public UpdateFixture {
protected:
    explicit SubAppFixture(std::size_t gameBytes = 400 * 1024) {
        WriteSource(temp / "source", gameBytes);
        hub::ReleaseOptions options;
        options.source = temp / "source";
        options.out = temp / "release";
        hub::ReleaseBuilder::Build(options);
        server = std::make_unique<ContentServer>(temp / "release" / "server");
        UseDevice(ServerListFor({server->BaseUrl() + "/"}));
    }

    static void WriteSource(const std::filesystem::path& source, std::size_t gameBytes) {
        WriteFile(source / "content.json",
                  R"({"wrapVersion": 12, "resVersion": 1, "config": {}, "subapps": [{"id": "game"}, {"id": "puzzle"}]})");
        WriteFile(source / "lua/Comm/Main.lua", "function Main() end\n");
        WriteFile(source / "mainapp/comm/hello.txt", "hello");
        std::mt19937 random(7);
        std::string blob(gameBytes, '\0');
        for (auto& c : blob) c = static_cast<char>(random());
        WriteFile(source / "subapps/game/packs/game_main/blob.bytes", blob);
        WriteFile(source / "subapps/game/lua/Game/Main.lua", "return {}\n");
        WriteFile(source / "subapps/game/raw/levels.json", R"({"levels": [1, 2, 3]})");
        WriteFile(source / "subapps/puzzle/packs/puzzle_main/notes.txt", "notes");
        WriteFile(source / "subapps/puzzle/raw/pieces.json", "[1]");
    }

    std::filesystem::path Tree() const { return temp / "release/server/android/production/12"; }

    // Extractions run on worker threads in real time while frames go by on the virtual clock,
    // so the limit is one of real time.
    template <class Condition>
    bool RunUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            requests->WaitForActivity(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            player->Step(1.0 / 60.0);
        }
        return true;
    }

    // Starts an install and runs frames until it reports its end.
    void Install(const std::string& app) {
        events.clear();
        progress.clear();
        Controller().DownloadSonApp(app, 12);
        ASSERT_TRUE(RunUntil([&] { return !events.empty(); })) << "the install never ended";
        Frames(3);
    }

    // The analytics events sent so far, by name.
    std::vector<std::string> SentEvents() const {
        std::vector<std::string> names;
        for (const auto& call : device->GetJournal().Calls("sendEventByMap")) names.push_back(call["args"][0].get<std::string>());
        return names;
    }
    nlohmann::json LastEventParameters() const { return device->GetJournal().Calls("sendEventByMap").back()["args"][1]["value"]; }

    std::vector<RequestRecord> RequestsFor(std::string_view path) const {
        std::vector<RequestRecord> found;
        for (const auto& r : server->Requests()) {
            if (r.path == path) found.push_back(r);
        }
        return found;
    }
    static std::string Archive(const std::string& name) { return "/android/production/12/" + name; }

    // A sub-app's installed files are the server tree's, listed by its file list.
    void ExpectInstalled(const std::string& app) {
        EXPECT_TRUE(Controller().IsAppIsInstalled(app));
        EXPECT_EQ(ReadFile(Data() / (app + ".txt")), ReadFile(Tree() / (app + ".txt")));
        std::istringstream list(ReadFile(Tree() / (app + ".txt")));
        for (std::string line; std::getline(list, line);) {
            const std::string path = line.substr(0, line.find('|'));
            EXPECT_EQ(Util::md5(ReadFile(Data() / path)), Util::md5(ReadFile(Tree() / path))) << path;
        }
        for (const auto* suffix : {"lua.zip", ".zip", "raw.zip"}) EXPECT_FALSE(std::filesystem::exists(Data() / (app + suffix)));
    }
};

}  // namespace hub::test
