/*
 * Loads built-in resources by path from a folder on disk and checks caching, path rules, unloading
 * and a change of root. The fixture writes a small Resources tree below the application folder,
 * including an atlas and a template that refers to an image by path. A path has no extension; the
 * requested type decides whether a file fits, and a second load gives the same object until it is
 * unloaded.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TextAsset.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using engine::BuiltinResources;

class BuiltinResourcesTest : public PlayerFixture {
protected:
    BuiltinResourcesTest() {
        // The Box template below names this component type, so it must be known before the
        // template is instantiated.
        RegisterProbeTypes();
        WriteTree(temp / "app" / "Resources",
                  {{"ui/icon.png", GradientPng(3, 5)},
                   {"ui/sheet.png", GradientPng(8, 4)},
                   {"ui/sheet.xml", R"(<TextureAtlas><s name="a/b" x="0" y="0" width="2" height="2"/><s name="c" x="2" y="0" width="6" height="4"/></TextureAtlas>)"},
                   {"text/hello.txt", "hi there"},
                   {"sfx/click.wav", TinyWav()},
                   {"prefabs/Box.template.json",
                    R"({"format":"kbnd-template","version":1,"root":{"name":"Box","components":[{"type":"TemplateProbe","fields":{"texture":{"asset":"ui/icon","type":"texture"}}}]}})"},
                   {"outside.txt", "not reachable with .."}});
    }
    // The root is static, so it is cleared after the base teardown; a folder set by one test would
    // otherwise carry into the next.
    void TearDown() override {
        PlayerFixture::TearDown();
        BuiltinResources::SetRoot({});
    }
};

TEST_F(BuiltinResourcesTest, LoadsByPathWithoutExtensionFromTheApplicationsResourcesFolder) {
    auto* icon = BuiltinResources::Load<engine::Texture>("ui/icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Name(), "icon");
    EXPECT_EQ(icon->Width(), 3);
    EXPECT_EQ(icon->Height(), 5);
    EXPECT_EQ(BuiltinResources::Load<engine::Texture>("ui/icon"), icon);
    EXPECT_EQ(BuiltinResources::Load<engine::TextAsset>("text/hello")->Text(), "hi there");
    EXPECT_EQ(BuiltinResources::Load<engine::AudioAsset>("sfx/click")->Format(), "wav");

    // The slash in "a/b" becomes an underscore. Atlas y counts from the top and Rect from the
    // bottom: image height 4 - y 0 - height 2 gives y 2.
    auto sheet = BuiltinResources::LoadAllSprites("ui/sheet");
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0]->Name(), "a_b");
    EXPECT_EQ(sheet[0]->GetRect(), engine::Rect(0, 2, 2, 2));
    // Without an atlas file the whole image is one sprite.
    auto single = BuiltinResources::LoadAllSprites("ui/icon");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->GetRect(), engine::Rect(0, 0, 3, 5));

    auto* box = BuiltinResources::Load<engine::SceneTemplate>("prefabs/Box");
    ASSERT_NE(box, nullptr);
    auto* instance = box->Instantiate();
    ASSERT_NE(instance, nullptr);
    // The template's reference resolves to the object already loaded, not to a second texture.
    EXPECT_EQ(instance->GetComponent<TemplateProbe>()->texture.Get(), icon);
}

TEST_F(BuiltinResourcesTest, MissingOrEscapingPathsFindNothing) {
    // "ui/../outside" would lead to outside.txt, which does exist in the folder, so the refusal
    // comes from the form of the path and not from a missing file. The same goes for
    // "./text/hello".
    for (const char* path : {"ui/missing", "", "/ui/icon", "ui/../outside", "./text/hello", "text\\hello"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(BuiltinResources::Load(path, engine::asset_types::Text), nullptr);
        EXPECT_EQ(BuiltinResources::Load(path, engine::asset_types::Texture), nullptr);
    }
    EXPECT_EQ(BuiltinResources::Load<engine::TextAsset>("ui/icon"), nullptr) << "an image is no text";
}

TEST_F(BuiltinResourcesTest, UnloadHandsTheObjectBackAndTheNextLoadReadsAgain) {
    auto* text = BuiltinResources::Load<engine::TextAsset>("text/hello");
    engine::Handle<engine::TextAsset> first(text);
    BuiltinResources::UnloadAsset(*text);
    EXPECT_FALSE(first.IsAlive());
    auto* again = BuiltinResources::Load<engine::TextAsset>("text/hello");
    ASSERT_NE(again, nullptr);
    // A new id shows that the file was read into a new object, so the old handle stays dead.
    EXPECT_NE(again->GetInstanceId(), first.Id());

    // Objects from elsewhere are not the store's to destroy.
    auto& foreign = engine::AssetStore::Create<engine::TextAsset>("foreign", AsBytes("x"));
    BuiltinResources::UnloadAsset(foreign);
    EXPECT_TRUE(engine::AssetStore::Contains(foreign.GetInstanceId()));
}

TEST_F(BuiltinResourcesTest, AnotherRootCanBeSet) {
    WriteTree(temp / "elsewhere", {{"note.txt", "moved"}});
    BuiltinResources::SetRoot(temp / "elsewhere");
    EXPECT_EQ(BuiltinResources::Load<engine::TextAsset>("note")->Text(), "moved");
    // The new root replaces the old one; there is no fallback to the application's folder.
    EXPECT_EQ(BuiltinResources::Load<engine::TextAsset>("text/hello"), nullptr);
}

}  // namespace
}  // namespace hub::test
