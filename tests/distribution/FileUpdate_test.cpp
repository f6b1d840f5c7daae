/*
 * Checks the steps that bring a data folder up to a new file list: Changes picks the files to
 * fetch, Verify checks the fetched copies, and Commit moves them over their targets and writes the
 * list last. That order matters, because the list records what is installed and must not get ahead
 * of the files. The later tests make single steps fail, through blocked targets, missing files or
 * a size limit, and check that the old state survives.
 */
#include "distribution/FileUpdate.hpp"
#include "engine/core/Log.hpp"
#include "shell/Util.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

namespace fs = std::filesystem;
using hub::FileChange;
using hub::FileList;
using hub::FileUpdate;
using hub::test::ReadFile;
using hub::test::WriteFile;

class FileUpdateTest : public ::testing::Test {
protected:
    FileUpdateTest() { engine::Log::SetEcho(false); }

    // Flattens each change to path|hash, so that one comparison covers the choice, the hash and
    // the order.
    std::vector<std::string> ChangedPaths(const std::map<std::string, std::string>& stored, std::string_view list) {
        std::vector<std::string> paths;
        for (const auto& change : FileUpdate::Changes(stored, FileList::Parse(list, "test"), data)) {
            paths.push_back(change.path + "|" + change.hash);
        }
        return paths;
    }

    // A fetched file waiting next to its target.
    FileChange Fetched(const std::string& path, const std::string& content) {
        // The hash is the digest of the content, so the change passes Verify until a test alters
        // the file or sets fetchedMd5.
        FileChange change(path, hub::Util::md5(content), data / path);
        WriteFile(change.temporary, content);
        return change;
    }

    hub::test::TempDir temp;
    // Built from temp, so it has to be declared after it.
    fs::path data = temp / "data";
    engine::LogCapture log;
};

// One row for the comparison: stored maps a path to the hash recorded at the last update, and list
// is the new list as text.
struct ChangeCase {
    const char* name;
    std::map<std::string, std::string> stored;
    std::vector<std::string> present;  // files in the data folder
    const char* list;
    std::vector<std::string> expected;  // path|hash, in list order
};

TEST_F(FileUpdateTest, ChangesAreMissingUnknownOrRehashedFilesWithTheLaterLineWinning) {
    // In the first double listing, a|1, b|1, a|2 yields b|1 and then a|2, because the earlier line
    // for a is dropped together with its place. In the second one the surviving line a|2 matches
    // the stored hash, so nothing is fetched.
    const ChangeCase cases[] = {
        {"UpToDate", {{"a", "1"}}, {"a"}, "a|1\n", {}},
        {"MissingLocally", {{"a", "1"}}, {}, "a|1\n", {"a|1"}},
        {"UnknownToTheStoredList", {}, {"a"}, "a|1\n", {"a|1"}},
        {"AnotherHash", {{"a", "1"}}, {"a"}, "a|2\n", {"a|2"}},
        {"ListedTwiceFetchedOnceAtTheLaterLine", {}, {}, "a|1\nb|1\na|2\n", {"b|1", "a|2"}},
        {"ListedTwiceAndTheLaterLineIsInstalled", {{"a", "2"}}, {"a"}, "a|1\na|2\n", {}},
        {"LeavingTheFolderIsRefused", {}, {}, "../x|1\n/etc/x|1\nsub/../../x|1\nok|1\n", {"ok|1"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(data);
        // The content does not matter, since the hash is compared with the stored one and not with
        // the file. That is why UpToDate holds although the digest of x is not 1.
        for (const auto& path : c.present) WriteFile(data / path, "x");
        EXPECT_EQ(ChangedPaths(c.stored, c.list), c.expected) << c.name;
    }
    // The log gathers messages over all rows, and the three come from the last one: a parent path,
    // an absolute path, and sub/../../x, which enters one folder and climbs two.
    EXPECT_EQ(log.Count("refused a path outside the data folder"), 3u);
}

TEST_F(FileUpdateTest, VerifyDeletesAFileThatDoesNotMatchItsDigestAndIgnoresOpaqueHashes) {
    auto good = Fetched("good", "good");
    auto bad = Fetched("bad", "bad");
    // The recorded hash is still the digest of the old content, so the file no longer matches.
    WriteFile(bad.temporary, "tampered");
    // A hash like v7 is no MD5 digest and cannot be checked against the content, so it must not
    // count as a mismatch.
    FileChange opaque("opaque", "v7", data / "opaque");
    WriteFile(opaque.temporary, "anything");
    const std::vector<FileChange> changes{good, opaque};
    EXPECT_TRUE(FileUpdate::Verify(changes));
    const std::vector<FileChange> withBad{good, bad, opaque};
    EXPECT_FALSE(FileUpdate::Verify(withBad));
    EXPECT_FALSE(fs::exists(bad.temporary));
    EXPECT_TRUE(fs::exists(good.temporary));

    // A digest taken as the bytes arrived stands for the file.
    auto digested = Fetched("digested", "digested");
    digested.fetchedMd5 = hub::Util::md5("digested");
    auto misdigested = Fetched("misdigested", "misdigested");
    // The file on disk is correct here and only the digest from the transfer differs. The refusal
    // shows that Verify goes by that digest when it is set.
    misdigested.fetchedMd5 = hub::Util::md5("something else");
    EXPECT_TRUE(FileUpdate::Verify(std::vector<FileChange>{digested}));
    EXPECT_FALSE(FileUpdate::Verify(std::vector<FileChange>{misdigested}));
}

TEST_F(FileUpdateTest, CommitReplacesEveryTargetThenWritesTheList) {
    WriteFile(data / "a", "old a");
    fs::create_directories(data / "empty");  // an empty folder in the way goes
    // Covers the three kinds of target: an existing file, a new file in a subfolder, and a path
    // held by an empty folder.
    const std::vector<FileChange> changes{Fetched("a", "new a"), Fetched("sub/b", "b"), Fetched("empty", "e")};
    EXPECT_TRUE(FileUpdate::Commit(changes, data / "app.txt", "the list\n"));
    EXPECT_EQ(ReadFile(data / "a"), "new a");
    EXPECT_EQ(ReadFile(data / "sub/b"), "b");
    EXPECT_EQ(ReadFile(data / "empty"), "e");
    EXPECT_EQ(ReadFile(data / "app.txt"), "the list\n");
    for (const auto& change : changes) EXPECT_FALSE(fs::exists(change.temporary));
    EXPECT_FALSE(fs::exists(data / "app.txt.tmp"));
}

TEST_F(FileUpdateTest, ACommitThatCannotPlaceEveryFileKeepsTheListAndTheOldFiles) {
    struct Case {
        const char* name;
        std::function<void(const FileChange&)> spoil;
    };
    // The first row puts a folder with a file in it at the target, which a rename cannot replace.
    // The second removes the source of the move. Both spoil b and leave a intact.
    const Case cases[] = {
        {"FolderWhereTheFileGoes", [](const FileChange& c) { fs::remove(c.target), WriteFile(c.target / "keep", "k"); }},
        {"FetchedFileGone", [](const FileChange& c) { fs::remove(c.temporary); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(data);
        WriteFile(data / "app.txt", "old list\n");
        WriteFile(data / "a", "old a");
        WriteFile(data / "b", "old b");
        const std::vector<FileChange> changes{Fetched("a", "new a"), Fetched("b", "new b")};
        c.spoil(changes[1]);
        EXPECT_FALSE(FileUpdate::Commit(changes, data / "app.txt", "new list\n")) << c.name;
        // Writing the new list would record b as current although it was never placed, so one
        // failed move is enough to hold the list back.
        EXPECT_EQ(ReadFile(data / "app.txt"), "old list\n") << c.name;
        EXPECT_EQ(ReadFile(data / "a"), "new a") << c.name;  // the others still go in
        // In the first row b is now a folder and has no content to read, so the old text is
        // checked only in the second.
        if (fs::is_regular_file(data / "b")) {
            EXPECT_EQ(ReadFile(data / "b"), "old b") << c.name;
        }
    }
    // Each of the two rows leaves one failed move and one kept list in the log.
    EXPECT_EQ(log.Count("cannot move"), 2u);
    EXPECT_EQ(log.Count("stays as it was"), 2u);
}

// Names deleted in `folder` while `action` runs.
template <class Action>
std::vector<std::string> DeletedDuring(const fs::path& folder, Action action) {
    // The non-blocking mode lets read fail once the queue is empty, which ends the loop below
    // instead of waiting for more events.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // The watch has to exist before the action runs, as earlier events are not recorded. A rename
    // over an existing file is not reported as a delete in the folder, so only a real removal
    // shows up.
    EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_DELETE), 0);
    action();
    std::vector<std::string> deleted;
    // The buffer is read in place as event records, so it needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0) deleted.emplace_back(event->name);
            // Records vary in length: a 16-byte header followed by len bytes of padded name, so a
            // len of 16 puts the next record 32 bytes further on.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    return deleted;
}

TEST_F(FileUpdateTest, ATargetIsReplacedWithoutAMomentWithoutIt) {
    WriteFile(data / "a", "old a");
    WriteFile(data / "app.txt", "old list\n");
    const std::vector<FileChange> changes{Fetched("a", "new a")};
    // A delete before the rename would leave a kill in between with no file at all.
    const auto deleted = DeletedDuring(data, [&] { EXPECT_TRUE(FileUpdate::Commit(changes, data / "app.txt", "list\n")); });
    EXPECT_THAT(deleted, ::testing::IsEmpty());
    EXPECT_EQ(ReadFile(data / "a"), "new a");
}

// Writes beyond `bytes` fail as on a full disk while it lives.
class FileSizeLimit {
public:
    // Crossing the limit raises SIGXFSZ, which would end the process by default. It is ignored
    // before the limit drops, so the write fails with an error instead. Only the soft limit is
    // lowered, because an ordinary process could not raise the hard one again. Both settings apply
    // to the whole process, so the object should live briefly.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the old signal handling returns, so an oversized write never
    // meets the default action.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST_F(FileUpdateTest, AListThatCannotBeWrittenFailsTheCommitAndKeepsTheOldList) {
    WriteFile(data / "app.txt", "old list\n");
    // Fetched before the limit applies, so that only the 4000-byte list runs into the 1024 bytes.
    const std::vector<FileChange> changes{Fetched("a", "a")};
    {
        // Small writes stay buffered, so the short write only shows when the file is closed.
        const FileSizeLimit full(1024);
        EXPECT_FALSE(FileUpdate::Commit(changes, data / "app.txt", std::string(4000, 'x')));
    }
    EXPECT_EQ(ReadFile(data / "app.txt"), "old list\n");
    EXPECT_FALSE(fs::exists(data / "app.txt.tmp"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot write"));

    fs::remove(data / "app.txt");
    // The temporary file can be written this time, but a folder with content cannot be replaced by
    // the rename. The temporary file has to be cleaned up on this path too.
    fs::create_directories(data / "app.txt" / "in the way");
    EXPECT_FALSE(FileUpdate::WriteAtomically(data / "app.txt", "list\n"));
    EXPECT_FALSE(fs::exists(data / "app.txt.tmp"));
}

}  // namespace
