/*
 * Runs one Lua script in a child player against packs built on the spot, then compares what the
 * script printed with what the sources should give. RunScript writes the source folders, builds
 * three packs and their manifest, starts the child and turns its log into a map from key to value.
 * The suite keeps that single result in static members, so the tests only read it and do not
 * depend on each other's order.
 */
#include "engine/packs/FolderManifest.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"
#include "tools/hubpack/PackCommand.hpp"

#include <gmock/gmock.h>
#include <sndfile.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

// The packs the script (fixtures/pack_assets.lua) loads: one source folder, built twice by
// the code of `hubpack pack` into the persistent data folder, with the folder's manifest.
constexpr int kWidth = 6;
// Differs from the width, so a picture read with its sides swapped would report 4 where the tests
// expect 6.
constexpr int kHeight = 4;
// Half a second at 22050 samples a second makes the 11025 samples expected under "clip_samples".
constexpr SoundParams kSound{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.5};
constexpr const char* kNote = "a note for the pack";
// The icon sits two levels below the root and names its sprite by the asset name of another file
// in the same pack, so building the tree also has to resolve that reference.
constexpr const char* kTemplate = R"json({"format": "kbnd-template", "version": 1,
 "root": {"name": "Screen", "children": [{"name": "Panel", "children": [
   {"name": "Icon", "components": [{"type": "Image", "fields": {"sprite": {"asset": "star", "type": "sprite"}}}]}]}]}})json";

// The script's "got <key> <value>" lines, and everything it printed.
struct ScriptRun {
    ChildResult result;
    std::map<std::string, std::string> got;
};

// A child that fails is not reported here; its status travels in the result and SetUp judges it.
ScriptRun RunScript(const TempDir& temp) {
    const auto source = temp / "source" / "fx_assets";
    // The assets are later expected without their endings, the double ones included:
    // "Screen.template.json" has to come back as "Screen" and "tri.mesh.json" as "tri".
    WriteTree(source, {{"star.png", GradientPng(kWidth, kHeight)},
                       {"note.txt", kNote},
                       {"Screen.template.json", kTemplate},
                       {"plain.mat.json", R"json({"shader": "UI/Default"})json"},
                       {"tri.mesh.json", R"json({"vertices": [0,0,0, 1,0,0, 1,1,0], "triangles": [0,1,2]})json"}});
    WriteSound(source / "ding.wav", kSound);
    const auto sheet = temp / "source" / "fx_sheet";
    // The slash in "btn/a" is deliberate input: the sheet test expects that sprite under the name
    // "btn_a".
    WriteTree(sheet, {{"buttons.png", GradientPng(8, 8)},
                      {"buttons.xml", R"(<TextureAtlas><SubTexture name="btn/a" x="0" y="0" width="4" height="2"/>)"
                                      R"(<SubTexture name="b" x="4" y="4" width="4" height="4"/></TextureAtlas>)"}});
    const auto folder = temp / "data" / "fx";
    // The same source goes into two packs, so the spare holds assets of the same names that belong
    // to a pack of their own.
    BuildSinglePack(source, folder / "fx_assets.kbnd", "fx");
    BuildSinglePack(source, folder / "fx_spare.kbnd", "fx");
    BuildSinglePack(sheet, folder / "fx_sheet.kbnd", "fx");
    const auto manifest =
        BuildManifestPack("fx", {{"fx_assets.kbnd", {}}, {"fx_spare.kbnd", {}}, {"fx_sheet.kbnd", {}}});
    // The manifest is stored under the folder's own name with no ending, here data/fx/fx.
    WriteFile(folder / "fx", AsString(manifest));

    ScriptRun run;
    run.result = RunChild({HUBSHELL_EXE, "exec", PACK_SCRIPT, "--no-main", "--data", (temp / "data").string(), "--cache",
                           (temp / "cache").string(), "--app-data", (temp / "app").string(), "--frames", "600"});
    std::istringstream lines(run.result.output);
    for (std::string line; std::getline(lines, line);) {
        // Searched for anywhere in the line, since the log may put something before the level; the
        // marker is 11 characters long, which is the offset used below.
        const auto at = line.find("[Info] got ");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 11));
        std::string key, value;
        words >> key;
        // The value is the whole rest of the line, blanks included: "got text a note for the pack"
        // gives "text" and "a note for the pack". A key with nothing after it gets an empty value,
        // and a repeated key keeps its last one.
        std::getline(words >> std::ws, value);
        run.got[key] = value;
    }
    return run;
}

// One run serves every test: the script goes through the whole surface in order.
class PackScript : public ::testing::Test {
protected:
    // Called once before the first test of the suite; the folder has to exist before the run that
    // fills it.
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempDir>();
        run_ = std::make_unique<ScriptRun>(RunScript(*temp_));
    }
    static void TearDownTestSuite() {
        run_.reset();
        temp_.reset();
    }

    // A fatal failure in SetUp keeps the test body from running, so a broken child shows its
    // output instead of a row of missing keys.
    void SetUp() override { ASSERT_EQ(run_->result.status, 0) << run_->result.output; }

    // A key the script never printed gives "(no line)", which tells it apart from a key printed
    // with an empty value.
    static std::string Got(const std::string& key) {
        const auto it = run_->got.find(key);
        return it == run_->got.end() ? "(no line)" : it->second;
    }
    void ExpectLines(const std::vector<std::pair<std::string, std::string>>& cases) const {
        for (const auto& [key, want] : cases) EXPECT_EQ(Got(key), want) << key << "\n" << run_->result.output;
    }

    static std::unique_ptr<TempDir> temp_;
    static std::unique_ptr<ScriptRun> run_;
};

std::unique_ptr<TempDir> PackScript::temp_;
std::unique_ptr<ScriptRun> PackScript::run_;

TEST_F(PackScript, ALoadedPackGivesItsAssetsAsTheirOwnClasses) {
    const int frames = static_cast<int>(kSound.rate * kSound.seconds);
    // The names are expected in byte order, so "Screen" with its capital comes first. "Texture",
    // "Texture2D" and "Engine.Texture" are three spellings that must all give the same class.
    ExpectLines({
        {"failed", "0"},
        {"names", "Screen,ding,note,plain,star,tri"},
        {"name", "fx_assets.kbnd"},
        {"contains_star", "true"},
        {"contains_nope", "false"},
        {"same_bundle", "true"},
        {"classes", "Screen=Engine.SceneTemplate,ding=Engine.AudioClip,note=Engine.TextAsset,plain=Engine.Material,"
                    "star=Engine.Texture,tri=Engine.Mesh"},
        {"bundle_class", "Engine.AssetBundle"},
        {"image_sprite", "true"},
        {"sprite_width", std::to_string(kWidth)},
        {"texture_typed", "true"},
        {"clip_same", "true"},
        {"clip_samples", std::to_string(frames)},
        {"clip_frequency", std::to_string(kSound.rate)},
        {"playing", "true"},
        {"played", "true"},
        {"text", kNote},
        {"text_typed", kNote},
        {"typed_Sprite", "Engine.Sprite"},
        {"typed_Texture", "Engine.Texture"},
        {"typed_Texture2D", "Engine.Texture"},
        {"typed_Engine.Texture", "Engine.Texture"},
        {"typed_AudioClip", "Engine.AudioClip"},
        {"typed_TextAsset", "Engine.TextAsset"},
        {"typed_SceneTemplate", "Engine.SceneTemplate"},
        {"typed_Material", "Engine.Material"},
        {"typed_Mesh", "Engine.Mesh"},
        {"all_count", "6"},
        {"all_same", "true"},
    });
    // Covers the output of the whole run, so the absent names and wrong types that another test
    // looks for must be logged below the error level.
    EXPECT_THAT(run_->result.output, ::testing::Not(HasSubstr("[Error]")));
}

TEST_F(PackScript, ASheetGivesEachOfItsSpritesByNameAndATextureItsOne) {
    ExpectLines({{"sheet_sprites", "b,btn_a"},
                 {"sheet_class", "Engine.Sprite"},
                 {"texture_sprites", "1"},
                 {"missing_sprites", "0"}});
}

TEST_F(PackScript, ATemplateBuildsItsTreeUnderAParentOrAtTheRootAndALiveTreeIsCopied) {
    ExpectLines({
        {"screen_name", "Screen"},
        {"screen_parent", "true"},
        {"icon_found", "true"},
        {"icon_sprite", "true"},
        {"loose_parent", "nil"},
        {"loose_new", "true"},
        {"copy_icon", "true"},
    });
}

TEST_F(PackScript, AbsentNamesAreNilWithALogLineAndWrongTypesOrOriginalsAreErrors) {
    // A name that is absent and an asset of another kind look alike to the script, both nil; only
    // the log lines checked below tell them apart.
    ExpectLines({{"missing", "nil"}, {"missing_typed", "nil"}, {"wrong_kind", "nil"}});
    const std::string& out = run_->result.output;
    EXPECT_THAT(out, HasSubstr("AssetBundle fx_assets.kbnd: no asset \"nope\""));
    EXPECT_THAT(out, HasSubstr("AssetBundle fx_assets.kbnd: asset \"note\" cannot be loaded as Sprite"));
    const std::pair<std::string, std::string> errors[] = {
        {"bad_type", "LoadAsset: unknown asset type name \"Gizmo\" (one of AudioClip"},
        {"bad_original", "Instantiate: \"star\" is neither a template nor a scene object"},
        {"nil_original", "Instantiate: the original is nil"},
    };
    // Compared as fragments because the text may go on, as the list of accepted type names does
    // after "one of AudioClip".
    for (const auto& [key, says] : errors) EXPECT_THAT(Got(key), HasSubstr(says)) << key;
}

TEST_F(PackScript, UnloadKeepsOrTakesWhatWasLoadedFromThePack) {
    // The width is still 6 after the unload, so the texture itself outlived its pack and not
    // merely a reference to it.
    EXPECT_EQ(Got("kept_texture"), std::to_string(kWidth)) << "Unload(false) keeps the loaded objects";
    for (const char* key : {"spare_gone", "sprite_gone", "clip_gone"}) {
        EXPECT_THAT(Got(key), HasSubstr("destroyed")) << key << ": " << Got(key);
    }
}

}  // namespace
}  // namespace hub::test
