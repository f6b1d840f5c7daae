/*
 * Checks that an extractor reports busy from Start until its last archive is done, keeps an
 * archive that succeeded and deletes one that failed. The first two tests pass in a runner that
 * only stores tasks, so they can look at the state between queuing and running. The last one uses
 * the default runner and has to wait for it.
 */
#include "distribution/BackgroundUnzip.hpp"

#include "ZipWriter.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hub {
namespace {

namespace fs = std::filesystem;
using test::ListFiles;
using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;

class BackgroundUnzipTest : public ::testing::Test {
protected:
    // A runner that only queues, so the test decides when the worker side runs.
    BackgroundUnzip::Runner Queue() {
        return [this](std::function<void()> task) { queued.push_back(std::move(task)); };
    }
    // The tasks are moved out first, so a task that queues another one does not disturb the loop.
    // The new one waits for the next call.
    void RunQueued() {
        auto tasks = std::move(queued);
        queued.clear();
        for (auto& task : tasks) task();
    }

    test::TempDir dir;
    engine::LogCapture log;
    std::vector<std::function<void()>> queued;
};

TEST_F(BackgroundUnzipTest, BusyFromStartUntilTheLastExtractionEnds) {
    test::WriteZip(dir / "one.zip", {{"one.txt", "1"}});
    test::WriteZip(dir / "two.zip", {{"two.txt", "2"}});
    BackgroundUnzip unzip(Queue());
    EXPECT_FALSE(unzip.IsBusy());

    unzip.Start((dir / "one.zip").string(), (dir / "out").string());
    EXPECT_TRUE(unzip.IsBusy());  // set before the worker has done anything
    unzip.Start((dir / "two.zip").string(), (dir / "out").string());
    ASSERT_EQ(queued.size(), 2u);

    // Holding the second task back lets the first finish alone. Busy must behave like a count,
    // going from 2 to 1 to 0, since a plain flag would be cleared by the first archive to end.
    auto second = std::move(queued.back());
    queued.pop_back();
    RunQueued();
    EXPECT_TRUE(unzip.IsBusy());  // one archive is still being written out
    second();
    EXPECT_FALSE(unzip.IsBusy());
    EXPECT_THAT(ListFiles(dir / "out"), ElementsAre("one.txt", "two.txt"));
    EXPECT_TRUE(fs::exists(dir / "one.zip"));  // success keeps the archive for the caller
}

TEST_F(BackgroundUnzipTest, FailureDeletesTheArchiveAndClearsBusy) {
    auto good = test::ZipBytes({{"a.txt", "a"}, {"sub/b.txt", "b"}});  // no folder entry: fails after a.txt
    struct Case {
        std::string label;
        std::string bytes;
        bool present;
    };
    // A zip keeps its closing record at the tail, so cutting off 10 bytes makes it unreadable. The
    // third case writes no archive at all, and shows that a missing file also ends in a cleared
    // busy state.
    for (const auto& c : {Case{"corrupt", good.substr(0, good.size() - 10), true}, Case{"missing folder", good, true},
                          Case{"no archive", "", false}}) {
        SCOPED_TRACE(c.label);
        auto archive = dir / (c.label + ".zip");
        if (c.present) WriteFile(archive, c.bytes);
        BackgroundUnzip unzip(Queue());
        unzip.Start(archive.string(), (dir / "out").string());
        RunQueued();
        EXPECT_FALSE(unzip.IsBusy());
        EXPECT_FALSE(fs::exists(archive));
    }
    // Extraction is not rolled back: what was written before the missing folder stopped it stays
    // in the output folder.
    EXPECT_EQ(ReadFile(dir / "out" / "a.txt"), "a");
}

TEST_F(BackgroundUnzipTest, RunsOnTheWorkerRunner) {
    test::WriteZip(dir / "good.zip", {{"x.txt", "x"}});
    WriteFile(dir / "bad.zip", "not a zip");
    BackgroundUnzip unzip;
    unzip.Start((dir / "good.zip").string(), (dir / "out").string());
    unzip.Start((dir / "bad.zip").string(), (dir / "out").string());
    // The work is not bound to this thread, so nothing may be checked before this returns.
    unzip.WaitUntilIdle();

    EXPECT_FALSE(unzip.IsBusy());
    EXPECT_EQ(ReadFile(dir / "out" / "x.txt"), "x");
    EXPECT_TRUE(fs::exists(dir / "good.zip"));
    EXPECT_FALSE(fs::exists(dir / "bad.zip"));
    // Start gives no result, so a failure shows in the log and in the deleted archive.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[ZipUtility.UnzipFile]: "));
}

}  // namespace
}  // namespace hub
