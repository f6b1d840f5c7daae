/*
 * Exercises the scrambling of files in both directions: packaging replaces a file by an XORed copy
 * under a suffixed name, and the player restores the plain file from it. The fixture redirects the
 * persistent data folder to a temporary one and selects iOS, the platform on which the folder
 * lookup acts. Many checks go through the captured log, because its messages show how far a call
 * got and in which order files were handled.
 */
#include "distribution/Obfuscator.hpp"
#include "distribution/packaging/ObfuscatorPackaging.hpp"

#include "ZipWriter.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hub {
namespace {

namespace fs = std::filesystem;
using test::ListFiles;
using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// XOR with the same key is its own inverse, so this gives the expected scrambled bytes and would
// also undo them. It works on its own copy, so the caller's string stays as it was.
std::string Scrambled(std::string bytes) {
    for (auto& byte : bytes) byte = static_cast<char>(byte ^ Obfuscator::Key());
    return bytes;
}

std::string AllByteValues() {
    std::string bytes;
    // The cast wraps at 256, so the 768 bytes hold each byte value three times, zero and those
    // above 127 included.
    for (int i = 0; i < 256 * 3; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

std::string WithSuffix(const fs::path& path) { return path.string() + std::string(Obfuscator::Suffix()); }

class ObfuscatorTest : public ::testing::Test {
protected:
    // Platform and folders are global to the process, so the old values are saved before anything
    // is changed and put back by the destructor. Otherwise later tests in the same run would see
    // iOS and a deleted folder.
    ObfuscatorTest() : savedPlatform_(engine::Application::GetPlatform()), savedFolders_(engine::Application::Folders()) {
        auto folders = savedFolders_;
        folders.persistentData = dir.Str();
        engine::Application::SetFolders(folders);
        engine::Application::SetPlatform(engine::Platform::IOS);
    }
    ~ObfuscatorTest() override {
        engine::Application::SetPlatform(savedPlatform_);
        engine::Application::SetFolders(savedFolders_);
    }

    test::TempDir dir;
    engine::LogCapture log;

private:
    engine::Platform savedPlatform_;
    engine::AppFolders savedFolders_;
};

TEST_F(ObfuscatorTest, EncodeThenDecodeRestoresEveryByte) {
    auto plain = dir / "lua.zip";
    auto original = AllByteValues();
    WriteFile(plain, original);

    ObfuscatorPackaging::EncodeFile(plain.string());
    EXPECT_FALSE(fs::exists(plain));
    auto scrambled = ReadFile(WithSuffix(plain));
    EXPECT_EQ(scrambled, Scrambled(original));
    // The check above would also pass if scrambling changed nothing; this one shows that it has an
    // effect.
    EXPECT_NE(scrambled, original);
    EXPECT_TRUE(log.Contains("####will encode file: " + plain.string()));

    Obfuscator::DecodeFile(WithSuffix(plain));
    EXPECT_EQ(ReadFile(plain), original);
    EXPECT_FALSE(fs::exists(WithSuffix(plain)));
    EXPECT_TRUE(log.Contains("####will decode file: " + WithSuffix(plain)));
}

TEST_F(ObfuscatorTest, DecodeFilesRestoresOnceThenFindsNothing) {
    auto zip = test::ZipBytes({{"Main.lua", "return 1"}});
    WriteFile(dir / "lua.zip", "stale copy from an older install");
    WriteFile(WithSuffix(dir / "lua.zip"), Scrambled(zip));

    Obfuscator::DecodeFiles("lua.zip");
    EXPECT_EQ(ReadFile(dir / "lua.zip"), zip);
    // The stale copy was replaced and the scrambled file is gone, which is what makes the second
    // call below find nothing.
    EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("lua.zip"));
    EXPECT_TRUE(log.Contains("####encodedFilename: lua.zip" + std::string(Obfuscator::Suffix())));
    EXPECT_TRUE(log.Contains("####encodedFilePath: " + WithSuffix(dir / "lua.zip")));

    log.Clear();
    Obfuscator::DecodeFiles("lua.zip");
    EXPECT_EQ(ReadFile(dir / "lua.zip"), zip);
    // The name is logged before the search and the path only after a hit, so this pair of messages
    // shows that the second call looked and found no file.
    EXPECT_TRUE(log.Contains("####encodedFilename: "));
    EXPECT_FALSE(log.Contains("####encodedFilePath: "));
    EXPECT_FALSE(log.Contains("####will decode file: "));
}

TEST_F(ObfuscatorTest, DecodeFilesDoesNothingOffIos) {
    WriteFile(WithSuffix(dir / "lua.zip"), Scrambled("PK"));
    for (auto platform : {engine::Platform::Android, engine::Platform::Editor, engine::Platform::Desktop}) {
        SCOPED_TRACE(std::string(engine::ToString(platform)));
        engine::Application::SetPlatform(platform);
        Obfuscator::DecodeFiles("lua.zip");
        EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("lua.zip" + std::string(Obfuscator::Suffix())));
        // Both messages of the lookup start with "####", so their absence shows that the call
        // returns before it searches.
        EXPECT_FALSE(log.Contains("####"));
    }
}

TEST_F(ObfuscatorTest, DecodeLeavesEmptyFilesAndUnmarkedPathsAlone) {
    // An empty scrambled file is left under its suffixed name, and the call returns before its log
    // message.
    auto empty = WithSuffix(dir / "empty.zip");
    WriteFile(empty, "");
    Obfuscator::DecodeFile(empty);
    EXPECT_FALSE(log.Contains("####will decode file: "));

    auto unmarked = dir / "plain.zip";
    WriteFile(unmarked, "PK plain");
    Obfuscator::DecodeFile(unmarked.string());
    // The message comes before the suffix is looked at, so it does not prove that anything was
    // decoded. The unchanged content checked at the end does.
    EXPECT_TRUE(log.Contains("####will decode file: " + unmarked.string()));

    // A missing file neither throws nor creates anything.
    Obfuscator::DecodeFile((dir / "missing.zip").string());
    EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("empty.zip" + std::string(Obfuscator::Suffix()), "plain.zip"));
    EXPECT_EQ(ReadFile(unmarked), "PK plain");
}

TEST_F(ObfuscatorTest, EncodeFailureIsAWarningAndLosesNothing) {
    ObfuscatorPackaging::EncodeFile((dir / "missing.zip").string());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "####encode file error: "));

    // The scrambled name is taken by a folder: the plain file must survive.
    WriteFile(dir / "lua.zip", "PK data");
    // A folder under the target name makes the scrambled copy impossible to write. Were the plain
    // file removed before the write succeeded, its data would be lost.
    fs::create_directory(WithSuffix(dir / "lua.zip"));
    log.Clear();
    ObfuscatorPackaging::EncodeFile((dir / "lua.zip").string());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "####encode file error: "));
    EXPECT_EQ(ReadFile(dir / "lua.zip"), "PK data");
    EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("lua.zip"));
}

TEST_F(ObfuscatorTest, EncodeDirectoryMatchesNamesAndWalksDepthFirst) {
    // The near misses matter here: "lua.zip.bak" and "b/x.zipx" contain ".zip" but do not end in
    // it, "zip" has no dot, "a/deep/y.ZIP" differs in case, and "xlua.zip" ends in a listed name
    // without being that name.
    const std::vector<std::string> files = {"lua.zip", "notes.txt", "lua.zip.bak", "zip", "xlua.zip", "b/mainapp.zip",
                                            "b/x.zipx", "a/deep/mainappraw.zip", "a/other.zip", "a/deep/y.ZIP"};
    struct Case {
        std::string label;
        std::vector<std::string_view> names;
        std::vector<std::string> encodedInOrder;
    };
    // The name "lua.zip" matches the whole file name, so "xlua.zip" stays plain, while ".zip"
    // matches as an ending. A folder's own files come before its subfolders: "a/other.zip"
    // precedes "a/deep/mainappraw.zip", and folder a is finished before b.
    const std::vector<Case> cases = {
        {"whole names", {"lua.zip", "mainapp.zip"}, {"lua.zip", "b/mainapp.zip"}},
        {"any zip", {".zip"}, {"lua.zip", "xlua.zip", "a/other.zip", "a/deep/mainappraw.zip", "b/mainapp.zip"}},
        {"packaging list",
         {ObfuscatorPackaging::willEncodeFiles.begin(), ObfuscatorPackaging::willEncodeFiles.end()},
         {"lua.zip", "xlua.zip", "a/other.zip", "a/deep/mainappraw.zip", "b/mainapp.zip"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir root;
        // Each file holds its own relative path as content, so output written under the wrong name
        // would be noticed. A new root per case is needed because encoding removes the plain
        // files.
        for (const auto& file : files) WriteFile(root / file, file);
        log.Clear();

        ObfuscatorPackaging::EncodeDirectory(root.Str(), c.names);

        std::vector<std::string> encodeOrder;
        for (const auto& text : log.Texts()) {
            if (text.starts_with("####will encode file: ")) {
                // The message prefix is 22 characters long, so the rest is the path, made relative
                // and given forward slashes to compare with the table.
                encodeOrder.push_back(fs::path(text.substr(22)).lexically_relative(root.Path()).generic_string());
            }
        }
        EXPECT_THAT(encodeOrder, ElementsAreArray(c.encodedInOrder));
        for (const auto& file : files) {
            bool encoded = std::find(c.encodedInOrder.begin(), c.encodedInOrder.end(), file) != c.encodedInOrder.end();
            // Checked for the unlisted files as well, which must still exist in plain form.
            EXPECT_EQ(fs::exists(root / file), !encoded) << file;
            if (encoded) {
                EXPECT_EQ(ReadFile(WithSuffix(root / file)), Scrambled(file)) << file;
            }
        }
    }
}

// A missing folder gives a warning instead of an exception, and it is not created.
TEST_F(ObfuscatorTest, EncodeDirectoryOfAMissingFolderWarns) {
    std::vector<std::string_view> names{".zip"};
    ObfuscatorPackaging::EncodeDirectory((dir / "missing").string(), names);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "####encode file error: "));
    EXPECT_THAT(ListFiles(dir.Path()), IsEmpty());
}

}  // namespace
}  // namespace hub
