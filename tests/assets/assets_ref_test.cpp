#include "assets/AssetsRef.hpp"
#include "assets/PathUtil.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/DecodedSounds.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TemplateFields.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

// A component carrying an AssetsRef, filled from templates through a structured field.
class RefHolder : public engine::Behaviour {
public:
    AssetsRef refs;
};

class AssetsRefTest : public PlayerFixture {
protected:
    AssetsRefTest() {
        engine::TypeRegistry::Register<RefHolder>("RefHolder");
        engine::TemplateFields::Register("RefHolder", "refs", [](engine::Component& component, const engine::TemplateValue& value,
                                                                  std::string& error) {
            return AssetsRef::FromTemplate(value, static_cast<RefHolder&>(component).refs, error);
        });
    }
    engine::SceneObject* Instantiate(const std::string& refs) {
        const std::string json = R"({"format":"kbnd-template","version":1,"root":{"name":"Holder","children":[{"name":"Child"}],)"
                                 R"("components":[{"type":"RefHolder","fields":{"refs":)" + refs + "}}]}}";
        WriteTree(temp / "src", {{"bg.png", GradientPng(2, 2)}, {"notes.txt", "n"}, {"tap.wav", TinyWav()},
                                 {"Holder.template.json", json},
                                 {"Other.template.json", R"({"format":"kbnd-template","version":1,"root":{"name":"Other"}})"}});
        PackCatalog catalog;
        auto* pack = engine::AssetPack::LoadFromMemory(BuildPack(temp / "src", "holder.kbnd", "mainapp", catalog), "holder");
        auto* prefab = pack ? pack->LoadAsset<engine::SceneTemplate>("Holder") : nullptr;
        return prefab ? prefab->Instantiate() : nullptr;
    }
};

TEST_F(AssetsRefTest, TemplateFillsTheListsKeepingTheirSlots) {
    auto* holder = Instantiate(R"({"textures":[{"asset":"bg"},null,{"asset":"bg"}],
        "sprites":[{"asset":"bg","type":"sprite"}], "textAssets":[{"asset":"notes"}],
        "gameObjects":[{"object":"Child"},{"asset":"Other"}], "values":["a","b"], "uobjects":[{"asset":"bg"}]})");
    ASSERT_NE(holder, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
    const AssetsRef& refs = holder->GetComponent<RefHolder>()->refs;
    ASSERT_EQ(refs.textures.size(), 3u);
    EXPECT_TRUE(refs.textures[0].IsAlive());
    EXPECT_FALSE(refs.textures[1].IsAlive()) << "an empty slot stays a slot";
    EXPECT_EQ(refs.textures[2].Get(), refs.textures[0].Get());
    ASSERT_EQ(refs.sprites.size(), 1u);
    // The sprite is a separate object, but it shares the texture found in the first list.
    EXPECT_EQ(refs.sprites[0]->GetTexture(), refs.textures[0].Get());
    EXPECT_EQ(refs.textAssets[0]->Text(), "n");
    ASSERT_EQ(refs.gameObjects.size(), 2u);
    // The name is resolved within the new instance, so the entry is its own child object.
    EXPECT_EQ(refs.gameObjects[0].Get(), &holder->GetTransform().Find("Child")->GetSceneObject());
    // An asset entry in the same list gives the template itself, not an instance of it.
    EXPECT_NE(dynamic_cast<engine::SceneTemplate*>(refs.gameObjects[1].Get()), nullptr);
    EXPECT_EQ(refs.values, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(refs.uobjects[0].Get(), refs.textures[0].Get());
    EXPECT_TRUE(refs.luaComps.empty());
}

// Scripts play clips, so a pack's sound (its encoded bytes) arrives as its decoded clip, once.
TEST_F(AssetsRefTest, APacksSoundArrivesAsItsClipDecodedOnce) {
    auto* holder = Instantiate(R"({"audioClips":[{"asset":"tap"},null,{"asset":"tap"}]})");
    ASSERT_NE(holder, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
    const AssetsRef& refs = holder->GetComponent<RefHolder>()->refs;
    ASSERT_EQ(refs.audioClips.size(), 3u);
    auto* clip = dynamic_cast<engine::AudioClip*>(refs.audioClips[0].Get());
    ASSERT_NE(clip, nullptr) << "not a clip";
    EXPECT_FALSE(clip->Samples().empty());
    EXPECT_EQ(clip->Name(), "tap");
    EXPECT_FALSE(refs.audioClips[1].IsAlive()) << "an empty slot stays a slot";
    EXPECT_EQ(refs.audioClips[2].Get(), clip) << "one clip for one sound";
    // The same clip a script gets from the sound's pack.
    auto* sound = engine::AssetPack::FindLoaded("mainapp", "holder.kbnd")->LoadAsset<engine::AudioAsset>("tap");
    ASSERT_NE(sound, nullptr);
    std::string problem;
    EXPECT_EQ(engine::DecodedSounds::ClipOf(*sound, problem), clip) << problem;
}

TEST_F(AssetsRefTest, EntriesOfTheWrongKindAreRefused) {
    // The first case fails because "bg" without a type means the texture, which does not fit a
    // list of sprites.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"sprites":[{"asset":"bg"}]})", "\"sprites[0]\" refers to an object of the wrong kind"},
        {R"({"values":[1]})", "\"values[0]\" is not a string"},
        {R"({"textures":{"asset":"bg"}})", "\"textures\" is not an array"},
        {R"({"pictures":[]})", "unknown member \"pictures\""},
        {R"(["bg"])", "a record of lists"},
    };
    for (const auto& [refs, error] : cases) {
        SCOPED_TRACE(refs);
        // Messages left from the previous case could otherwise satisfy the checks below.
        log.Clear();
        // A single bad entry makes the whole instantiation fail.
        EXPECT_EQ(Instantiate(refs), nullptr);
        EXPECT_TRUE(log.Contains("field \"refs\""));
        EXPECT_TRUE(log.Contains(error));
    }
}

TEST_F(AssetsRefTest, PathUtilPrefixesFollowTheApplicationFolders) {
    // This is a copy, so the change below takes effect only through SetFolders.
    auto folders = engine::Application::Folders();
    EXPECT_EQ(PathUtil::persistentDataPath(), "file://" + folders.persistentData + "/");
    EXPECT_EQ(PathUtil::temporaryCachePath(), "file://" + folders.temporaryCache + "/");
    EXPECT_EQ(PathUtil::streamingAssetPath(), "file://" + folders.content + "/");
    folders.androidPackage = (temp / "app.apk").string();
    engine::Application::SetFolders(folders);
    EXPECT_EQ(PathUtil::streamingAssetPath(), "jar:file://" + folders.androidPackage + "!/assets/");
    // The package path is still set here, so the platform alone must switch the prefix back.
    engine::Application::SetPlatform(engine::Platform::IOS);
    EXPECT_EQ(PathUtil::streamingAssetPath(), "file://" + folders.content + "/") << "package archives are Android's";
}

}  // namespace
}  // namespace hub::test
