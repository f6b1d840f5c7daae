/*
 * Sends small textures through the PNG and render target helpers of Util and reads single pixels
 * back. A picture is saved under the persistent or the content folder, loaded by its relative name
 * and compared with the pixels it was made from. Failures are expected as a null result, an error
 * line or both.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "shell/Util.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using hub::Util;

class UtilTexturesTest : public hub::test::PlayerFixture {
protected:
    engine::LogCapture log;

    // Three wide and two high, stored row by row, so pixel (x, y) is entry y * 3 + x. The
    // half-transparent entry 4 is (1, 1) and the white entry 5 is (2, 1), the two that the tests
    // read back.
    static engine::Texture& Checker() {
        std::vector<engine::Color32> pixels{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                            {255, 255, 0, 255}, {0, 0, 0, 128}, {255, 255, 255, 255}};
        return engine::AssetStore::Create<engine::Texture>("checker", 3, 2, std::move(pixels));
    }
};

TEST_F(UtilTexturesTest, SavedTexturesLoadBackFromDataThenContent) {
    EXPECT_EQ(Util::LoadTexture2D("img/none.png", false), nullptr);
    const auto& folders = engine::Application::Folders();
    Util::SaveTexture2D(folders.persistentData + "/img/a.png", &Checker());
    Util::SaveTexture2D(folders.content + "/img/b.png", &Checker());
    Util::SaveTexture2D(folders.persistentData + "/img/none.png", nullptr);
    EXPECT_FALSE(std::filesystem::exists(folders.persistentData + "/img/none.png"));

    // Each picture exists in only one of the two folders, so loading b.png proves that the content
    // folder is searched as well.
    for (const char* name : {"img/a.png", "img/b.png"}) {
        engine::Texture* loaded = Util::LoadTexture2D(name, false);
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(loaded->Width(), 3);
        EXPECT_EQ(loaded->Height(), 2);
        EXPECT_EQ(loaded->GetPixel(2, 1).r, 255);  // rows stay bottom-up through the file
        EXPECT_EQ(loaded->GetPixel(1, 1).a, 128);
    }
    // The second argument gives up read access to the pixels, so saving this texture again must be
    // refused with an error.
    engine::Texture* readOnly = Util::LoadTexture2D("img/a.png", true);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(readOnly->IsReadable());
    Util::SaveTexture2D(folders.persistentData + "/img/c.png", readOnly);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is not readable"));

    std::ofstream(folders.persistentData + "/img/bad.png") << "not a picture";
    EXPECT_EQ(Util::LoadTexture2D("img/bad.png", false), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is no image"));
}

TEST_F(UtilTexturesTest, RenderTexturesCopyIntoTexturesAndFiles) {
    EXPECT_EQ(Util::RenderTextureToTexture2D(nullptr, engine::Rect(0, 0, 1, 1)), nullptr);
    auto& target = engine::RenderTexture::Create(8, 8);
    target.Fill(engine::Color32(10, 20, 30, 255));
    engine::Texture* copy = Util::RenderTextureToTexture2D(&target, engine::Rect(2, 2, 4, 3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 4);
    EXPECT_EQ(copy->Height(), 3);
    // (3, 2) is the far corner of the 4 by 3 copy, so the whole rectangle was filled.
    EXPECT_EQ(copy->GetPixel(3, 2).b, 30);
    EXPECT_EQ(engine::RenderTexture::Active(), nullptr) << "the active target is cleared again";

    const std::string path = engine::Application::Folders().persistentData + "/shots/rt.png";
    // The test makes no shots folder, so saving has to create it.
    Util::SaveRenderTexture(path, &target);
    engine::Texture* saved = Util::LoadTexture2D("shots/rt.png", false);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Width(), 8);
    EXPECT_EQ(saved->GetPixel(7, 7).g, 20);
}

TEST_F(UtilTexturesTest, EnableSwitchesRenderersToo) {
    auto& renderer = engine::SceneObject::Create("r").AddComponent<engine::MeshRenderer>();
    Util::Enable(&renderer, false);
    EXPECT_FALSE(renderer.Enabled());
    Util::Enable(&renderer, true);
    EXPECT_TRUE(renderer.Enabled());
    // The cast gives the null pointer a type, which selects the renderer form of Enable.
    Util::Enable(static_cast<engine::Renderer*>(nullptr), false);  // nothing to switch
}

}  // namespace
