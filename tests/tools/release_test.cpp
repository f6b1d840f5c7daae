/*
 * Builds complete releases from a small generated content tree and checks the files that come out.
 * Each test gets its own source tree from the fixture, calls Release one or more times into
 * folders below the same temporary folder, and then reads the result back through hashes,
 * unzipping, pack loading or whole-folder snapshots. The tests cover the agreement of lists and
 * archives, repeatable bytes, the iOS and Android forms, and name warnings. A table of spoiled
 * sources drives the failure test, where a build must throw a BuildError with a precise message
 * and leave existing output untouched.
 */
#include "distribution/Obfuscator.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/packs/PackArchive.hpp"
#include "engine/packs/TextAsset.hpp"
#include "scripthost/ScriptHostTypes.hpp"
#include "tests/support/PlayerFixture.hpp"
#include "tests/tools/ContentSource.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/ReleaseBuilder.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

// The base class creates the temporary folder first, so the default initializer of source can
// already use it, and the constructor body then fills that folder. A test may therefore change the
// source before its first Release call.
class ReleaseTest : public PlayerFixture {
protected:
    ReleaseTest() {
        RegisterProbeTypes();
        RegisterScriptHostTypes();
        WriteContentSource(source);
    }
    // Each call passes fresh options, but both callbacks append to the fixture's vectors, which
    // are not cleared between calls. A test that builds several times and counts warnings has to
    // do its counting before the next build. A BuildError passes through to the caller.
    ReleaseResult Release(const fs::path& out, const std::string& platform = "android", bool package = false,
                          bool strict = false) {
        ReleaseOptions options;
        options.source = source;
        options.out = out;
        options.platform = platform;
        options.androidPackage = package;
        options.strict = strict;
        options.progress = [this](const std::string& line) { progress.push_back(line); };
        options.warning = [this](const std::string& line) { warnings.push_back(line); };
        return ReleaseBuilder::Build(options);
    }
    // "path|hash" lines as a map.
    static std::map<std::string, std::string> ReadList(const fs::path& file) {
        // A map drops the order of the lines, and a path listed twice would keep just its last
        // hash. Comparisons of two lists therefore ignore line order, and their sizes count
        // distinct paths.
        std::map<std::string, std::string> list;
        std::istringstream lines(ReadFile(file));
        for (std::string line; std::getline(lines, line);) {
            const auto bar = line.find('|');
            // This expectation does not stop the loop. For a line without a bar, npos + 1 wraps to
            // 0, so the whole line becomes both key and value, and the failure report shows that
            // line.
            EXPECT_NE(bar, std::string::npos) << line;
            list[line.substr(0, bar)] = line.substr(bar + 1);
        }
        return list;
    }
    static std::string Md5Of(const fs::path& file) { return Md5Hex(ReadBinary(file)); }

    fs::path source = temp / "source";
    std::vector<std::string> progress;
    std::vector<std::string> warnings;
};

TEST_F(ReleaseTest, ContentFolderAndServerTreeAgreeWithTheirListsAndMetas) {
    const fs::path out = temp / "out";
    const auto result = Release(out);
    EXPECT_EQ(result.version, 3);
    EXPECT_FALSE(progress.empty());
    const fs::path content = out / "android" / "content";
    // The last folder is the wrapVersion of content.json, 3 in the generated source, which is also
    // the version the result reports. The resVersion of 2 plays no part in this path.
    const fs::path server = out / "server" / "android" / "production" / "3";
    EXPECT_EQ(result.serverRoot, fs::path("server/android/production/3"));

    const auto config = nlohmann::json::parse(ReadFile(content / "config.json"));
    EXPECT_EQ(config["wrapVersion"], 3);
    EXPECT_EQ(config["resVersion"], 2);
    // Of the two sub-apps in the source, game is marked as shipped and extra is not, so game alone
    // is named here for both platforms, even though this build is for Android.
    EXPECT_EQ(config["androidLocalPro"], "game");
    EXPECT_EQ(config["iosLocalPro"], "game");
    EXPECT_EQ(config["testLocalUrl"], true);

    // Snapshot also returns folders, with a trailing slash, so the exact comparison would fail on
    // a stray subfolder as well as on a stray file. Nothing of extra may appear here, because it
    // is not shipped; its list and archives are looked up in the server tree below.
    std::set<std::string> shipped;
    for (const auto& [file, bytes] : Snapshot(content)) shipped.insert(file);
    EXPECT_EQ(shipped, (std::set<std::string>{"config.json", "mainapp.txt", "lua.zip", "mainapp.zip", "mainappraw.zip",
                                              "game.txt", "game.zip", "gameraw.zip"}));

    // Every listed file is on the server with its hash; every archive has its meta.
    for (const char* app : {"mainapp", "game", "extra"}) {
        SCOPED_TRACE(app);
        const auto list = ReadList(server / (std::string(app) + ".txt"));
        // Without this check an empty list would let the hash loop pass without comparing
        // anything.
        EXPECT_FALSE(list.empty());
        for (const auto& [path, hash] : list) EXPECT_EQ(Md5Of(server / path), hash) << path;
    }
    for (const char* archive : {"mainapp.zip", "game.zip", "gameraw.zip", "extra.zip", "extraraw.zip"}) {
        SCOPED_TRACE(archive);
        const std::string meta = ReadFile(server / (std::string(archive) + ".txt"));
        // The meta is compared as a whole string, the archive's MD5, a bar and its size in bytes,
        // so even a trailing newline would fail.
        EXPECT_EQ(meta, Md5Of(server / archive) + "|" + std::to_string(fs::file_size(server / archive)));
    }
    EXPECT_EQ(ReadList(server / "mainapp.txt"), ReadList(content / "mainapp.txt"));
    // Script packs are named after the folder below lua in lower case: lua/Comm goes into
    // lua_comm.kbnd, while Top.lua, which lies directly in lua, goes into lua.kbnd. The sub-app's
    // lua/Game folder follows the same rule, but its pack is listed with the sub-app.
    EXPECT_TRUE(ReadList(server / "mainapp.txt").contains("lua/lua_comm.kbnd"));
    EXPECT_TRUE(ReadList(server / "mainapp.txt").contains("lua/lua.kbnd"));
    EXPECT_TRUE(ReadList(server / "game.txt").contains("lua/lua_game.kbnd"));
    EXPECT_TRUE(ReadList(server / "game.txt").contains("gameraw/r.txt"));

    // A first start, as the app does it: the shipped archives unpacked give exactly the list.
    const fs::path installed = temp / "installed";
    // The five archives go into one common folder, since the paths in the lists start at that
    // shared root.
    for (const char* archive : {"lua.zip", "mainapp.zip", "mainappraw.zip", "game.zip", "gameraw.zip"}) {
        ASSERT_TRUE(ZipUtility::UnzipFile((content / archive).string(), installed.string())) << archive;
    }
    for (const char* app : {"mainapp", "game"}) {
        for (const auto& [path, hash] : ReadList(content / (std::string(app) + ".txt"))) {
            EXPECT_EQ(Md5Of(installed / path), hash) << path;
        }
    }
    // The loop above showed that each listed path exists with the right hash. Equal counts then
    // rule out the rest: an unpacked file that no list names would make files larger, and a path
    // named by both lists would make listed larger. Folder entries end in a slash and count as 0.
    std::size_t listed = ReadList(content / "mainapp.txt").size() + ReadList(content / "game.txt").size();
    std::size_t files = 0;
    for (const auto& [file, bytes] : Snapshot(installed)) files += file.ends_with('/') ? 0 : 1;
    EXPECT_EQ(files, listed);

    // The folder manifests and a script pack, read as the app reads them.
    auto* manifestPack = engine::AssetPack::LoadFromFile(installed / "mainapp" / "mainapp");
    ASSERT_NE(manifestPack, nullptr);
    auto* manifest = manifestPack->LoadAsset<engine::FolderManifest>(engine::FolderManifest::kAssetName);
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllDependencies("page.kbnd"), (std::vector<std::string>{"comm.kbnd"}));
    // The manifest of the sub-app has to keep a dependency on a pack that lives in the hub, not in
    // the sub-app's own folder. The loaded packs are not released here; they go with the player
    // when the fixture tears down.
    auto* gameManifest = engine::AssetPack::LoadFromFile(installed / "game" / "game")->LoadAsset<engine::FolderManifest>(
        engine::FolderManifest::kAssetName);
    EXPECT_EQ(gameManifest->GetAllDependencies("g1.kbnd"), (std::vector<std::string>{"comm.kbnd"}));
    auto* scripts = engine::AssetPack::LoadFromFile(installed / "lua" / "lua_comm.kbnd");
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(scripts->LoadAsset<engine::TextAsset>("Main.lua.bytes")->Text(), "function Main() end\n");
}

TEST_F(ReleaseTest, SameSourceGivesByteIdenticalOutput) {
    Release(temp / "one", "android", true);
    Release(temp / "two", "android", true);
    const auto one = Snapshot(temp / "one");
    const auto two = Snapshot(temp / "two");
    // Snapshot returns an empty map for a folder that does not exist, so two builds that wrote
    // nothing would compare equal. The lower bound keeps the comparison meaningful.
    EXPECT_GT(one.size(), 20u);
    // The keys are relative to each output folder, so the different folder names do not matter,
    // but a build time or an output path written into any file would show up as a difference.
    EXPECT_EQ(one, two);
    // Another run over an existing output replaces it with the same bytes.
    Release(temp / "one", "android", true);
    EXPECT_EQ(Snapshot(temp / "one"), two);
}

TEST_F(ReleaseTest, IosShipsScrambledArchivesThatRestoreToTheAndroidOnes) {
    Release(temp / "out", "android");
    // Both platforms share one output folder, so the second build must also leave the Android
    // content in place, as the comparisons below read it.
    Release(temp / "out", "ios");
    const fs::path ios = temp / "out" / "ios" / "content";
    const fs::path android = temp / "out" / "android" / "content";
    const std::string suffix(Obfuscator::Suffix());
    for (const char* archive : {"lua.zip", "mainapp.zip", "mainappraw.zip", "game.zip", "gameraw.zip"}) {
        SCOPED_TRACE(archive);
        EXPECT_FALSE(fs::exists(ios / archive));
        ASSERT_TRUE(fs::exists(ios / (archive + suffix)));
        std::string error;
        // Running the same function over the scrambled file brings the plain archive back, so no
        // separate restoring call is needed. The target file is reused for each archive in turn.
        ASSERT_TRUE(Obfuscator::ScrambleFile(ios / (archive + suffix), temp / "restored.zip", error)) << error;
        EXPECT_EQ(ReadFile(temp / "restored.zip"), ReadFile(android / archive));
    }
    EXPECT_EQ(ReadFile(ios / "mainapp.txt"), ReadFile(android / "mainapp.txt"));
    // The server side keeps the plain archive name for iOS too; here the meta file carries no
    // scrambling suffix.
    EXPECT_TRUE(fs::exists(temp / "out" / "server" / "ios" / "production" / "3" / "mainapp.zip.txt"));
}

TEST_F(ReleaseTest, AndroidPackageHoldsTheContentFolderUnderAssets) {
    const auto result = Release(temp / "out", "android", true);
    ASSERT_FALSE(result.package.empty());
    std::string error;
    // The package path in the result is relative to the output folder, hence the join.
    auto apk = engine::PackArchive::Open(ReadBinary(temp / "out" / result.package), error);
    ASSERT_NE(apk, nullptr) << error;
    for (const char* file : {"config.json", "mainapp.txt", "lua.zip", "game.zip"}) {
        auto entry = apk->Read(std::string("assets/") + file, error);
        ASSERT_TRUE(entry) << error;
        EXPECT_EQ(AsString(*entry), ReadFile(temp / "out" / "android" / "content" / file)) << file;
    }
}

// One way to break a good source and what the builder must say about it. The change is a plain
// function pointer, so the lambdas in the table cannot capture anything and get the source folder
// as their argument. The fragments are searched for one by one, so their order in the message is
// not checked.
struct BadSource {
    const char* name;
    void (*spoil)(const fs::path& source);
    std::vector<std::string> error;  // fragments the message must hold
};

// Creates missing parent folders first, which lets a case add a file in a folder the source does
// not have yet, such as scripts/Main.lua.
void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    WriteFile(file, text);
}

// Stops right after "fields":, so a case appends its fields object and then closes the component,
// the component array, the root and the document. With {"colour":1} the rest is }]}} and the
// template is complete JSON.
const std::string kProbe = R"({"format":"kbnd-template","version":1,"root":{"name":"T","components":[{"type":"TemplateProbe","fields":)";

// JSON errors are expected as file:line:column, counted from 1. In {"wrapVersion": 1,,} the second
// comma is character 19, giving 1:19; the unfinished "[1, 2" has 5 characters, so its error sits
// one past the end at 1:6. For an unexpected string the column is that of its closing quote. In
// the border case [2,0,1,0] no single number exceeds the 2x2 image; it is 2 + 1 = 3 that does. The
// cycle case works because page already depends on comm.
const BadSource kBadSources[] = {
    {"missing description", [](const fs::path& s) { fs::remove(s / "content.json"); }, {"content.json", "missing file"}},
    {"duplicate asset names", [](const fs::path& s) { Put(s / "mainapp/comm/more/white.png", GradientPng(1, 1)); },
     {"duplicate asset name \"white\"", "mainapp/comm/"}},
    {"unknown component type",
     [](const fs::path& s) { Put(s / "mainapp/page/Bad.template.json", R"({"format":"kbnd-template","version":1,"root":{"name":"T","components":[{"type":"Nope"}]}})"); },
     {"Bad.template.json", "unknown component type \"Nope\""}},
    {"unknown field", [](const fs::path& s) { Put(s / "mainapp/page/Bad.template.json", kProbe + R"({"colour":1}}]}})"); },
     {"Bad.template.json", "field \"colour\": unknown field"}},
    {"dangling asset reference",
     [](const fs::path& s) { Put(s / "mainapp/page/Bad.template.json", kProbe + R"({"texture":{"asset":"nothing"}}}]}})"); },
     {"Bad.template.json", "field \"texture\"", "dangling reference", "no asset \"nothing\""}},
    {"reference outside the dependencies",
     [](const fs::path& s) { Put(s / "mainapp/comm/Bad.template.json", kProbe + R"({"texture":{"asset":"x","pack":"page.kbnd"}}}]}})"); },
     {"Bad.template.json", "pack \"page.kbnd\" is not among the dependencies"}},
    {"dangling object reference",
     [](const fs::path& s) { Put(s / "mainapp/page/Bad.template.json", kProbe + R"({"target":{"object":"Missing"}}}]}})"); },
     {"Bad.template.json", "field \"target\"", "no object \"Missing\""}},
    {"dependency cycle", [](const fs::path& s) { Put(s / "mainapp/comm/pack.json", R"({"dependencies":["page.kbnd"]})"); },
     {"pack.json", "dependency cycle", "comm.kbnd", "page.kbnd"}},
    {"unknown dependency", [](const fs::path& s) { Put(s / "mainapp/page/pack.json", R"({"dependencies":["ghost.kbnd"]})"); },
     {"mainapp/page/pack.json", "field \"dependencies\"", "no pack \"ghost.kbnd\""}},
    {"sprite sheet without its image",
     [](const fs::path& s) { Put(s / "mainapp/comm/atlas.xml", R"(<TextureAtlas><s name="a" x="0" y="0" width="1" height="1"/></TextureAtlas>)"); },
     {"atlas.xml", "missing file"}},
    {"a sprite border wider than its image",
     [](const fs::path& s) { Put(s / "mainapp/comm/pack.json", R"({"sprites":{"white":{"border":[2,0,1,0]}}})"); },
     {"mainapp/comm/white.png", "the sprite's border is wider or taller than the 2x2 image"}},
    {"a negative sprite border",
     [](const fs::path& s) { Put(s / "mainapp/comm/pack.json", R"({"sprites":{"white":{"border":[1,-1,1,1]}}})"); },
     {"mainapp/comm/pack.json", "field \"sprites.white\".border is not four numbers of at least 0"}},
    {"image that is none", [](const fs::path& s) { Put(s / "mainapp/comm/broken.png", "not a png"); },
     {"broken.png", "not a decodable image"}},
    {"script with a syntax error", [](const fs::path& s) { Put(s / "lua/Comm/Main.lua", "function Main( end\n"); },
     {"Comm/Main.lua"}},
    {"unlisted sub-app", [](const fs::path& s) { Put(s / "subapps/stray/packs/p/a.txt", "a"); }, {"subapps/stray", "not listed"}},
    {"unknown key in the description",
     [](const fs::path& s) { Put(s / "content.json", R"({"wrapVersion":1,"resVersoin":1})"); },
     {"content.json", "unknown field \"resVersoin\""}},
    {"a script folder with a capital", [](const fs::path& s) { Put(s / "Lua/Extra.lua", "return 1\n"); },
     {"source/Lua: unknown folder \"Lua\"", "the folders allowed here are lua, mainapp, mainappraw, subapps",
      "(did you mean \"lua\"?)"}},
    {"a sub-app folder one letter off", [](const fs::path& s) { Put(s / "subapps/game/raws/r.txt", "x"); },
     {"subapps/game/raws: unknown folder \"raws\"", "allowed here are lua, packs, raw", "(did you mean \"raw\"?)"}},
    {"a folder that is no typo", [](const fs::path& s) { Put(s / "scripts/Main.lua", "return 1\n"); },
     {"source/scripts: unknown folder \"scripts\"", "allowed here are lua, mainapp"}},
    {"a hub without its main script", [](const fs::path& s) { fs::remove(s / "lua/Comm/Main.lua"); },
     {"lua/Comm/Main.lua: missing file: the hub's main script"}},
    {"a JSON text asset", [](const fs::path& s) { Put(s / "mainapp/comm/strings.json", "{\n  \"hello\": \"world\",\n}\n"); },
     {"mainapp/comm/strings.json:3:1: not valid JSON", "unexpected '}'"}},
    {"a raw JSON file", [](const fs::path& s) { Put(s / "mainappraw/ui/data.json", "[1, 2"); },
     {"mainappraw/ui/data.json:1:6: not valid JSON"}},
    {"a raw JSON file in capitals", [](const fs::path& s) { Put(s / "subapps/game/raw/levels.JSON", "[1, 2,\n 3"); },
     {"subapps/game/raw/levels.JSON:2:3: not valid JSON"}},
    {"the description", [](const fs::path& s) { Put(s / "content.json", "{\"wrapVersion\": 1,,}"); },
     {"content.json:1:19: not valid JSON"}},
    {"pack settings", [](const fs::path& s) { Put(s / "mainapp/page/pack.json", "{\"dependencies\": [comm.kbnd]}"); },
     {"mainapp/page/pack.json:1:19: not valid JSON"}},
    {"a template", [](const fs::path& s) { Put(s / "mainapp/page/Bad.template.json", "{\"format\": \"kbnd-template\"\n\"version\": 1}"); },
     {"Bad.template.json:2:9: not valid JSON", "unexpected string literal"}},
    {"a luaPath that names no script",
     [](const fs::path& s) {
         // The component sits on a child object, so the message must give the object path S/Box
         // and not just the root's name. The suggested Game/Main comes from the sub-app, although
         // the template belongs to a hub pack.
         Put(s / "mainapp/page/Scripted.template.json",
             R"({"format":"kbnd-template","version":1,"root":{"name":"S","children":[{"name":"Box","components":[)"
             R"({"type":"LuaComponent","fields":{"luaPath":"Game/Mian"}}]}]}})");
     },
     {"Scripted.template.json: object \"S/Box\", component LuaComponent, field \"luaPath\": \"Game/Mian\" names no script "
      "of the release (did you mean \"Game/Main\"?)"}},
    {"two script folders for one pack", [](const fs::path& s) { Put(s / "lua/Game/Hub.lua", "return 1\n"); },
     {"lua/lua_game.kbnd: two sources produce this file: ", "source/lua/Game and ", "source/subapps/game/lua/Game"}},
};

TEST_F(ReleaseTest, TemplatesMayNameAnyScriptOfTheReleaseAsRequireSpellsIt) {
    // Four accepted spellings: with a slash, with dots and a lower-case folder, with the .lua
    // extension, and an empty path, which names no script and must not be reported as a missing
    // one.
    Put(source / "mainapp/page/Scripted.template.json",
        R"({"format":"kbnd-template","version":1,"root":{"name":"S","components":[)"
        R"({"type":"LuaComponent","fields":{"luaPath":"Game/Main"}},{"type":"LuaBehaviour","fields":{"luaPath":"game.Main"}},)"
        R"({"type":"LuaComponent","fields":{"luaPath":"Comm/Main.lua"}},{"type":"LuaComponent","fields":{"luaPath":""}}]}})");
    EXPECT_NO_THROW(Release(temp / "out"));
}

TEST_F(ReleaseTest, NamesThatNeedPercentEncodingAreWarnedAboutAndStopAStrictBuild) {
    struct Case {
        std::string file;  // below mainappraw/
        std::string says;
    };
    // In the two folder cases the file name itself is fine and the folder's name causes the
    // warning. The bytes C2 A0 are a no-break space in UTF-8, so a blank is more than the ASCII
    // space; the slash after them also ends the hex escape.
    const Case cases[] = {
        {"my level.txt", "the name \"my level.txt\" holds a space"},
        {"a#b.txt", "holds \"#\""},
        {"why?.txt", "holds \"?\""},
        {"100%.txt", "holds \"%\""},
        {"tab\there.txt", "holds a control character"},
        {"dots./x.txt", "the name \"dots.\" ends in a dot"},
        {"nbsp\xC2\xA0/x.txt", "ends in a blank"},
    };
    for (const Case& c : cases) Put(source / "mainappraw" / c.file, "x");
    // A harmless name with a hyphen, an underscore and a digit. The exact count below fails if it
    // is warned about.
    Put(source / "mainappraw" / "fine-name_1.txt", "x");
    Release(temp / "out");
    // One warning per file is expected, and the count must be taken before the strict build, which
    // appends to the same vector.
    ASSERT_EQ(warnings.size(), std::size(cases)) << ::testing::PrintToString(warnings);
    for (const Case& c : cases) {
        const bool warned = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.starts_with("mainappraw/" + c.file + " (from ") && w.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(warned) << c.file << "\n" << ::testing::PrintToString(warnings);
    }
    // Without strict the warning changes nothing in the output: the file is published under its
    // name as it is, space included.
    EXPECT_TRUE(fs::exists(temp / "out" / "server" / "android" / "production" / "3" / "mainappraw" / "my level.txt"));

    const auto before = Snapshot(temp / "out");
    try {
        Release(temp / "out", "android", false, true);
        // Reached only when Release returns normally, so a strict build that succeeds cannot pass
        // unnoticed.
        ADD_FAILURE() << "a strict build went through";
    } catch (const BuildError& error) {
        EXPECT_NE(std::string(error.what()).find("7 file names need percent-encoding in addresses (--strict)"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("mainappraw/100%.txt"), std::string::npos) << error.what();
    }
    // The strict build targets the folder that already holds a good release, so a refusal must
    // come without any change to it.
    EXPECT_EQ(Snapshot(temp / "out"), before);
}

TEST_F(ReleaseTest, BadSourceStopsWithTheFileAndFieldAndLeavesTheOutputAsItWas) {
    const fs::path out = temp / "out";
    // A good build has to come first, so that there is an output which the failing builds could
    // damage.
    Release(out);
    const auto before = Snapshot(out);
    for (const auto& bad : kBadSources) {
        SCOPED_TRACE(bad.name);
        // Starts each case from a clean source; otherwise the damage of an earlier case would
        // remain and could be the error that gets reported.
        fs::remove_all(source);
        WriteContentSource(source);
        bad.spoil(source);
        try {
            Release(out);
            ADD_FAILURE() << "the build went through";
        } catch (const BuildError& error) {
            for (const auto& fragment : bad.error) EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(Snapshot(out), before);
        try {
            // The same bad source goes into a folder that does not exist yet. The exception is
            // swallowed because its text was checked above; if the build succeeded instead, the
            // folder would exist and the next check would fail.
            Release(temp / "fresh");
        } catch (const BuildError&) {
        }
        EXPECT_FALSE(fs::exists(temp / "fresh")) << "a failed first build leaves no folder";
    }
}

}  // namespace
}  // namespace hub::test

