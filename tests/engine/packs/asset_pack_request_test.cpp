/*
 * Loads asset packs through addresses and checks what the caller learns when the transfer or the
 * content fails. One built pack is reached through a file path, an archive entry and a test
 * server. Each test starts a request, pumps until it is done and then asks for the pack. Error()
 * tells of the transfer and PackError() of the content, so a file that arrives whole but holds no
 * pack leaves Error() empty.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AssetPackRequest.hpp"
#include "engine/packs/TextAsset.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using engine::AssetPack;
using engine::AssetPackRequest;

class AssetPackRequestTest : public NetworkFixture {
protected:
    AssetPackRequestTest() {
        WriteTree(temp / "src", {{"note.txt", "over the wire"}});
        PackCatalog catalog;
        bytes = BuildPack(temp / "src", "note.kbnd", "mainapp", catalog);
        WriteFile(temp / "content" / "note.kbnd", AsString(bytes));
        WriteFile(serverRoot / "note.kbnd", AsString(bytes));
        WriteFile(temp / "content" / "junk.kbnd", "this is not a pack");
    }
    // The request is finished by pumping, so its results are read after this. The fatal assertion
    // ends this helper alone, not the calling test.
    void Wait(AssetPackRequest& request) { ASSERT_TRUE(PumpUntil([&] { return request.IsDone(); })); }

    std::vector<std::byte> bytes;
};

TEST_F(AssetPackRequestTest, PacksLoadFromFileArchiveAndHttpAddresses) {
    ZipBuilder apk;
    apk.AddFile("assets/note.kbnd", bytes);
    apk.Write(temp / "package.apk");
    const std::string urls[] = {
        "file://" + (temp / "content" / "note.kbnd").string(),
        "jar:file://" + (temp / "package.apk").string() + "!/assets/note.kbnd",
        server->Url("/note.kbnd"),
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        AssetPackRequest request(url);
        Wait(request);
        EXPECT_EQ(request.Error(), "");
        AssetPack* pack = request.GetAssetPack();
        ASSERT_NE(pack, nullptr) << request.PackError();
        EXPECT_EQ(request.GetAssetPack(), pack) << "the data is read once";
        EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("note")->Text(), "over the wire");
        // Destroys the pack and its assets before the next address loads the same bytes.
        pack->Unload(true);
    }
}

TEST_F(AssetPackRequestTest, FailedTransfersReportAnErrorAndNoPack) {
    server->SetFault("/broken.kbnd", Fault{.status = 404});
    const std::string urls[] = {
        "file://" + (temp / "content" / "absent.kbnd").string(),
        server->Url("/broken.kbnd"),
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        AssetPackRequest request(url);
        Wait(request);
        EXPECT_NE(request.Error(), "");
        EXPECT_EQ(request.GetAssetPack(), nullptr);
    }
    // The connection closes after half of the pack's bytes, which counts as a failed transfer and
    // not as a short pack.
    server->SetFault("/note.kbnd", Fault{.closeAfter = bytes.size() / 2});
    AssetPackRequest truncated(server->Url("/note.kbnd"));
    Wait(truncated);
    EXPECT_NE(truncated.Error(), "");
    EXPECT_EQ(truncated.GetAssetPack(), nullptr);
}

TEST_F(AssetPackRequestTest, DataThatIsNoPackGivesNoPackAndAnErrorLine) {
    AssetPackRequest request("file://" + (temp / "content" / "junk.kbnd").string());
    Wait(request);
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.GetAssetPack(), nullptr);
    EXPECT_NE(request.PackError(), "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "holds no asset pack"));
}

TEST_F(AssetPackRequestTest, DisposedRequestDropsItsData) {
    const auto before = AssetPack::GetAllLoadedAssetPacks().size();
    // A running total shared by the tests, so the difference is compared and not the value.
    const auto started = AssetPackRequest::StartedCount();
    AssetPackRequest request("file://" + (temp / "content" / "note.kbnd").string());
    EXPECT_EQ(AssetPackRequest::StartedCount(), started + 1);
    Wait(request);
    // Comes before the first GetAssetPack(), which then has no data to build from and leaves the
    // pool at its size.
    request.Dispose();
    EXPECT_EQ(request.GetAssetPack(), nullptr);
    EXPECT_EQ(AssetPack::GetAllLoadedAssetPacks().size(), before);
}

}  // namespace
}  // namespace hub::test
