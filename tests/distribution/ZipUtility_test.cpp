#include "distribution/ZipUtility.hpp"

#include "ZipWriter.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace hub {
namespace {

namespace fs = std::filesystem;
using test::ListFiles;
using test::ReadFile;
using test::WriteFile;
using test::ZipEntrySpec;
using test::ZipOptions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kError = "[ZipUtility.UnzipFile]: ";

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Records every call so tests can check what the extraction reported and when.
class RecordingCallback : public UnzipCallback {
public:
    std::string reject;
    std::vector<std::string> pre, post;
    std::vector<bool> finished;

    bool OnPreUnzip(const UnzipEntry& entry) override {
        pre.emplace_back(entry.name);
        return entry.name != reject;
    }
    void OnPostUnzip(const UnzipEntry& entry) override { post.emplace_back(entry.name); }
    void OnFinished(bool success) override { finished.push_back(success); }
};

enum class Source { Path, Bytes };

class ZipUtilityTest : public ::testing::TestWithParam<Source> {
protected:
    fs::path Archive() const { return dir / "archive.zip"; }
    fs::path Out() const { return dir / "out"; }

    bool Unzip(const fs::path& archive, UnzipCallback* callback = nullptr, std::string_view password = {}) {
        if (GetParam() == Source::Path) return ZipUtility::UnzipFile(archive.string(), Out().string(), password, callback);
        auto bytes = ReadFile(archive);
        return ZipUtility::UnzipFile(std::as_bytes(std::span(bytes)), Out().string(), password, callback);
    }
    bool Unzip(const std::vector<ZipEntrySpec>& entries, UnzipCallback* callback = nullptr) {
        test::WriteZip(Archive(), entries);
        return Unzip(Archive(), callback);
    }

    test::TempDir dir;
    engine::LogCapture log;
};

TEST_P(ZipUtilityTest, WritesEntriesOverwritingOldFilesKeepingOthers) {
    WriteFile(Out() / "keep.txt", "mine");
    WriteFile(Out() / "a" / "b.txt", "old content that is longer than the new one");
    auto big = RandomBytes(5000, 1);  // several copy chunks, not a multiple of the chunk size
    RecordingCallback callback;
    ASSERT_TRUE(Unzip({{"a", "", true},
                       {"a/b.txt", "new"},
                       {"a/c", "", true},
                       {"a/c/big.bin", big},
                       {"empty.txt", ""},
                       {"资源", "", true},
                       {"资源/图片.txt", "纹理"}},
                      &callback));

    EXPECT_THAT(ListFiles(Out()),
                ElementsAre("a/b.txt", "a/c/big.bin", "empty.txt", "keep.txt", "资源/图片.txt"));
    EXPECT_EQ(ReadFile(Out() / "a" / "b.txt"), "new");
    EXPECT_EQ(ReadFile(Out() / "a" / "c" / "big.bin"), big);
    EXPECT_EQ(ReadFile(Out() / "资源" / "图片.txt"), "纹理");
    EXPECT_EQ(ReadFile(Out() / "keep.txt"), "mine");
    EXPECT_THAT(callback.post, ElementsAre("a/b.txt", "a/c/big.bin", "empty.txt", "资源/图片.txt"));
    EXPECT_THAT(callback.finished, ElementsAre(true));
    EXPECT_FALSE(log.Contains(kError));
}

TEST_P(ZipUtilityTest, SkipsEntriesLeavingTheFolderAndWritesTheRest) {
    auto absolute = (dir / "absolute.txt").string();
    std::vector<ZipEntrySpec> hostile = {
        {"../up.txt", "x"},         {"a/../../up2.txt", "x"}, {absolute, "x"},
        {"C:\\drive.txt", "x"},     {"c:drive2.txt", "x"},    {"..\\back.txt", "x"},
        {"sub\\..\\..\\back2.txt", "x"}, {"..", "", true},
    };
    std::vector<ZipEntrySpec> entries = {{"", "unnamed"}, {"ok.txt", "ok"}, {"x/../fine.txt", "fine"},
                                         {"win\\", ""},   {"win\\inner.txt", "inner"}, {"./dot.txt", "dot"}};
    entries.insert(entries.begin() + 2, hostile.begin(), hostile.end());

    ASSERT_TRUE(Unzip(entries));

    // Nothing may appear anywhere in the test folder but the archive and the sound entries.
    EXPECT_THAT(ListFiles(dir.Path()),
                ElementsAre("archive.zip", "out/dot.txt", "out/fine.txt", "out/ok.txt", "out/win/inner.txt"));
    EXPECT_EQ(ReadFile(Out() / "win" / "inner.txt"), "inner");
    EXPECT_EQ(ReadFile(Out() / "fine.txt"), "fine");
    EXPECT_EQ(log.Count("skipped entry outside the output folder"), hostile.size());
}

TEST_P(ZipUtilityTest, LinksInTheFolderDoNotLeadOutside) {
    fs::create_directories(dir / "elsewhere");
    WriteFile(dir / "secret.txt", "untouched");
    fs::create_directories(Out());
    fs::create_directory_symlink(dir / "elsewhere", Out() / "linked");
    fs::create_symlink(dir / "secret.txt", Out() / "secret.txt");

    ASSERT_TRUE(Unzip({{"linked/x.txt", "x"}, {"secret.txt", "overwritten"}, {"ok.txt", "ok"}}));

    EXPECT_THAT(ListFiles(dir / "elsewhere"), IsEmpty());
    EXPECT_EQ(ReadFile(dir / "secret.txt"), "untouched");
    EXPECT_EQ(ReadFile(Out() / "ok.txt"), "ok");
}

TEST_P(ZipUtilityTest, CallbackChoosesEntriesAndHearsTheResultOnce) {
    RecordingCallback callback;
    callback.reject = "skip.txt";
    ASSERT_TRUE(Unzip({{"d", "", true}, {"skip.txt", "no"}, {"d/keep.txt", "yes"}}, &callback));

    EXPECT_THAT(callback.pre, ElementsAre("d/", "skip.txt", "d/keep.txt"));
    EXPECT_THAT(callback.post, ElementsAre("d/keep.txt"));  // folders are made, not "written"
    EXPECT_THAT(callback.finished, ElementsAre(true));
    EXPECT_THAT(ListFiles(Out()), ElementsAre("d/keep.txt"));
}

TEST_P(ZipUtilityTest, PasswordOpensEncryptedEntries) {
    test::WriteZip(Archive(), {{"locked.txt", "secret"}}, ZipOptions{.store = false, .password = "pw"});
    struct Case {
        std::string_view password;
        bool ok;
    };
    for (auto [password, ok] : {Case{"pw", true}, Case{"wrong", false}, Case{"", false}}) {
        SCOPED_TRACE(std::string(password));
        fs::remove_all(Out());
        log.Clear();
        EXPECT_EQ(Unzip(Archive(), nullptr, password), ok);
        EXPECT_EQ(log.Contains(engine::LogType::Error, kError), !ok);
        if (ok) {
            EXPECT_EQ(ReadFile(Out() / "locked.txt"), "secret");
        }
    }
}

// A file entry goes only into a folder that exists already.
struct FolderCase {
    std::string label;
    std::vector<ZipEntrySpec> entries;
    std::vector<std::string> existingFolders;  // made in the output folder before extracting
    std::vector<std::string> existingFiles;
    bool ok;
    std::vector<std::string> filesAfter;
};

TEST_P(ZipUtilityTest, FileEntriesNeedTheirFolder) {
    const std::vector<FolderCase> cases = {
        {"no folder entry", {{"first.txt", "1"}, {"sub/second.txt", "2"}, {"third.txt", "3"}}, {}, {}, false,
         {"first.txt"}},
        {"folder entry first",
         {{"first.txt", "1"}, {"sub", "", true}, {"sub/second.txt", "2"}, {"third.txt", "3"}}, {}, {}, true,
         {"first.txt", "sub/second.txt", "third.txt"}},
        {"folder entry after its file", {{"sub/second.txt", "2"}, {"sub", "", true}}, {}, {}, false, {}},
        {"folder already on disk", {{"sub/second.txt", "2"}}, {"sub"}, {}, true, {"sub/second.txt"}},
        {"file where a folder is expected", {{"a", "file"}, {"a/b.txt", "2"}}, {}, {}, false, {"a"}},
        {"folder entry over a file", {{"a", "file"}, {"a", "", true}, {"z.txt", "z"}}, {}, {}, false, {"a"}},
        {"file entry over a folder", {{"d", "file"}, {"z.txt", "z"}}, {"d"}, {}, false, {}},
        {"folder entry over an old file", {{"old", "", true}}, {}, {"old"}, false, {"old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(Out());
        fs::create_directories(Out());
        for (const auto& folder : c.existingFolders) fs::create_directories(Out() / folder);
        for (const auto& file : c.existingFiles) WriteFile(Out() / file, "old");
        log.Clear();
        RecordingCallback callback;

        EXPECT_EQ(Unzip(c.entries, &callback), c.ok);
        EXPECT_EQ(ListFiles(Out()), c.filesAfter);
        EXPECT_THAT(callback.finished, ElementsAre(c.ok));
        EXPECT_EQ(log.Contains(engine::LogType::Error, kError), !c.ok);
    }
}

// Damaged archives fail cleanly; what was written before the damage stays.
TEST_P(ZipUtilityTest, DamagedArchivesFailWithALogLine) {
    const std::string second(3000, 'B');
    auto good = test::ZipBytes({{"first.txt", "AAAA"}, {"second.txt", second}}, ZipOptions{.store = true, .password = {}});
    auto damaged = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        std::string label;
        std::string bytes;
        std::vector<std::string> filesAfter;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), {}},
        {"truncated end record", good.substr(0, good.size() - 5), {}},
        {"damaged central directory",
         damaged([](std::string& b) { b[b.find("PK\x01\x02")] = 'X'; }), {}},
        {"central directory pointing past the end",
         damaged([](std::string& b) {
             auto second = b.find("PK\x01\x02", b.find("PK\x01\x02") + 4);
             b[second + 42 + 3] = '\x7F';  // high byte of the local header offset
         }),
         {"first.txt"}},
        {"damaged entry data", damaged([&](std::string& b) { b[b.find(second) + 1500] = 'C'; }), {"first.txt"}},
        {"not a zip", "just some text, certainly not an archive", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(Out());
        WriteFile(Archive(), c.bytes);
        log.Clear();
        RecordingCallback callback;

        EXPECT_FALSE(Unzip(Archive(), &callback));
        EXPECT_THAT(callback.finished, ElementsAre(false));
        EXPECT_TRUE(log.Contains(engine::LogType::Error, kError));
        auto written = fs::exists(Out()) ? ListFiles(Out()) : std::vector<std::string>{};
        for (const auto& file : c.filesAfter) EXPECT_THAT(written, ::testing::Contains(file));
        if (c.filesAfter.empty()) {
            EXPECT_THAT(written, IsEmpty());
        }
        if (!written.empty()) {
            EXPECT_EQ(ReadFile(Out() / "first.txt"), "AAAA");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSources, ZipUtilityTest, ::testing::Values(Source::Path, Source::Bytes),
                         [](const auto& info) { return info.param == Source::Path ? "Path" : "Bytes"; });

TEST(ZipUtilityArguments, EmptyPathsFailAndReportFinished) {
    test::TempDir dir;
    test::WriteZip(dir / "a.zip", {{"x.txt", "x"}});
    auto bytes = ReadFile(dir / "a.zip");
    engine::LogCapture log;
    RecordingCallback emptyArchive, emptyFolder, emptyFolderBytes, missingArchive;

    EXPECT_FALSE(ZipUtility::UnzipFile("", (dir / "out").string(), {}, &emptyArchive));
    EXPECT_FALSE(ZipUtility::UnzipFile((dir / "a.zip").string(), "", {}, &emptyFolder));
    EXPECT_FALSE(ZipUtility::UnzipFile(std::as_bytes(std::span(bytes)), "", {}, &emptyFolderBytes));
    EXPECT_FALSE(ZipUtility::UnzipFile((dir / "missing.zip").string(), (dir / "out").string(), {}, &missingArchive));

    for (auto* callback : {&emptyArchive, &emptyFolder, &emptyFolderBytes, &missingArchive}) {
        EXPECT_THAT(callback->finished, ElementsAre(false));
        EXPECT_THAT(callback->post, IsEmpty());
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("a.zip"));
    EXPECT_EQ(log.Count(kError), 4u);
}

}  // namespace
}  // namespace hub
