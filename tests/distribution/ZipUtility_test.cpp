/*
 * Checks what zip extraction leaves on disk, in the log and in the callback, for archives that are
 * sound, encrypted, damaged or hold names pointing elsewhere. The fixture's tests build an archive
 * in a temporary folder, extract it into a subfolder beside it, then compare the files found there
 * with the expected ones. The value parameter decides whether the archive is handed over as a path
 * or as bytes in memory, so both ways in must behave alike. Damage is made by patching the bytes
 * of a good archive, either at a found signature or through helpers that locate an entry's header
 * fields. Tests that loop over cases reset the output folder and the captured log before each
 * round, since both belong to the fixture.
 */
#include "distribution/ZipUtility.hpp"

#include "ZipWriter.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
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

// Prefix of the log lines looked for here. A successful run must not log it, and the argument test
// counts its occurrences to get the number of failures.
constexpr std::string_view kError = "[ZipUtility.UnzipFile]: ";

// A fixed seed gives the same bytes on each run, because the standard defines the output of
// mt19937 exactly. Such data hardly compresses, so an entry made from it stays about as large in
// the archive.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Records every call so tests can check what the extraction reported and when.
class RecordingCallback : public UnzipCallback {
public:
    // The one entry name OnPreUnzip answers with false; other names are accepted.
    std::string reject;
    // Names in the order the calls came, kept as own strings so they can be read after extraction
    // has ended.
    std::vector<std::string> pre, post;
    // A list and not a single flag, so that ElementsAre(true) proves both the result and that the
    // call came exactly once.
    std::vector<bool> finished;

    bool OnPreUnzip(const UnzipEntry& entry) override {
        pre.emplace_back(entry.name);
        return entry.name != reject;
    }
    void OnPostUnzip(const UnzipEntry& entry) override { post.emplace_back(entry.name); }
    void OnFinished(bool success) override { finished.push_back(success); }
};

// Selects the UnzipFile overload the fixture calls: the one taking a path or the one taking a byte
// span.
enum class Source { Path, Bytes };

// GoogleTest builds a new fixture for each test and parameter, so folder and log are not shared
// between tests, but they are shared by the rounds of a loop inside one test.
class ZipUtilityTest : public ::testing::TestWithParam<Source> {
protected:
    // The archive lies next to the output folder, not in it, so listing the output shows extracted
    // files alone, while listing the parent also shows anything that escaped.
    fs::path Archive() const { return dir / "archive.zip"; }
    fs::path Out() const { return dir / "out"; }

    bool Unzip(const fs::path& archive, UnzipCallback* callback = nullptr, std::string_view password = {},
               const UnzipOptions& options = {}) {
        if (GetParam() == Source::Path) {
            return ZipUtility::UnzipFile(archive.string(), Out().string(), password, callback, options);
        }
        // The span only views these bytes, so they must stay in a named variable that lives until
        // UnzipFile returns.
        auto bytes = ReadFile(archive);
        return ZipUtility::UnzipFile(std::as_bytes(std::span(bytes)), Out().string(), password, callback, options);
    }
    // Writes the entries to the fixture's archive first, then goes through the overload above, so
    // both sources read the same file content.
    bool Unzip(const std::vector<ZipEntrySpec>& entries, UnzipCallback* callback = nullptr) {
        test::WriteZip(Archive(), entries);
        return Unzip(Archive(), callback);
    }

    test::TempDir dir;
    engine::LogCapture log;
};

TEST_P(ZipUtilityTest, WritesEntriesOverwritingOldFilesKeepingOthers) {
    WriteFile(Out() / "keep.txt", "mine");
    // The old text is longer than "new", so writing over it without truncating would leave a tail
    // behind and fail the comparison below.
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

    // Files are listed by relative path and folders do not appear, which is why the entry "a/c"
    // shows only through big.bin.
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

// An old file is replaced by a new one, not rewritten: whoever else holds it (another link, a
// reader) keeps the old content, whether the entry is inflated whole or streamed.
TEST_P(ZipUtilityTest, ReplacesOldFilesInsteadOfRewritingThem) {
    const auto big = RandomBytes(5000, 2);
    // The default budget takes the 5000 bytes whole, while 1024 is too small for them and forces
    // streaming.
    for (std::size_t budget : {UnzipOptions{}.wholeEntryBudget, std::size_t{1024}}) {
        SCOPED_TRACE(budget);
        fs::remove_all(Out());
        // create_hard_link throws if its target name exists, so the link from the previous round
        // has to go first.
        fs::remove(dir / "other-link");
        WriteFile(Out() / "big.bin", "old content");
        // Both names now refer to one file on disk. Writing into it in place would change what
        // other-link shows; putting a new file under the name leaves the old content reachable
        // here.
        fs::create_hard_link(Out() / "big.bin", dir / "other-link");

        test::WriteZip(Archive(), {{"big.bin", big}});
        ASSERT_TRUE(Unzip(Archive(), nullptr, {}, UnzipOptions{.wholeEntryBudget = budget}));
        EXPECT_EQ(ReadFile(Out() / "big.bin"), big);
        EXPECT_EQ(ReadFile(dir / "other-link"), "old content");
        // Also proves that no temporary file is left beside the replaced one.
        EXPECT_THAT(ListFiles(Out()), ElementsAre("big.bin"));
    }
}

// Counts the entries of /proc/self/fd, so it needs Linux. Iterating opens a descriptor of its own
// that is counted too, which makes the number useful only for comparing two calls.
std::size_t OpenFileCount() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Old files are closed off the extracting thread; every one of them is closed by the end.
TEST_P(ZipUtilityTest, ReplacingAWholeInstallLeavesNoFileOpen) {
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 300; ++i) {
        const auto name = "file" + std::to_string(i) + ".txt";
        WriteFile(Out() / name, "old " + name);
        entries.push_back({name, "new " + name});
    }
    // Taken after the old files are written, so the difference comes from building and extracting
    // the archive alone.
    const auto before = OpenFileCount();
    ASSERT_TRUE(Unzip(entries));
    // Compared right after the call returns, so closing done on another thread must have finished
    // by then, not merely been started.
    EXPECT_EQ(OpenFileCount(), before);
    EXPECT_EQ(ReadFile(Out() / "file0.txt"), "new file0.txt");
    EXPECT_EQ(ReadFile(Out() / "file299.txt"), "new file299.txt");
    EXPECT_EQ(ListFiles(Out()).size(), entries.size());
}

TEST_P(ZipUtilityTest, SkipsEntriesLeavingTheFolderAndWritesTheRest) {
    // Points into the test folder, so a file written there would show up in the listing below.
    auto absolute = (dir / "absolute.txt").string();
    // Each name leads out of the output folder or is written in a Windows form that would. For
    // example "a/../../up2.txt" enters a, returns to out, then climbs to its parent. Backslashes
    // and drive letters count here whatever the platform.
    std::vector<ZipEntrySpec> hostile = {
        {"../up.txt", "x"},         {"a/../../up2.txt", "x"}, {absolute, "x"},
        {"C:\\drive.txt", "x"},     {"c:drive2.txt", "x"},    {"..\\back.txt", "x"},
        {"sub\\..\\..\\back2.txt", "x"}, {"..", "", true},
    };
    // Names that stay inside: "x/../fine.txt" resolves to fine.txt, and "win\\" is taken as a
    // folder because of its closing separator, which inner.txt then needs. The unnamed entry
    // yields no file, yet neither fails the run nor counts as skipped for leaving the folder.
    std::vector<ZipEntrySpec> entries = {{"", "unnamed"}, {"ok.txt", "ok"}, {"x/../fine.txt", "fine"},
                                         {"win\\", ""},   {"win\\inner.txt", "inner"}, {"./dot.txt", "dot"}};
    // Placed after "ok.txt" and before the remaining good names, so the test shows that extraction
    // carries on past them.
    entries.insert(entries.begin() + 2, hostile.begin(), hostile.end());

    ASSERT_TRUE(Unzip(entries));

    // Nothing may appear anywhere in the test folder but the archive and the sound entries.
    EXPECT_THAT(ListFiles(dir.Path()),
                ElementsAre("archive.zip", "out/dot.txt", "out/fine.txt", "out/ok.txt", "out/win/inner.txt"));
    EXPECT_EQ(ReadFile(Out() / "win" / "inner.txt"), "inner");
    EXPECT_EQ(ReadFile(Out() / "fine.txt"), "fine");
    // One log line for each of the eight hostile entries, so none is dropped silently and no good
    // entry is reported.
    EXPECT_EQ(log.Count("skipped entry outside the output folder"), hostile.size());
}

TEST_P(ZipUtilityTest, LinksInTheFolderDoNotLeadOutside) {
    fs::create_directories(dir / "elsewhere");
    WriteFile(dir / "secret.txt", "untouched");
    fs::create_directories(Out());
    // One link stands for a folder on an entry's path, the next for the entry's own file name;
    // both targets lie outside the output folder.
    fs::create_directory_symlink(dir / "elsewhere", Out() / "linked");
    fs::create_symlink(dir / "secret.txt", Out() / "secret.txt");

    // Entries that meet a link do not make the run fail, and ok.txt after them is still written.
    // What becomes of the links themselves is left open.
    ASSERT_TRUE(Unzip({{"linked/x.txt", "x"}, {"secret.txt", "overwritten"}, {"ok.txt", "ok"}}));

    EXPECT_THAT(ListFiles(dir / "elsewhere"), IsEmpty());
    EXPECT_EQ(ReadFile(dir / "secret.txt"), "untouched");
    EXPECT_EQ(ReadFile(Out() / "ok.txt"), "ok");
}

TEST_P(ZipUtilityTest, CallbackChoosesEntriesAndHearsTheResultOnce) {
    RecordingCallback callback;
    callback.reject = "skip.txt";
    ASSERT_TRUE(Unzip({{"d", "", true}, {"skip.txt", "no"}, {"d/keep.txt", "yes"}}, &callback));

    // Folder entries are announced too, with a trailing slash, and a rejected entry appears here
    // but not among the written ones.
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
        // Without this, locked.txt from the round with the right password would still be there in
        // the later ones.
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
    // The complete list of files expected, in the order ListFiles returns them; it is compared for
    // equality.
    std::vector<std::string> filesAfter;
};

TEST_P(ZipUtilityTest, FileEntriesNeedTheirFolder) {
    // Extraction stops at the first entry that cannot be placed and keeps what came before. In the
    // first case first.txt is written, sub/second.txt fails for want of its folder, and third.txt
    // is not reached. The z.txt entries prove the same stop when a file and a folder compete for
    // one name.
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
    // Stored without compression, this run of B stands unchanged in the archive, so a case below
    // can find it and alter one byte in its middle.
    const std::string second(3000, 'B');
    auto good = test::ZipBytes({{"first.txt", "AAAA"}, {"second.txt", second}}, ZipOptions{.store = true, .password = {}});
    // Works on a copy, so each case starts from the intact archive and carries a single kind of
    // damage.
    auto damaged = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        std::string label;
        std::string bytes;
        // Files that must be there, though others may be as well. An empty list is stricter: then
        // nothing at all may have been written.
        std::vector<std::string> filesAfter;
    };
    // Where the damage sits decides what survives. The central directory stands at the end of a
    // zip, so losing or breaking it leaves no entry to extract, while damage that concerns only
    // second.txt comes to light after first.txt is written. Changing a B to a C keeps the size
    // right, so the CRC has to reveal it.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), {}},
        {"truncated end record", good.substr(0, good.size() - 5), {}},
        {"damaged central directory",
         damaged([](std::string& b) { b[b.find("PK\x01\x02")] = 'X'; }), {}},
        {"central directory pointing past the end",
         damaged([](std::string& b) {
             // Starting 4 bytes past the first central signature finds the next one, which belongs
             // to second.txt. The local header offset is a little-endian field at 42, so setting
             // its byte 3 to 0x7F gives an offset above two billion in an archive of a few
             // kilobytes.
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
        // The output folder may not exist when extraction failed early, and then there is nothing
        // to list.
        auto written = fs::exists(Out()) ? ListFiles(Out()) : std::vector<std::string>{};
        for (const auto& file : c.filesAfter) EXPECT_THAT(written, ::testing::Contains(file));
        if (c.filesAfter.empty()) {
            EXPECT_THAT(written, IsEmpty());
        }
        // Whenever something was written, first.txt must be among it and complete.
        if (!written.empty()) {
            EXPECT_EQ(ReadFile(Out() / "first.txt"), "AAAA");
        }
    }
}

// Header fields of an entry, as offsets from its CRC-32 in the local and the central header.
enum class Field : std::size_t { Crc = 0, CompressedSize = 4, UncompressedSize = 8 };

// Puts the value together byte by byte, lowest first as zip stores it, so the host's byte order
// does not matter: 2A 01 00 00 gives 298. The cast to unsigned char stops bytes from 0x80 up being
// sign-extended into the higher bits. Reading past the end throws through at().
std::uint32_t ReadU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return value;
}

void WriteU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the headers of the named entry keep their CRC-32: the local header first, then the central one.
std::vector<std::size_t> CrcOffsets(const std::string& zip, std::string_view name) {
    // Field positions counted from the signature. The two header kinds hold the same fields at
    // different places, so each needs its own set.
    struct Header {
        std::string_view signature;
        std::size_t crc, nameLength, name;
    };
    std::vector<std::size_t> found;
    for (auto header : {Header{"PK\x03\x04", 14, 26, 30}, Header{"PK\x01\x02", 16, 28, 46}}) {
        for (auto at = zip.find(header.signature); at != std::string::npos; at = zip.find(header.signature, at + 1)) {
            // The name length has two bytes but four are read, so the mask drops the field that
            // follows it.
            auto length = ReadU32(zip, at + header.nameLength) & 0xFFFF;
            // compare() shortens its range at the end of the string, so the separate length check
            // is needed to rule out a false match there.
            if (zip.compare(at + header.name, length, name) == 0 && length == name.size()) found.push_back(at + header.crc);
        }
    }
    return found;
}

// The same field of both headers of the entry, moved by `delta`, so the archive lies consistently.
std::string WithChangedHeaders(std::string zip, std::string_view name, Field field, int delta) {
    auto offsets = CrcOffsets(zip, name);
    // Exactly one local and one central header are expected. With any other number the change
    // would be partial or hit the wrong place, so the test stops instead of running on a
    // misleading archive.
    if (offsets.size() != 2) throw std::runtime_error("entry headers not found: " + std::string(name));
    for (auto at : offsets) {
        at += static_cast<std::size_t>(field);
        // A negative delta becomes a large unsigned number and the sum wraps: -1 turns into
        // 0xFFFFFFFF, and adding that lowers the field by one.
        WriteU32(zip, at, ReadU32(zip, at) + static_cast<std::uint32_t>(delta));
    }
    return zip;
}

// Relies on the local header coming first in the offsets: its CRC is at 14 and the method at 8,
// hence the 6 bytes back. The entry must exist, as front() on an empty list is undefined.
std::uint16_t MethodOf(const std::string& zip, std::string_view name) {
    return static_cast<std::uint16_t>(ReadU32(zip, CrcOffsets(zip, name).front() - 6) & 0xFFFF);
}

// Entries small enough are inflated whole and larger ones stream; both check the data against
// the header the same way, and a damaged entry leaves the old file of its name alone.
TEST_P(ZipUtilityTest, EntryDataMustMatchItsHeaderWholeOrStreamed) {
    std::string content;
    // Repeated words with changing numbers (0, 919, 838, ...) compress well without being uniform.
    // The random tail added next hardly compresses, and the total of over 6500 bytes exceeds the
    // small budget used for streaming.
    for (int i = 0; content.size() < 6000; ++i) content += "line " + std::to_string(i * 7919 % 1000) + " of the pack\n";
    content += RandomBytes(500, 3);
    struct Damage {
        std::string label;
        Field field;
        int delta;
    };
    // A delta of 0 is the control case that must succeed. The others change a header and leave the
    // data alone, so the mismatch can be found only by checking the data against it.
    const std::vector<Damage> damages = {
        {"intact", Field::Crc, 0},
        {"CRC mismatch", Field::Crc, 1},
        {"size says more than the data holds", Field::UncompressedSize, 1},
        {"size says less than the data holds", Field::UncompressedSize, -1},
        {"compressed size cuts the data short", Field::CompressedSize, -16},
    };
    struct Path {
        std::string label;
        std::size_t budget;
    };
    const std::vector<Path> paths = {{"whole", UnzipOptions{}.wholeEntryBudget}, {"streamed", 1024}};
    for (bool store : {false, true}) {
        const auto good = test::ZipBytes({{"first.txt", "1"}, {"victim.bin", content}, {"last.txt", "3"}},
                                         ZipOptions{.store = store, .password = {}});
        // Makes sure the writer really used the method asked for, 0 for stored and 8 for deflated;
        // otherwise the two rounds could test the same thing.
        ASSERT_EQ(MethodOf(good, "victim.bin"), store ? 0 : 8);
        for (const auto& path : paths) {
            for (const auto& damage : damages) {
                SCOPED_TRACE((store ? "stored, " : "deflated, ") + path.label + ", " + damage.label);
                const bool intact = damage.delta == 0;
                fs::remove_all(Out());
                WriteFile(Out() / "victim.bin", "the old file");
                // Local and central header get the same wrong value, so comparing them with each
                // other would not expose it.
                WriteFile(Archive(), WithChangedHeaders(good, "victim.bin", damage.field, damage.delta));
                log.Clear();
                RecordingCallback callback;

                EXPECT_EQ(Unzip(Archive(), &callback, {}, UnzipOptions{.wholeEntryBudget = path.budget}), intact);
                EXPECT_THAT(callback.finished, ElementsAre(intact));
                EXPECT_EQ(ReadFile(Out() / "victim.bin"), intact ? content : "the old file");
                // Listed alphabetically, not in archive order: last.txt follows victim.bin in the
                // archive, so its absence after damage shows that extraction stopped there.
                // victim.bin remains in the second list as the old file.
                const std::vector<std::string> all = {"first.txt", "last.txt", "victim.bin"};
                const std::vector<std::string> upToTheDamage = {"first.txt", "victim.bin"};
                EXPECT_EQ(ListFiles(Out()), intact ? all : upToTheDamage);
                EXPECT_EQ(log.Contains(engine::LogType::Error, std::string(kError) + "cannot read entry 'victim.bin'"),
                          !intact);
            }
        }
    }
}

// Runs each TEST_P above twice, and the lambda ends the test names in Path or Bytes, so a failure
// tells which source was used.
INSTANTIATE_TEST_SUITE_P(BothSources, ZipUtilityTest, ::testing::Values(Source::Path, Source::Bytes),
                         [](const auto& info) { return info.param == Source::Path ? "Path" : "Bytes"; });

// Stands outside the fixture because it picks the overload itself for each call.
TEST(ZipUtilityArguments, EmptyPathsFailAndReportFinished) {
    test::TempDir dir;
    test::WriteZip(dir / "a.zip", {{"x.txt", "x"}});
    auto bytes = ReadFile(dir / "a.zip");
    engine::LogCapture log;
    // One callback for each call, so a missing or doubled OnFinished cannot be hidden by another
    // call's.
    RecordingCallback emptyArchive, emptyFolder, emptyFolderBytes, missingArchive;

    EXPECT_FALSE(ZipUtility::UnzipFile("", (dir / "out").string(), {}, &emptyArchive));
    EXPECT_FALSE(ZipUtility::UnzipFile((dir / "a.zip").string(), "", {}, &emptyFolder));
    EXPECT_FALSE(ZipUtility::UnzipFile(std::as_bytes(std::span(bytes)), "", {}, &emptyFolderBytes));
    EXPECT_FALSE(ZipUtility::UnzipFile((dir / "missing.zip").string(), (dir / "out").string(), {}, &missingArchive));

    for (auto* callback : {&emptyArchive, &emptyFolder, &emptyFolderBytes, &missingArchive}) {
        EXPECT_THAT(callback->finished, ElementsAre(false));
        EXPECT_THAT(callback->post, IsEmpty());
    }
    // The missing archive was given a usable output path, so this shows that the folder is not
    // created when the archive cannot be opened.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("a.zip"));
    // Four failing calls and four log lines with the prefix.
    EXPECT_EQ(log.Count(kError), 4u);
}

}  // namespace
}  // namespace hub
