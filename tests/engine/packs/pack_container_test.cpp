/*
 * Builds asset packs in memory, opens them with AssetPack::LoadFromMemory and checks what comes
 * out. The fixture writes a small source tree and builds one good pack from it, which the tests
 * open through Load. From there they follow the assets through lookup by name and type, through
 * both forms of Unload and through the collection of unused assets. Other tests damage a pack,
 * feed in a table of data that must be refused with a stated reason, or read a manifest pack. The
 * last test needs no pack and checks the names of the asset types.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/packs/SpriteSheet.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <gtest/gtest.h>

#include <array>

namespace hub::test {
namespace {

using engine::AssetPack;
using engine::AssetStore;

// The constructor runs anew for each test, so a test can unload or damage its pack without
// affecting the others.
class PackContainerTest : public PlayerFixture {
protected:
    PackContainerTest() {
        // The explicit length 3 keeps the leading zero byte of data.bytes, which would otherwise
        // end the string at once. The pack.json at the end supplies the sprite settings for bg,
        // and the material refers to that same image by its bare name.
        WriteTree(temp / "src", {
            {"readme.txt", "hello pack"},
            {"data.bytes", std::string("\x00\x01\x02", 3)},
            {"ui/bg.png", GradientPng(4, 3)},
            {"atlas.png", GradientPng(8, 8)},
            {"atlas.xml", R"(<TextureAtlas><SubTexture name="btn/a" x="0" y="0" width="4" height="2"/>)"
                          R"(<!-- skipped --><SubTexture name="b" x="4" y="4" width="4" height="4"/></TextureAtlas>)"},
            {"Loop.wav", TinyWav()},
            {"Glow.mat.json", R"({"shader":"FX/Glow","colors":{"_Color":[1,0,0,1]},"floats":{"_Power":2},"textures":{"_MainTex":"bg"}})"},
            {"Quad.mesh.json", R"({"vertices":[0,0,0, 1,0,0, 1,1,0, 0,1,0],"uv":[0,0, 1,0, 1,1, 0,1],"triangles":[0,1,2, 0,2,3]})"},
            {"Main.lua", "return 42\n"},
            {"pack.json", R"({"sprites":{"bg":{"pivot":[0,1],"pixelsPerUnit":50,"border":[1,0,2,1]}}})"},
        });
        bytes = BuildPack(temp / "src", "kinds.kbnd", "mainapp", catalog);
    }
    // Gives null after recording a failure with the loader's reason. The pointer owns nothing and
    // dangles once the pack is unloaded, so tests that look at a pack afterwards take a Handle
    // first.
    AssetPack* Load() {
        std::string error;
        AssetPack* pack = AssetPack::LoadFromMemory(bytes, "kinds.kbnd", &error);
        EXPECT_NE(pack, nullptr) << error;
        return pack;
    }

    // Remembers the packs built so far, against which references of a further pack are checked.
    PackCatalog catalog;
    // The good pack; the table of bad packs also receives it as raw material.
    std::vector<std::byte> bytes;
};

TEST_F(PackContainerTest, EveryKindOfAssetLoadsByNameAndType) {
    AssetPack* pack = Load();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->PackName(), "kinds.kbnd");
    EXPECT_EQ(pack->Folder(), "mainapp");

    // Assets are found by file name without folder or extension: readme for readme.txt, bg for
    // ui/bg.png.
    EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("readme")->Text(), "hello pack");
    // Raw bytes come back as a TextAsset too and are told apart by Type. A size of 3 shows that
    // the zero byte did not cut the data short.
    auto* data = pack->LoadAsset<engine::TextAsset>("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Type(), engine::asset_types::Bytes);
    EXPECT_EQ(data->Bytes().size(), 3u);
    // A Lua script is the exception in naming: it keeps its extension and gains .bytes.
    EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("Main.lua.bytes")->Text(), "return 42\n");

    auto* texture = pack->LoadAsset<engine::Texture>("bg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 3);
    // Row 0 is the bottom row, as the fixture painted it.
    EXPECT_EQ(texture->GetPixel(1, 2), engine::Color32(10, 20, 200, 255));

    // The same name asked for as a Sprite gives a sprite over the texture just loaded, with pivot,
    // scale and border taken from pack.json.
    auto* sprite = pack->LoadAsset<engine::Sprite>("bg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->Pivot(), engine::Vector2(0.0f, 1.0f));
    EXPECT_EQ(sprite->PixelsPerUnit(), 50.0f);
    EXPECT_EQ(sprite->GetRect(), engine::Rect(0, 0, 4, 3));
    const auto border = sprite->Border();
    EXPECT_EQ((std::array{border.x, border.y, border.z, border.w}), (std::array{1.0f, 0.0f, 2.0f, 1.0f}));

    // The sprites come in the order of the XML, and the slash in btn/a has become an underscore.
    // The XML counts y from the top while rectangles count from the bottom.
    auto sprites = pack->LoadSprites("atlas");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->Name(), "btn_a");
    EXPECT_EQ(sprites[0]->GetRect(), engine::Rect(0, 6, 4, 2));  // y flipped: 8 - 2 - 0
    // Flipped in the same way: 8 - 4 - 4 = 0.
    EXPECT_EQ(sprites[1]->GetRect(), engine::Rect(4, 0, 4, 4));
    EXPECT_EQ(pack->LoadAsset<engine::Texture>("atlas"), sprites[0]->GetTexture());
    EXPECT_EQ(pack->LoadAsset<engine::SpriteSheet>("atlas")->Find("b"), sprites[1]);

    auto* sound = pack->LoadAsset<engine::AudioAsset>("Loop");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Format(), "wav");
    EXPECT_EQ(sound->Bytes().size(), TinyWav().size());

    auto* material = pack->LoadAsset<engine::Material>("Glow");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Shader(), "FX/Glow");
    EXPECT_EQ(material->GetColor("_Color"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(material->GetFloat("_Power"), 2.0f);
    // The material's reference resolves to the texture object already loaded, not to a second
    // copy.
    EXPECT_EQ(material->GetTexture("_MainTex"), texture);

    auto* mesh = pack->LoadAsset<engine::Mesh>("Quad");
    ASSERT_NE(mesh, nullptr);
    // Twelve coordinates make 4 vertices, and the six indices describe two triangles.
    EXPECT_EQ(mesh->Vertices().size(), 4u);
    EXPECT_EQ(mesh->Triangles().size(), 6u);

    // Asked again, the same objects; asked as the wrong type, nothing.
    EXPECT_EQ(pack->LoadAsset<engine::Texture>("bg"), texture);
    // The asset exists but is text, so the typed lookup gives null instead of an object of the
    // wrong class.
    EXPECT_EQ(pack->LoadAsset<engine::Texture>("readme"), nullptr);
    EXPECT_EQ(pack->LoadAsset("missing"), nullptr);
}

TEST_F(PackContainerTest, FullReleaseDestroysLoadedObjectsFileOnlyReleaseKeepsThem) {
    AssetPack* full = Load();
    // Handles can be asked whether their object still lives, which the raw pointers cannot after
    // Unload.
    engine::Handle<AssetPack> fullPack(full);
    engine::Handle<engine::Texture> fullTexture(full->LoadAsset<engine::Texture>("bg"));
    engine::Handle<engine::Sprite> sheetSprite(full->LoadSprites("atlas").front());
    // With true, the pack takes along everything loaded from it, the sprites of a sheet included.
    full->Unload(true);
    EXPECT_FALSE(fullPack.IsAlive());
    EXPECT_FALSE(fullTexture.IsAlive());
    EXPECT_FALSE(sheetSprite.IsAlive());

    // The same bytes can be opened again once the first pack is gone.
    AssetPack* kept = Load();
    engine::Handle<AssetPack> keptPack(kept);
    engine::Handle<engine::Texture> texture(kept->LoadAsset<engine::Texture>("bg"));
    engine::Handle<engine::Sprite> sprite(kept->LoadAsset<engine::Sprite>("bg"));
    engine::Handle<engine::TextAsset> text(kept->LoadAsset<engine::TextAsset>("readme"));
    // With false only the pack goes; what was loaded from it lives on without an owner.
    kept->Unload(false);
    EXPECT_FALSE(keptPack.IsAlive());
    ASSERT_TRUE(texture.IsAlive());
    EXPECT_TRUE(sprite.IsAlive());
    EXPECT_TRUE(text.IsAlive());
    EXPECT_EQ(texture->Width(), 4);

    // Orphans stay while a component field uses them.
    RegisterProbeTypes();
    auto& holder = engine::SceneObject::Create("holder");
    auto& probe = holder.AddComponent<TemplateProbe>();
    // This field is what counts as use. The sprite refers to the texture but not the other way
    // round, so the texture's use does not save the sprite.
    probe.texture = texture.Get();
    EXPECT_EQ(AssetStore::UnloadUnusedAssets(), 2u);  // the sprite and the text
    EXPECT_TRUE(texture.IsAlive());
    EXPECT_FALSE(sprite.IsAlive());
    EXPECT_FALSE(text.IsAlive());
    // With the field cleared nothing uses the texture, and the next sweep removes exactly that one
    // object.
    probe.texture = {};
    EXPECT_EQ(AssetStore::UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(texture.IsAlive());
}

// Use carries over from object to object: the component holds the sprite, and the sprite holds the
// texture. The local handles do not count as use, as the test before shows, so the texture
// survives through the sprite alone.
TEST_F(PackContainerTest, UnusedAssetsKeepWhatObjectsInUseNeed) {
    AssetPack* pack = Load();
    engine::Handle<engine::Sprite> sprite(pack->LoadAsset<engine::Sprite>("bg"));
    engine::Handle<engine::Texture> texture(pack->LoadAsset<engine::Texture>("bg"));
    pack->Unload(false);
    RegisterProbeTypes();
    auto& holder = engine::SceneObject::Create("holder");
    holder.AddComponent<TemplateProbe>().sprite = sprite.Get();
    AssetStore::UnloadUnusedAssets();
    EXPECT_TRUE(sprite.IsAlive());
    EXPECT_TRUE(texture.IsAlive()) << "the sprite in use needs its texture";
}

TEST_F(PackContainerTest, DamagedEntryFailsThatAssetOnly) {
    std::string big(20000, 'x');
    // 7919 leaves 15 when divided by 26, so the text steps through the alphabet 15 letters at a
    // time: a, p, e, t and so on, until all 26 have come up and the cycle repeats.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7919) % 26);
    WriteTree(temp / "big", {{"big.txt", big}, {"small.txt", "fine"}});
    auto damaged = BuildPack(temp / "big", "big.kbnd", "mainapp", catalog);
    // Flip bytes inside the data of "assets/big.txt", past its local header.
    const std::string raw = AsString(damaged);
    // The name has 14 characters, so an offset of 40 lies 26 bytes past its end. Twenty bytes are
    // changed there, and XOR with a nonzero value is sure to alter each of them.
    const auto at = raw.find("assets/big.txt");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 40; i < at + 60; ++i) damaged[i] ^= std::byte{0x5A};

    std::string error;
    // The pack still opens, because the damage shows only when the entry itself is read.
    AssetPack* pack = AssetPack::LoadFromMemory(damaged, "big.kbnd", &error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("big"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "asset \"big\""));
    EXPECT_TRUE(log.Contains("damaged"));
    // The neighbouring entry is untouched and must still load after the failure.
    EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("small")->Text(), "fine");
}

// One kind of unusable data. make receives the fixture's good pack and may ignore it; being a
// plain function pointer, it takes only lambdas without captures. error is a part of the expected
// message, not the whole.
struct BadPack {
    const char* name;
    std::vector<std::byte> (*make)(const std::vector<std::byte>& good);
    const char* error;
};

// An index with a single text asset, sound in itself; it turns bad through what a caller adds to
// it or leaves out of the archive. The asset is filled by position, so the values must follow the
// field order of the struct.
engine::PackIndex OneTextIndex() {
    engine::PackIndex index;
    index.name = "bad.kbnd";
    index.assets.push_back({"note", engine::asset_types::Text, "assets/note.txt", {}, {}, {0.5f, 0.5f}, 100.0f});
    return index;
}

// Makes a readable archive with freely written content, so an index can hold JSON that the pack
// builder would not produce.
std::vector<std::byte> Rezip(const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipBuilder zip;
    for (const auto& [name, content] : entries) zip.AddText(name, content);
    return zip.WriteToMemory();
}

// The rows go from data that is no archive, through archives without a usable index, to an index
// with a single bad value. Where a row tests a value, the rest of its index is kept well formed,
// so that the refusal comes from that value.
const BadPack kBadPacks[] = {
    {"empty", [](const std::vector<std::byte>&) { return std::vector<std::byte>{}; }, "no data"},
    {"truncated", [](const std::vector<std::byte>& good) { return std::vector<std::byte>(good.begin(), good.begin() + good.size() / 2); },
     "not a readable archive"},
    {"not a zip", [](const std::vector<std::byte>&) { return AsBytes("hello, I am no archive"); }, "not a readable archive"},
    {"no index", [](const std::vector<std::byte>&) { return Rezip({{"assets/note.txt", "x"}}); }, "no pack index"},
    {"index not JSON", [](const std::vector<std::byte>&) { return Rezip({{"index.json", "{"}, {"assets/note.txt", "x"}}); },
     "not a JSON object"},
    {"index from a newer build",
     [](const std::vector<std::byte>&) {
         // The other handwritten indexes that reach this check use version 1.
         return Rezip({{"index.json", R"({"format":"kbnd","version":2,"name":"n","assets":[]})"}});
     },
     "version 2"},
    {"index names a missing entry", [](const std::vector<std::byte>&) { return RawPack(OneTextIndex(), {}); }, "lacks"},
    {"index names an asset twice",
     [](const std::vector<std::byte>&) {
         auto index = OneTextIndex();
         // The file is present in the archive, so the repeated name is the only fault.
         index.assets.push_back(index.assets.front());
         return RawPack(index, {{"assets/note.txt", "x"}});
     },
     "twice"},
    {"unknown asset type",
     [](const std::vector<std::byte>&) {
         // The entry f exists, which rules out a refusal for a missing file.
         return Rezip({{"index.json", R"({"format":"kbnd","version":1,"name":"n","assets":[{"name":"a","type":"sound","file":"f"}]})"},
                       {"f", "x"}});
     },
     "unknown type \"sound\""},
    {"format of another JSON type",
     [](const std::vector<std::byte>&) { return Rezip({{"index.json", R"({"format":1,"version":1,"name":"n","assets":[]})"}}); },
     "\"format\" is not \"kbnd\""},
    {"name of another JSON type",
     [](const std::vector<std::byte>&) { return Rezip({{"index.json", R"({"format":"kbnd","version":1,"name":[],"assets":[]})"}}); },
     "\"name\" is not a string"},
    {"version beyond 32 bits",
     [](const std::vector<std::byte>&) {
         // 4294967297 is 2 to the power of 32, plus 1. Cut down to 32 bits it would become 1 and
         // pass as a supported version.
         return Rezip({{"index.json", R"({"format":"kbnd","version":4294967297,"name":"n","assets":[]})"}});
     },
     "version 4294967297"},
    {"pixels per unit beyond a float",
     [](const std::vector<std::byte>&) {
         // 1e39 is a valid double but exceeds the largest float, about 3.4e38.
         return Rezip({{"index.json",
                        R"({"format":"kbnd","version":1,"name":"n","assets":[{"name":"a","type":"texture","file":"f","pixelsPerUnit":1e39}]})"},
                       {"f", "x"}});
     },
     "\"pixelsPerUnit\" is not a positive number in the range of a float"},
    {"border of three sides",
     [](const std::vector<std::byte>&) {
         return Rezip({{"index.json",
                        R"({"format":"kbnd","version":1,"name":"n","assets":[{"name":"a","type":"texture","file":"f","border":[1,2,3]}]})"},
                       {"f", "x"}});
     },
     "\"border\" is not four numbers of at least 0"},
    {"negative border",
     [](const std::vector<std::byte>&) {
         // Four numbers this time, so the count is right and only the sign of the third is wrong.
         return Rezip({{"index.json",
                        R"({"format":"kbnd","version":1,"name":"n","assets":[{"name":"a","type":"texture","file":"f","border":[0,0,-2,0]}]})"},
                       {"f", "x"}});
     },
     "\"border\" is not four numbers of at least 0"},
    {"pivot beyond a float",
     [](const std::vector<std::byte>&) {
         // The negative sign is not the point here: the value fits a double but no float.
         return Rezip({{"index.json",
                        R"({"format":"kbnd","version":1,"name":"n","assets":[{"name":"a","type":"texture","file":"f","pivot":[0,-1e300]}]})"},
                       {"f", "x"}});
     },
     "\"pivot\" is not two numbers"},
    {"nested too deep",
     [](const std::vector<std::byte>&) {
         // All brackets are closed, so the text is valid JSON and depth alone must cause the
         // refusal. A parser that recurses for each level could exhaust the stack on 50000 of
         // them.
         return Rezip({{"index.json", R"({"format":"kbnd","version":1,"name":"n","assets":[],"extra":)" +
                                          std::string(50000, '[') + std::string(50000, ']') + "}"}});
     },
     "nested deeper than 256 levels"},
};

TEST_F(PackContainerTest, DataThatHoldsNoPackIsRefusedWithTheReason) {
    for (const auto& bad : kBadPacks) {
        SCOPED_TRACE(bad.name);
        std::string error;
        // A refused pack must leave no trace in the list of loaded packs, so the count is compared
        // before and after each row.
        const auto before = AssetPack::GetAllLoadedAssetPacks().size();
        EXPECT_EQ(AssetPack::LoadFromMemory(bad.make(bytes), bad.name, &error), nullptr);
        EXPECT_NE(error.find(bad.error), std::string::npos) << error;
        EXPECT_EQ(AssetPack::GetAllLoadedAssetPacks().size(), before);
    }
}

TEST_F(PackContainerTest, ManifestPackListsDependenciesInOrder) {
    // The dependencies c and b are deliberately out of alphabetical order, so a sorted result
    // would fail the comparison below.
    auto manifestBytes = BuildManifestPack("mainapp", {{"a.kbnd", {"c.kbnd", "b.kbnd"}}, {"b.kbnd", {}}});
    std::string error;
    // The pack is loaded under a path with its folder, yet PackName gives only the last part.
    AssetPack* pack = AssetPack::LoadFromMemory(manifestBytes, "mainapp/mainapp", &error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(pack->PackName(), "mainapp");
    auto* manifest = pack->LoadAsset<engine::FolderManifest>(engine::FolderManifest::kAssetName);
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllDependencies("a.kbnd"), (std::vector<std::string>{"c.kbnd", "b.kbnd"}));
    // A pack the manifest does not know has an empty list, the same answer as for one without
    // dependencies.
    EXPECT_TRUE(manifest->GetAllDependencies("unknown.kbnd").empty());
}

}  // namespace
// Takes each name to its type and back, so a kind that is not registered, or registered under
// another name, fails with that name in the message.
TEST(PackAssetKinds, EveryKindAPackIndexNamesIsRegisteredByTheModuleThatDefinesIt) {
    for (const char* name : {"text", "bytes", "texture", "sprite", "spritesheet", "audio", "material", "mesh",
                             "template", "manifest", "font"}) {
        auto type = engine::ParseAssetType(name);
        ASSERT_TRUE(type) << name;
        EXPECT_EQ(engine::ToString(*type), name);
    }
    EXPECT_EQ(engine::ParseAssetType("texture"), engine::asset_types::Texture);
    EXPECT_EQ(engine::ParseAssetType("manifest"), engine::asset_types::Manifest);
    // An unregistered name gives an empty result instead of some default type.
    EXPECT_FALSE(engine::ParseAssetType("video"));
}

}  // namespace hub::test
