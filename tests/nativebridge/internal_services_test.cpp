/*
 * Exercises saving pictures, version checks, notch detection and error passing through the script
 * facades, against a simulated device whose storage lies in a temporary folder. A save goes from a
 * facade to a file named after the clock, then to the device's list of refreshed files, and ends
 * as a message to the scene object whose name was registered. The fixture fixes that clock, so
 * file names are known in advance. The callback target is shared between facades: the latest
 * registration wins.
 */
#include "engine/native/NativeError.hpp"
#include "engine/native/sim/SimInternalServices.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/NewsBlastScript.hpp"
#include "nativebridge/QorInternalAdapter.hpp"
#include "nativebridge/ShareControllerScript.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using hub::InternalSDKManagerScript;

class InternalServicesTest : public hub::test::BridgeFixture {
protected:
    InternalServicesTest() {
        // The fields spell 5 March 2024, 07:08:09 in local time: years count from 1900 and months
        // from 0, so 2 is March. With -1 for daylight saving, mktime works it out itself, and the
        // expected name 20240305070809 holds in any time zone.
        std::tm local{};
        local.tm_year = 2024 - 1900;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 7;
        local.tm_min = 8;
        local.tm_sec = 9;
        local.tm_isdst = -1;
        now = std::mktime(&local);
        // The clock reads the member at each call, so a test moves time by changing `now`.
        hub::QorInternalAdapter::getInstance().SetClock([this] { return now; });
    }
    fs::path Root() const { return temp / "cache" / "sdcard"; }
    // A missing folder counts as empty, so this also works before the first save. Directory order
    // is unspecified: compare whole lists only when at most one file is expected.
    std::vector<fs::path> FilesUnder(const fs::path& dir) const {
        std::vector<fs::path> files;
        if (fs::exists(dir)) {
            for (const auto& entry : fs::recursive_directory_iterator(dir)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        }
        return files;
    }

    std::time_t now = 0;
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 1, 2, 3};
};

TEST_F(InternalServicesTest, AlbumSavesAreNamedByLocalTimeToTheSecondAndReplaceWithinIt) {
    auto& recorder = Recorder("[PluginManager]");
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[PluginManager]");

    // The length 999 is far more than the 7 bytes given, yet the file must hold exactly the 7
    // bytes: the vector decides what is written, not the number.
    internal.saveToAlbum(png, 999, "Pics");
    const fs::path expected = Root() / "Pics" / "20240305070809.png";
    ASSERT_EQ(FilesUnder(Root()), std::vector<fs::path>{expected});
    EXPECT_EQ(hub::test::ReadFile(expected), std::string(png.begin(), png.end()));
    EXPECT_EQ(device->Internal().RefreshedFiles(), std::vector<std::string>{expected.string()});

    const std::vector<std::uint8_t> second{9, 9};
    // The clock has not moved, so the name is the same. The shorter content must replace the old
    // one completely, without leaving bytes 3 to 7 of the first picture behind.
    internal.saveToAlbum(second, 2, "Pics");
    EXPECT_EQ(FilesUnder(Root()), std::vector<fs::path>{expected});
    EXPECT_EQ(hub::test::ReadFile(expected), "\x09\x09");

    now += 1;
    internal.saveToAlbum(second, 2, "Pics");
    EXPECT_EQ(FilesUnder(Root()).size(), 2u);
    EXPECT_TRUE(fs::exists(Root() / "Pics" / "20240305070810.png"));

    using Received = std::vector<std::pair<std::string, std::string>>;
    // Three saves give three equal messages. No frame runs in this test, so each message arrives
    // during the save call itself.
    EXPECT_EQ(recorder.received, (Received(3, {"OnSaveImageSuccessed", "saved successfully"})));
}

TEST_F(InternalServicesTest, SavesWithoutBytesOrStorageOrOutsideTheRootFail) {
    auto& recorder = Recorder("[PluginManager]");
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[PluginManager]");

    internal.saveToAlbum({}, 0, "Pics");
    internal.saveToAlbum(png, 7, "../escape");
    internal.saveToAlbum(png, 7, "/tmp");
    // The search starts one level above the storage root, because "../escape" would land there,
    // beside the root folder.
    EXPECT_TRUE(FilesUnder(temp.Path() / "cache").empty());
    EXPECT_TRUE(device->Internal().RefreshedFiles().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "leaves the storage root"));

    // With no storage root even a valid picture and folder fail. Together with the empty data and
    // the two bad folders above, that makes the four messages expected below.
    Use(R"({"storage_root": null})");
    internal.saveToAlbum(png, 7, "Pics");

    using Received = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.received, (Received(4, {"OnSaveImageFailed", "saved failed"})));
}

TEST_F(InternalServicesTest, AStorageRootThatCannotHoldTheFolderIsAnOrdinaryFailure) {
    // A plain file stands where the storage root should be, so no folder can be created beneath
    // it. The facade must answer with an empty result and a failure message, not with an
    // exception.
    hub::test::WriteFile(temp / "blocker", "a file, not a folder");
    Use(R"({"storage_root": ")" + (temp / "blocker").string() + R"("})");
    hub::ShareControllerScript share;
    auto& recorder = Recorder("[Share]");
    share.SetGameObjectNameForShare("[Share]");
    EXPECT_EQ(share.SaveImage("Pics", png, 7), std::nullopt);
    EXPECT_EQ(recorder.received.at(0).first, "OnSaveImageFailed");

    // The empty profile brings back the default storage root. The registered name survives the
    // change of device, as the second message shows.
    Use("{}");
    const auto path = share.SaveImage("Shared", png, 7);
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::path(*path), Root() / "Shared" / "20240305070809.png");
    EXPECT_EQ(recorder.received.at(1).first, "OnSaveImageSuccessed");
}

TEST_F(InternalServicesTest, AWriteThatFailsOnlyWhenTheFileIsClosedIsAFailure) {
    // A full disk: the few bytes are buffered and the error shows at close.
    fs::create_directories(Root() / "Pics");
    // The link carries the exact name that the fixed clock will produce, so the save writes
    // through it into a device that reports a full disk. Checking only the write would miss the
    // error; the stream must be checked after closing.
    fs::create_symlink("/dev/full", Root() / "Pics" / "20240305070809.png");
    auto& recorder = Recorder("[PluginManager]");
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[PluginManager]");

    internal.saveToAlbum(png, 7, "Pics");
    // A failed file must not be announced to the device as a new picture.
    EXPECT_TRUE(device->Internal().RefreshedFiles().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "cannot write the album file"));
    using Received = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.received, (Received{{"OnSaveImageFailed", "saved failed"}}));
}

TEST_F(InternalServicesTest, ATargetInsideAnotherObjectHearsAboutTheSave) {
    auto& canvas = engine::SceneObject::Create("Canvas");
    auto& recorder = Recorder("[Share]");
    // The target is no longer a root object, so the lookup by name has to search below the top
    // level too.
    recorder.GetSceneObject().GetTransform().SetParent(&canvas.GetTransform());
    hub::ShareControllerScript share;
    share.SetGameObjectNameForShare("[Share]");
    ASSERT_TRUE(share.SaveImage("Pics", png, 7));
    using Received = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.received, (Received{{"OnSaveImageSuccessed", "saved successfully"}}));
}

TEST_F(InternalServicesTest, AnUnknownTargetOrNoTargetGetsNoMessage) {
    InternalSDKManagerScript internal;
    internal.saveToAlbum(png, 7, "Pics");  // no name registered
    internal.setGameObjectNameForInternal("[Nobody]");
    internal.saveToAlbum(png, 7, "Pics");
    // Both saves fall in the same second and share one file. The picture is stored whether or not
    // anyone can be told about it, and a missing listener leaves no "dropped" entry in the log.
    EXPECT_EQ(FilesUnder(Root()).size(), 1u);
    EXPECT_FALSE(log.Contains("dropped"));
}

TEST_F(InternalServicesTest, ANotchIsAScreenMoreThanTwiceAsLongAsItIsWide) {
    const struct {
        int width;
        int height;
        bool notch;
    } cases[] = {{2200, 1000, true}, {2000, 1000, false}, {1000, 2200, true}, {1000, 2000, false}, {0, 0, false}, {1280, 720, false}};
    engine::Application::SetPlatform(engine::Platform::Desktop);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        InternalSDKManagerScript::SetScreenSizeSource([&] { return std::pair{c.width, c.height}; });
        EXPECT_EQ(InternalSDKManagerScript().hasNotch(), c.notch);
    }
    // By default the answer follows the window size the host set.
    InternalSDKManagerScript::SetScreenSizeSource({});
    engine::Screen::SetSize(2200, 1000);
    EXPECT_TRUE(InternalSDKManagerScript().hasNotch());
    engine::Screen::SetSize(1280, 720);
    EXPECT_FALSE(InternalSDKManagerScript().hasNotch());

    // These sizes gave true on the desktop, so the false below comes from the platform alone.
    InternalSDKManagerScript::SetScreenSizeSource([] { return std::pair{2200, 1000}; });
    engine::Application::SetPlatform(engine::Platform::Android);
    EXPECT_FALSE(InternalSDKManagerScript().hasNotch());
}

TEST_F(InternalServicesTest, ANewRegistrationRedirectsTheLaterCallbacks) {
    auto& first = Recorder("[PluginManager]");
    auto& second = Recorder("[News]");
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[PluginManager]");
    internal.checkVersion();
    // The version answer arrives in a later frame, so the test waits for it before redirecting;
    // otherwise the first answer could go to the new target.
    FramesUntil([&] { return !first.received.empty(); }, 10);
    hub::NewsBlastScript().SetGameObjectNameForNB("[News]");
    internal.checkVersion();
    FramesUntil([&] { return !second.received.empty(); }, 10);

    // The first recorder still has one message, so the second answer was moved, not sent to both.
    EXPECT_EQ(first.received.size(), 1u);
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0], (std::pair<std::string, std::string>{"OnNeedUpgradeVersion", "false"}));
    EXPECT_EQ(internal.GameObjectName(), "[PluginManager]");  // the facade keeps its own name
}

TEST_F(InternalServicesTest, NativeFailuresReachTheCaller) {
    Use(R"({"failures": [{"class": "com.common.android.InternalInterfaceManager", "method": "refreshDCIM",
                          "message": "java.lang.SecurityException: no media access"}]})");
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[PluginManager]");
    // The configured failure sits in refreshDCIM, which a save calls after writing its file.
    // Unlike a storage problem, which becomes a failure message, a native exception passes through
    // the save to the caller.
    EXPECT_THROW(internal.saveToAlbum(png, 7, "Pics"), engine::native::NativeError);
    EXPECT_THROW(internal.refreshDCIM("/x"), engine::native::NativeError);
}

}  // namespace
