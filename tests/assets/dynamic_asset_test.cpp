/*
 * Checks the component that loads a picture by URL and puts it on a UI image, a sprite renderer or
 * a material. The fixture writes small PNG files of different sizes, so the width of what is shown
 * tells which file arrived. Setting a URL starts a load through the shared resource manager, and
 * the tests pump frames until the picture changes. They then look at the component's record, its
 * event and the manager's log to see that loads are shared, replaced and released as expected.
 */
#include "assets/DynamicAsset.hpp"
#include "assets/ResManager.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using Res = ResManager;

class DynamicAssetTest : public NetworkFixture {
protected:
    DynamicAssetTest() {
        // The widths 4, 6, 5 and 8 all differ on purpose. In the sheet, "left" is 2 wide and
        // "right" 6, so neither can be mistaken for the whole image of 8.
        WriteTree(temp / "content", {{"ui/a.png", GradientPng(4, 2)},
                                     {"ui/b.png", GradientPng(6, 3)},
                                     {"sub/c.png", GradientPng(5, 5)},
                                     {"ui/sheet.png", GradientPng(8, 6)},
                                     {"ui/sheet.xml", R"(<TextureAtlas><s name="left" x="0" y="0" width="2" height="2"/>)"
                                                      R"(<s name="right" x="2" y="1" width="6" height="4"/></TextureAtlas>)"}});
    }

    // A UI image with the component, as content puts them together.
    DynamicAsset& OnImage(std::string name = "Dynamic") {
        auto& object = engine::SceneObject::Create(std::move(name));
        // The image is added before DynamicAsset, so it is already on the object when that
        // component arrives.
        object.AddComponent<engine::Image>();
        return object.AddComponent<DynamicAsset>();
    }
    static engine::Image& ImageOf(DynamicAsset& d) { return *d.GetSceneObject().GetComponent<engine::Image>(); }
    // True as soon as a sprite other than the clear one is set. It does not say which picture
    // came, and it cannot wait for a second one, so callers check the width afterwards.
    bool Shows(DynamicAsset& d) { return PumpUntil([&] { return ImageOf(d).GetSprite() != DynamicAsset::transparentSprite(); }, 2000); }
    // The manager logs this line when a read begins, so the count tells a shared load from a
    // repeated one.
    int LoadStarts(std::string_view url) const {
        return static_cast<int>(log.Count("ResManager>>>>> Load Start :StreamingAssets->" + std::string(url)));
    }
};

TEST_F(DynamicAssetTest, AnImageShowsTheClearSpriteUntilItsUrlLoadsAndAgainWhenCleared) {
    auto& dynamic = OnImage();
    engine::Sprite* clear = DynamicAsset::transparentSprite();
    ASSERT_EQ(ImageOf(dynamic).GetSprite(), clear);
    EXPECT_EQ(clear->GetRect().width, 2.0f);
    EXPECT_EQ(clear->Pivot(), engine::Vector2(0, 0));
    EXPECT_EQ(clear->GetTexture()->GetPixel(1, 1).a, 0);

    int inited = 0;
    dynamic.onInited.Subscribe([&] { ++inited; });
    dynamic.SetUrl("ui/a.png");
    ASSERT_TRUE(Shows(dynamic));
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetTexture()->Width(), 4);
    EXPECT_EQ(inited, 1);
    ASSERT_TRUE(dynamic.asset());

    dynamic.SetUrl("");
    // Clearing works at once, with no frame in between.
    EXPECT_EQ(ImageOf(dynamic).GetSprite(), clear);
    EXPECT_TRUE(dynamic.asset()) << "a cleared component keeps its record";
}

TEST_F(DynamicAssetTest, AFrameOfASheetShowsAndAnotherFrameSwitchesWithoutLoadingAgain) {
    auto& dynamic = OnImage();
    // The name is set before the URL, so the sheet shows this frame as soon as it arrives.
    dynamic.SetFrameName("left");
    dynamic.SetUrl("ui/sheet.xml");
    ASSERT_TRUE(Shows(dynamic));
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetRect().width, 2.0f);
    dynamic.SetFrameName("right");
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetRect().width, 6.0f);
    // An unknown name leaves the frame shown before, 6 wide, in place.
    dynamic.SetFrameName("missing");
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetRect().width, 6.0f) << "a sheet shows no whole-image sprite";
    EXPECT_EQ(LoadStarts("ui/sheet.xml"), 1);
}

TEST_F(DynamicAssetTest, AUrlChangedDuringALoadShowsOnlyTheSecondImage) {
    auto& dynamic = OnImage();
    int inited = 0;
    dynamic.onInited.Subscribe([&] { ++inited; });
    dynamic.SetUrl("ui/a.png");
    // The first load is still under way here; its answer must neither be shown nor raise onInited.
    dynamic.SetUrl("ui/b.png");
    ASSERT_TRUE(Shows(dynamic));
    // Ten more frames give a late answer for the first URL time to arrive, which would change the
    // width or the count below.
    for (int i = 0; i < 10; ++i) player->Step(1.0 / 60.0);
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetTexture()->Width(), 6);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(dynamic.asset()->url, "ui/b.png");
}

TEST_F(DynamicAssetTest, TheSearchPathIsTakenOffTheUrl) {
    Res::Instance()->searchPath = "sub/";
    auto& dynamic = OnImage();
    dynamic.SetUrl("sub/c.png");
    // The prefix is cut because the resource manager puts its search path in front again when it
    // builds the file path; kept in both places, it would be doubled.
    EXPECT_EQ(dynamic.url(), "c.png");
    ASSERT_TRUE(Shows(dynamic));
    EXPECT_EQ(ImageOf(dynamic).GetSprite()->GetTexture()->Width(), 5);
}

TEST_F(DynamicAssetTest, InitLoadsEachUrlOnceAndShowsEveryComponent) {
    auto& first = OnImage("First");
    auto& second = OnImage("Second");
    auto& other = OnImage("Other");
    auto& none = OnImage("None");
    first.autoLoad = second.autoLoad = other.autoLoad = true;  // set before start: no load yet
    first.SetUrl("ui/a.png");
    second.SetUrl("ui/a.png");
    other.SetUrl("ui/b.png");
    // With autoLoad set this early, SetUrl just stores the URL, which leaves the loading to Init.
    EXPECT_EQ(LoadStarts("ui/a.png"), 0);

    std::vector<float> progress;
    bool inited = false;
    DynamicAsset::Init({&first, &second, &other, &none}, [&] { inited = true; }, [&](float p) { progress.push_back(p); });
    ASSERT_TRUE(PumpUntil([&] { return inited; }, 2000));
    // Progress counts different URLs, not components: two of the three share one, which gives
    // steps of 1/2 and 2/2. The component without a URL adds no step.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(LoadStarts("ui/a.png"), 1);
    for (auto* d : {&first, &second}) EXPECT_EQ(ImageOf(*d).GetSprite()->GetTexture()->Width(), 4);
    EXPECT_EQ(ImageOf(other).GetSprite()->GetTexture()->Width(), 6);
    EXPECT_EQ(ImageOf(none).GetSprite(), DynamicAsset::transparentSprite());

    // Nothing to load is done at once rather than never.
    bool emptyDone = false;
    DynamicAsset::Init({&none}, [&] { emptyDone = true; });
    // No frame is pumped before this check, so the callback has to run inside Init.
    EXPECT_TRUE(emptyDone);
}

TEST_F(DynamicAssetTest, DestructionDisposesTheRecordOnlyWhenAskedAndNotCached) {
    struct Row {
        bool autoDispose;
        bool cache;
        bool released;
    };
    // The flags autoDispose and cache, then whether the record and its texture must be gone.
    // Caching wins over disposal in the last row.
    const Row rows[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "autoDispose " << row.autoDispose << " cache " << row.cache);
        auto& dynamic = OnImage();
        dynamic.autoDisposeAsset = row.autoDispose;
        dynamic.cacheAsset = row.cache;
        dynamic.SetUrl("ui/a.png");
        ASSERT_TRUE(Shows(dynamic));
        EXPECT_EQ(dynamic.asset()->cached, row.cache);
        // The id is kept because it can still be looked up after the texture itself is gone.
        const engine::InstanceId texture = dynamic.asset()->texture.Id();
        player->Destroy(dynamic.GetSceneObject());
        // Destroy takes effect with the frame, so the release is checked after a step.
        player->Step(1.0 / 60.0);
        EXPECT_EQ(Res::Instance()->GetAsset("ui/a.png") == nullptr, row.released);
        EXPECT_EQ(!engine::AssetStore::Contains(texture), row.released);
        // Clears cached records too; otherwise the next row would find this one's record already
        // loaded.
        Res::Instance()->DisposeAll(true);
    }
}

TEST_F(DynamicAssetTest, AMaterialGetsTheImageAndItsPreviousTextureBackOnDisable) {
    auto& object = engine::SceneObject::Create("Board");
    auto& dynamic = object.AddComponent<DynamicAsset>();
    auto& material = engine::AssetStore::Create<engine::Material>("Board");
    auto& previous = engine::AssetStore::Create<engine::Texture>("Previous", 1, 1);
    dynamic.replaceMatTexture = true;
    dynamic.restoreOnDisable = true;
    dynamic.material = engine::Handle<engine::Material>(&material);
    // The texture to put back is handed over by the test, not read from the material, which has
    // none under "_Detail" until the load ends.
    dynamic.prevTex = engine::Handle<engine::Texture>(&previous);
    dynamic.nameId = "_Detail";
    dynamic.SetUrl("ui/b.png");
    ASSERT_TRUE(PumpUntil([&] { return material.GetTexture("_Detail") != nullptr; }, 2000));
    EXPECT_EQ(material.GetTexture("_Detail")->Width(), 6);
    dynamic.SetEnabled(false);
    EXPECT_EQ(material.GetTexture("_Detail"), &previous);
}

TEST_F(DynamicAssetTest, WithoutAUiImageASpriteRendererShowsTheImage) {
    auto& object = engine::SceneObject::Create("Sprite");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    auto& dynamic = object.AddComponent<DynamicAsset>();
    dynamic.SetUrl("ui/a.png");
    // The renderer has no sprite while the load runs. Were the clear sprite set here as on a UI
    // image, this wait would end too early and the width check would fail.
    ASSERT_TRUE(PumpUntil([&] { return renderer.GetSprite() != nullptr; }, 2000));
    EXPECT_EQ(renderer.GetSprite()->GetTexture()->Width(), 4);
    dynamic.RemoveSprite();
    EXPECT_EQ(renderer.GetSprite(), nullptr);
}

}  // namespace
}  // namespace hub::test
