/*
 * Checks the resource manager that loads images, sheets, text, bytes and sounds and keeps one
 * record for each key. The fixture writes files for the content folder and the built-in Resources
 * folder, and a helper sends a record through LoadAsset and pumps frames until one of its two
 * callbacks answers. The tests then follow a record's life: where the file is found, how requests
 * for one key are joined, how failures are remembered, and which objects are freed on release.
 * Engine handles are used to see whether an object is still alive, as they do not keep it so.
 */
#include "assets/ResManager.hpp"
#include "engine/core/SceneManager.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>

namespace hub::test {
namespace {

namespace fs = std::filesystem;
using Res = ResManager;
using AssetRef = ResManager::AssetRef;

// Turning the bytes round twice gives the original back, so the same step both writes the reversed
// form and undoes it.
std::string Reversed(std::string bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

class ResManagerTest : public NetworkFixture {
protected:
    ResManagerTest() {
        // "ui/hidden.png" and "ui/note.txt" exist just in their ".txt" form. The differing image
        // sizes tell which file was read.
        WriteTree(temp / "content", {{"ui/bg.png", GradientPng(4, 2)},
                                     {"ui/hidden.png.txt", Reversed(GradientPng(3, 3))},
                                     {"ui/note.txt.txt", "as stored"},
                                     {"ui/plain.txt", "hello"},
                                     {"ui/sheet.png", GradientPng(8, 6)},
                                     {"ui/sheet.xml", R"(<TextureAtlas><s name="a/b" x="0" y="0" width="2" height="2"/>)"
                                                      R"(<s name="c" x="2" y="1" width="6" height="4"/></TextureAtlas>)"},
                                     {"data.bin", std::string("\x01\x02\x03", 3)}});
        WriteTree(temp / "app" / "Resources", {{"ui/icon.png", GradientPng(5, 5)}, {"text/hello.txt", "built in"}});
    }
    ResManager& Manager() { return *ResManager::Instance(); }
    // Makes a new record on each call, so when two calls lead to the same pointer later on, the
    // manager has answered with its own.
    static AssetRef Record(std::string url, Res::AssetType type, Res::AssetPath path = Res::AssetPath::StreamingAssets) {
        return std::make_shared<Res::Asset>(std::move(url), type, path);
    }
    // Loads one record to its end; the record that answered, and whether it was a success.
    std::pair<AssetRef, bool> Load(const AssetRef& record) {
        // The callbacks write to these locals by reference, so the answer has to come before the
        // pump below gives up.
        AssetRef answer;
        bool ok = false, done = false;
        Manager().LoadAsset(
            record, [&](const AssetRef& r) { answer = r, ok = true, done = true; }, [&](const AssetRef& r) { answer = r, done = true; });
        // Ends on success or failure alike; callers look at the flag for which it was.
        EXPECT_TRUE(PumpUntil([&] { return done; }, 2000));
        return {answer, ok};
    }
};

TEST_F(ResManagerTest, AnImageLoadsOnceUnderItsKeyAndThePersistentCopyWins) {
    auto [bg, ok] = Load(Record("ui/bg.png", Res::AssetType::Texture2D));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(bg->texture);
    EXPECT_EQ(bg->texture->Name(), "bg.png");
    EXPECT_EQ(bg->texture->Width(), 4);
    // Textures are loaded as not readable unless the record says otherwise.
    EXPECT_FALSE(bg->texture->IsReadable());
    EXPECT_EQ(Manager().GetAsset("ui/bg.png"), bg);
    // The key is the name of the place followed by the URL, with nothing between them.
    EXPECT_EQ(Res::Key(*bg), "StreamingAssetsui/bg.png");
    EXPECT_TRUE(log.Contains("ResManager>>>>> Load Start :StreamingAssets->ui/bg.png"));
    EXPECT_TRUE(log.Contains("ResManager>>>>> Load Success :StreamingAssets->ui/bg.png"));

    // The same URL in both folders, 7 wide in the persistent one and 2 wide in the content folder,
    // so the width shows which was taken.
    WriteTree(temp / "data", {{"ui/new.png", GradientPng(7, 1)}});
    WriteTree(temp / "content", {{"ui/new.png", GradientPng(2, 2)}});
    auto [fresh, freshOk] = Load(Record("ui/new.png", Res::AssetType::Sprite));
    ASSERT_TRUE(freshOk);
    EXPECT_EQ(fresh->texture->Width(), 7);
    // The key is built from the place asked for, not from the folder in which the file was found.
    EXPECT_EQ(Res::Key(*fresh), "StreamingAssetsui/new.png");
    ASSERT_NE(fresh->sprite(), nullptr);
    EXPECT_EQ(fresh->sprite()->Extrude(), 1u);
    EXPECT_EQ(fresh->sprite()->GetRect().width, 7.0f);
}

TEST_F(ResManagerTest, TheReversedFormIsFoundSecondAndOnlyImagesAreTurnedBack) {
    auto [image, ok] = Load(Record("ui/hidden.png", Res::AssetType::Texture2D));
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->texture->Width(), 3);
    auto [note, noteOk] = Load(Record("ui/note.txt", Res::AssetType::Text));
    ASSERT_TRUE(noteOk);
    // The ".txt" form is used here as well, but text is taken as it stands, so reversing depends
    // on the asset type and not on the file name.
    EXPECT_EQ(note->text, "as stored");
    auto [bin, binOk] = Load(Record("data.bin", Res::AssetType::Bytes));
    ASSERT_TRUE(binOk);
    EXPECT_EQ(bin->bytes->size(), 3u);

    // Reversed first when asked: with both forms there, the ".txt" one wins.
    WriteTree(temp / "content", {{"ui/both.png", GradientPng(2, 2)}, {"ui/both.png.txt", Reversed(GradientPng(6, 6))}});
    Manager().priorityLoadEncrypted = true;
    auto [both, bothOk] = Load(Record("ui/both.png", Res::AssetType::Texture2D));
    ASSERT_TRUE(bothOk);
    EXPECT_EQ(both->texture->Width(), 6);
    Manager().priorityLoadEncrypted = false;

    std::vector<std::byte> bytes{std::byte{1}, std::byte{2}, std::byte{3}};
    // Reverses in place and returns its argument, not a copy.
    EXPECT_EQ(&Res::ReverseBytes(bytes), &bytes);
    EXPECT_EQ(bytes, (std::vector<std::byte>{std::byte{3}, std::byte{2}, std::byte{1}}));
    EXPECT_EQ(Manager().ReadFileBytes("file://" + (temp / "content" / "ui" / "plain.txt").string())->size(), 5u);
    EXPECT_FALSE(Manager().ReadFileBytes("file://" + (temp / "content" / "none").string()));
}

TEST_F(ResManagerTest, ASheetCutsItsImageIntoNamedSpritesFromTheBottom) {
    auto [sheet, ok] = Load(Record("ui/sheet.xml", Res::AssetType::Sprites));
    ASSERT_TRUE(ok);
    ASSERT_EQ(sheet->sprites.size(), 2u);
    // The slash in the sheet's name "a/b" becomes an underscore, so lookups have to use the
    // changed name.
    ASSERT_TRUE(sheet->sprites.contains("a_b"));
    const engine::Rect a = sheet->sprites["a_b"]->GetRect();
    // The XML counts y from the top and sprite rectangles from the bottom, so y = image height -
    // height - y: 6 - 2 - 0 = 4 here, and 6 - 4 - 1 = 1 for "c".
    EXPECT_EQ(a.y, 6.0f - 2.0f);  // y 0, height 2 in an image 6 high
    const engine::Rect c = sheet->sprites["c"]->GetRect();
    EXPECT_EQ(c.y, 6.0f - 4.0f - 1.0f);
    EXPECT_EQ(sheet->sprites["c"]->Name(), "c");
    EXPECT_EQ(sheet->texture->Width(), 8);

    // The image exists, but a sheet has to be asked for by its XML file; the image's own URL
    // fails.
    auto [noXml, noXmlOk] = Load(Record("ui/sheet.png", Res::AssetType::Sprites));
    EXPECT_FALSE(noXmlOk);
}

TEST_F(ResManagerTest, AFailedKeyFailsAtOnceUntilTheFailuresAreCleared) {
    auto record = Record("ui/missing.png", Res::AssetType::Texture2D);
    auto [answer, ok] = Load(record);
    EXPECT_FALSE(ok);
    EXPECT_EQ(answer, record);
    EXPECT_TRUE(Manager().IsFailed("StreamingAssetsui/missing.png"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "ResManager>>>>> Load error :StreamingAssets->ui/missing.png"));
    // The file is there from now on, so the next failure can come from nothing but the remembered
    // key.
    WriteTree(temp / "content", {{"ui/missing.png", GradientPng(2, 2)}});
    bool failedAtOnce = false;
    Manager().LoadAsset(record, {}, [&](const AssetRef&) { failedAtOnce = true; });
    // No frame is pumped between the call and this check: a known failure is answered inside
    // LoadAsset.
    EXPECT_TRUE(failedAtOnce);
    Manager().ClearFailedAssets();
    // Once the list is cleared, the same record loads, and success leaves its key out of the
    // failures.
    EXPECT_TRUE(Load(record).second);
    EXPECT_FALSE(Manager().IsFailed("StreamingAssetsui/missing.png"));
}

TEST_F(ResManagerTest, NoMoreThanTheLimitLoadAtOnceAndARequestUnderWayIsWaitedFor) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i) files.emplace_back("many/" + std::to_string(i) + ".png", GradientPng(2, 2));
    WriteTree(temp / "content", files);
    int loaded = 0, most = 0;
    for (int i = 0; i < 12; ++i) {
        // Twelve different keys are asked for at once, more than may load together, so the rest
        // have to wait their turn.
        Manager().LoadAsset(Record("many/" + std::to_string(i) + ".png", Res::AssetType::Texture2D), [&](const AssetRef&) { ++loaded; });
    }
    // A second request for a key under way waits for that load instead of reading again.
    AssetRef waited;
    Manager().LoadAsset(Record("many/0.png", Res::AssetType::Texture2D), [&](const AssetRef& r) { waited = r; });
    EXPECT_TRUE(PumpUntil([&] {
        // The highest count is sampled on each turn of the pump. It must be exactly 5: a lower
        // figure would mean that free places were not used.
        most = std::max(most, Manager().CurrentCount());
        return loaded == 12 && waited;
    }));
    EXPECT_EQ(most, 5);
    // The request that waited gets the record in the table, not the one it passed in.
    EXPECT_EQ(waited, Manager().GetAsset("many/0.png"));
    EXPECT_EQ(Manager().CurrentCount(), 0);
    EXPECT_EQ(log.Count("ResManager>>>>> Load Start :StreamingAssets->many/0.png"), 1u);
}

// The middle file does not exist. A failure moves the progress on like a success, so three records
// give 1/3, 2/3 and 1 and the group still ends.
TEST_F(ResManagerTest, AGroupOfMixedTypesReportsEachAnswerAndEndsOnce) {
    std::vector<AssetRef> group{Record("ui/bg.png", Res::AssetType::Texture2D), Record("ui/none.txt", Res::AssetType::Text),
                                Record("ui/plain.txt", Res::AssetType::Text)};
    std::vector<float> progress;
    int ends = 0;
    std::vector<AssetRef> final;
    Manager().LoadGroup(group, [&](std::vector<AssetRef>& all) { ++ends, final = all; },
                        [&](std::vector<AssetRef>&, float p) { progress.push_back(p); });
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    // Extra frames, so that a second end callback would be counted.
    Frames(5);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(progress[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);
    // The failed record stays in the group's list, while the table holds the two that loaded.
    ASSERT_EQ(final.size(), 3u);
    EXPECT_EQ(Manager().LoadedCount(), 2u);
}

TEST_F(ResManagerTest, AReadOnlyMismatchGetsTheLoadedRecordAndAnErrorLine) {
    auto [first, ok] = Load(Record("ui/bg.png", Res::AssetType::Texture2D));
    ASSERT_TRUE(ok);
    auto readable = Record("ui/bg.png", Res::AssetType::Texture2D);
    // The loaded image is read-only and this request wants a readable one. The manager does not
    // load it again: the caller gets the first record as it is, so an image wanted in both forms
    // cannot be had under one key.
    readable->textureReadonly = false;
    auto [second, secondOk] = Load(readable);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "已加载:ui/bg.png,但textureReadonly不一致!"));
}

TEST_F(ResManagerTest, ReleasesFreeWhatTheySayAndKeepTheRest) {
    auto [a, okA] = Load(Record("ui/bg.png", Res::AssetType::Sprite));
    auto cachedRecord = Record("ui/sheet.xml", Res::AssetType::Sprites);
    // This flag is what lets the sheet outlive DisposeAll(false) below.
    cachedRecord->cached = true;
    auto [sheet, okSheet] = Load(cachedRecord);
    auto [text, okText] = Load(Record("ui/plain.txt", Res::AssetType::Text));
    ASSERT_TRUE(okA && okSheet && okText);
    // Handles are copied out before the release because the records themselves are emptied by it.
    const engine::Handle<engine::Texture> image = a->texture;
    const engine::Handle<engine::Sprite> sprite = a->_sprite;
    const engine::Handle<engine::Sprite> cut = sheet->sprites["c"];

    Manager().DisposeAll(false);
    EXPECT_FALSE(image.IsAlive());
    EXPECT_FALSE(sprite.IsAlive());
    // The test still holds this record; its content is cleared all the same, so a kept AssetRef
    // does not protect the data.
    EXPECT_FALSE(text->text.has_value());
    EXPECT_TRUE(cut.IsAlive());
    EXPECT_EQ(Manager().GetAsset("ui/sheet.xml"), sheet);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Dispose Asset:ui/bg.png"));
    // True releases cached records too, which leaves the table empty.
    Manager().DisposeAll(true);
    EXPECT_FALSE(cut.IsAlive());
    EXPECT_EQ(Manager().LoadedCount(), 0u);

    // By image and by sprite; and a removal that keeps the objects.
    auto [b, okB] = Load(Record("ui/bg.png", Res::AssetType::Sprite));
    // The record is found from the sprite it owns, without its URL.
    Manager().DisposeAsset(b->_sprite.Get());
    EXPECT_EQ(Manager().GetAsset("ui/bg.png"), nullptr);
    auto [c, okC] = Load(Record("ui/hidden.png", Res::AssetType::Texture2D));
    const engine::Handle<engine::Texture> kept = c->texture;
    // Takes the record out of the table and leaves its texture alone. From here on DisposeAll no
    // longer reaches it, so whoever holds the record has to call Dispose.
    Manager().RemoveAssetDontDispose("ui/hidden.png");
    EXPECT_EQ(Manager().GetAsset("ui/hidden.png"), nullptr);
    EXPECT_TRUE(kept.IsAlive());
    c->Dispose();
    EXPECT_FALSE(kept.IsAlive());
}

TEST_F(ResManagerTest, ASceneLoadedInReplaceModeReleasesWhatIsNotCached) {
    // An empty scene is enough, since loading it is what sets off the release.
    player->Scenes().Register("next", [](engine::Scene&) {});
    auto [a, ok] = Load(Record("ui/bg.png", Res::AssetType::Texture2D));
    ASSERT_TRUE(ok);
    player->Scenes().LoadSceneNow("next", engine::LoadSceneMode::Single);
    EXPECT_EQ(Manager().GetAsset("ui/bg.png"), nullptr);
    // The test's shared pointer keeps the record but not the texture, which is freed with the
    // table entry.
    EXPECT_FALSE(a->texture.IsAlive());
}

TEST_F(ResManagerTest, BuiltInResourcesAndSoundsLoadAndMissingOnesFail) {
    // Built-in resources are named without an extension: "ui/icon" finds icon.png.
    auto [icon, ok] = Load(Record("ui/icon", Res::AssetType::Sprite, Res::AssetPath::Resources));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(icon->_sprite && icon->texture);
    auto [hello, helloOk] = Load(Record("text/hello", Res::AssetType::Text, Res::AssetPath::Resources));
    EXPECT_EQ(hello->text, "built in");
    EXPECT_FALSE(Load(Record("text/none", Res::AssetType::Text, Res::AssetPath::Resources)).second);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Load error :Resources->text/none"));

    WriteSound(temp / "content" / "sfx" / "hit.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.3});
    auto [hit, hitOk] = Load(Record("sfx/hit.ogg", Res::AssetType::AudioClip));
    ASSERT_TRUE(hitOk);
    ASSERT_TRUE(hit->audioClip);
    // A clip is named by its whole URL, unlike an image, which gets just the file name.
    EXPECT_EQ(hit->audioClip->Name(), "sfx/hit.ogg");
    EXPECT_TRUE(hit->audioClip->Streamed());
    const engine::Handle<engine::AudioClip> clip = hit->audioClip;
    Manager().DisposeAsset(hit);
    EXPECT_FALSE(clip.IsAlive());
}

TEST_F(ResManagerTest, TheCacheFolderIgnoresTheSearchPath) {
    Manager().searchPath = "skin/";
    // The file lies directly in the cache folder and not under "skin/", so the load works just
    // when the search path is left out.
    WriteTree(temp / "cache", {{"c.txt", "cached"}});
    auto [c, ok] = Load(Record("c.txt", Res::AssetType::Text, Res::AssetPath::TemporaryCache));
    ASSERT_TRUE(ok);
    EXPECT_EQ(c->text, "cached");
    EXPECT_EQ(Manager().GetPath(*c), Res::temporaryCachePath());
    auto streaming = Record("x.png", Res::AssetType::Texture2D);
    // For streaming assets the search path does go between the folder and the URL.
    EXPECT_EQ(Manager().GetPath(*streaming), Res::streamingAssetPath() + "skin/");
}

TEST_F(ResManagerTest, UncachedImagesFromTheFoldersEnterNoTable) {
    engine::Texture* image = nullptr;
    // The reversed ".txt" form is found on this way too, giving the image 3 wide.
    Manager().LoadTexture2DFromStreamingAsset("ui/hidden.png", [&](engine::Texture* t) { image = t; });
    ASSERT_TRUE(PumpUntil([&] { return image != nullptr; }));
    EXPECT_EQ(image->Width(), 3);
    EXPECT_FALSE(image->IsReadable());
    engine::Sprite* sprite = nullptr;
    Manager().LoadSpriteFromStreamingAsset("ui/bg.png", [&](engine::Sprite* s) { sprite = s; }, engine::Vector2(0, 1));
    ASSERT_TRUE(PumpUntil([&] { return sprite != nullptr; }));
    EXPECT_EQ(sprite->Pivot().y, 1.0f);
    // The sprite's texture stays readable here, while the texture loaded directly above does not.
    EXPECT_TRUE(sprite->GetTexture()->IsReadable());
    std::string failed;
    Manager().LoadTexture2DFromStreamingAsset("ui/none.png", {}, true, true, [&](const std::string& url) { failed = url; });
    ASSERT_TRUE(PumpUntil([&] { return !failed.empty(); }));
    // The failure callback gets the full path that was tried, not the short URL passed in.
    EXPECT_EQ(failed, Res::streamingAssetPath() + "ui/none.png");
    EXPECT_TRUE(log.Contains("ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + failed));
    // Neither image left a record, so a lookup by URL will not find them and the receiver has to
    // keep the pointer.
    EXPECT_EQ(Manager().LoadedCount(), 0u);
}

}  // namespace
}  // namespace hub::test
