/*
 * Runs the download classes against a loopback HTTP server and checks the files, progress values,
 * callbacks and log lines they leave. Tests write files under the server's root, attach faults
 * such as a status, a delay or a speed limit to a path, start a transfer and then pump frames
 * until a condition holds. TransferTest polls single requests as wait objects, while QueueTest
 * goes through the shared DownloadSingleFiles manager, whose group callbacks feed the counters
 * loaded and failed and the list progress. Faults are set before the load begins, so that the
 * first request already meets them.
 */
#include "distribution/DownloadSingleFiles.hpp"
#include "distribution/SimpleDownload.hpp"
#include "distribution/SingleStreamingWebRequest.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "shell/Util.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using hub::DownloadSingleFiles;
using hub::test::Fault;
using hub::test::ReadFile;
using hub::test::WriteFile;

// Byte i is (i * 131 + 7) % 251, so the sequence starts 7, 138, 18. It repeats every 251 bytes,
// which fits no power-of-two block size, so a 4096-byte block written at the offset of its
// neighbour makes the comparison fail.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}

class TransferTest : public hub::test::NetworkFixture {
protected:
    std::unique_ptr<hub::SingleStreamingWebRequest> Stream(const std::string& path, const fs::path& target,
                                                           std::int32_t total = 0) {
        return std::make_unique<hub::SingleStreamingWebRequest>(server->Url(path), target.string(), total);
    }
    // Polls a wait object once per frame, as a waiting routine does.
    void Wait(engine::WaitObject& object) {
        // ASSERT_TRUE leaves only this helper. When the frame limit runs out the failure is
        // recorded, and the calling test still goes on to its own checks.
        ASSERT_TRUE(PumpUntil([&] { return !object.KeepWaiting(); }));
    }
};

TEST_F(TransferTest, StreamingWritesTheWholeFileWithProgressFromTheAnnouncedLength) {
    const auto body = Pattern(300 * 1024);
    WriteFile(serverRoot / "big.bin", body);
    // At 3 MiB per second the 300 KiB body takes about a tenth of a second, so it arrives over
    // several frames and partial progress can be seen.
    server->SetFault("/big.bin", Fault{.bytesPerSecond = 3 * 1024 * 1024});
    auto target = temp / "big.bin";
    // The target already holds other text, so the final comparison also proves that the old bytes
    // are replaced and not added to.
    WriteFile(target, "old content");

    // The total of 5 is deliberately wrong. Measured against it, progress would be complete after
    // five bytes; the values strictly between 0 and 1 expected below need the length the server
    // announces.
    auto request = Stream("/big.bin", target, 5);
    std::vector<float> progress;
    request->OnProgress = [&](float p) { progress.push_back(p); };
    Wait(*request);
    EXPECT_FALSE(request->IsError());
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    request->Dispose();

    EXPECT_EQ(ReadFile(target), body);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // A single jump to 1 would pass the ordering check above, so one value strictly between 0 and
    // 1 is required as well.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    // The request asked for no content encoding.
    auto record = server->Requests().back();
    // The header has to be present and empty. This assertion also guards the dereference on the
    // next line.
    ASSERT_TRUE(record.Header("Accept-Encoding"));
    EXPECT_EQ(*record.Header("Accept-Encoding"), "");
}

TEST_F(TransferTest, StreamingWithoutALengthReportsNoProgressButStillArrives) {
    WriteFile(serverRoot / "chunked.bin", Pattern(70000));
    // A chunked response carries no Content-Length, and the total passed below is 0, so there is
    // no length to measure progress against.
    server->SetFault("/chunked.bin", Fault{.chunked = true});
    auto target = temp / "chunked.bin";
    auto request = Stream("/chunked.bin", target, 0);
    std::vector<float> progress;
    request->OnProgress = [&](float p) { progress.push_back(p); };
    Wait(*request);
    EXPECT_FALSE(request->IsError());
    request->Dispose();
    EXPECT_EQ(ReadFile(target), Pattern(70000));
    // Each also accepts an empty list, so both no reports at all and reports of 0 satisfy this.
    EXPECT_THAT(progress, ::testing::Each(0.0f));
}

// One row of the failure table. The name becomes the suffix of the generated test, so it must be
// unique in the table and made of letters, digits or underscores.
struct StreamFailure {
    const char* name;
    Fault fault;
};

// TransferTest already brings in the gtest base class, so only the parameter interface is added
// here.
class StreamingFailureTest : public TransferTest, public ::testing::WithParamInterface<StreamFailure> {};

TEST_P(StreamingFailureTest, EndsTheWaitWithAnError) {
    WriteFile(serverRoot / "f.bin", Pattern(200000));
    server->SetFault("/f.bin", GetParam().fault);
    auto request = Stream("/f.bin", temp / "f.bin");
    // The point of the test: a failed transfer must also turn KeepWaiting false, or a routine
    // waiting on it would never resume.
    Wait(*request);
    EXPECT_TRUE(request->IsError());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SingleStreamingWebRequest fail:" + server->Url("/f.bin")));
    request->Dispose();
}

// The body served is 200000 bytes, so closing after 1000 or 70000 bytes ends it early in both
// cases.
INSTANTIATE_TEST_SUITE_P(Faults, StreamingFailureTest,
                         ::testing::Values(StreamFailure{"NotFound", Fault{.status = 404}},
                                           StreamFailure{"ServerError", Fault{.status = 500}},
                                           StreamFailure{"PartialContent", Fault{.partialContent = true}},
                                           StreamFailure{"Truncated", Fault{.closeAfter = 1000}},
                                           StreamFailure{"DroppedMidBody", Fault{.closeAfter = 70000, .reset = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, StreamingFollowsARedirectToTheFile) {
    WriteFile(serverRoot / "moved.bin", Pattern(100000));
    // The delay sits on the final file, not on the redirect. For about 300 ms the 302 has been
    // answered but the file has not, and a request that took the 302 for its end would fail the
    // checks below.
    server->SetFault("/moved.bin", Fault{.headerDelay = std::chrono::milliseconds(300)});
    server->SetFault("/old.bin", Fault{.status = 302, .location = "/moved.bin"});
    auto target = temp / "moved.bin";
    auto request = Stream("/old.bin", target);
    Wait(*request);
    EXPECT_FALSE(request->IsError());
    request->Dispose();
    EXPECT_EQ(ReadFile(target), Pattern(100000));
}

TEST_F(TransferTest, StreamingFailsWithoutARequestWhenTheTargetCannotBeCreated) {
    WriteFile(serverRoot / "f.bin", "x");
    auto request = Stream("/f.bin", temp / "no" / "such" / "folder" / "f.bin");
    // No frame is pumped before this check: the failure to open the target is known as soon as the
    // constructor returns, and no request reaches the server.
    EXPECT_FALSE(request->KeepWaiting());
    EXPECT_TRUE(request->IsError());
    EXPECT_EQ(server->Requests().size(), 0u);
}

TEST_F(TransferTest, ConnectionRefusedIsAnError) {
    // Nothing listens on port 1 of the loopback address.
    hub::SimpleDownload download("http://127.0.0.1:1/f.bin");
    // No HTTP status ever arrives here, so the error has to come from the failed connection
    // itself. Both download classes must report it.
    Wait(download);
    EXPECT_TRUE(download.isError());
    hub::SingleStreamingWebRequest stream("http://127.0.0.1:1/f.bin", (temp / "f.bin").string(), 0);
    Wait(stream);
    EXPECT_TRUE(stream.IsError());
}

TEST_F(TransferTest, CancellingMidTransferReleasesEverything) {
    WriteFile(serverRoot / "slow.bin", Pattern(2 * 1024 * 1024));
    // 2 MiB at 256 KiB per second needs about eight seconds, so the transfer is still far from
    // done when the first progress shows up and Dispose is called.
    server->SetFault("/slow.bin", Fault{.bytesPerSecond = 256 * 1024});
    auto target = temp / "slow.bin";
    auto request = Stream("/slow.bin", target);
    ASSERT_TRUE(PumpUntil([&] { return request->Progress() > 0.0f; }));
    request->Dispose();
    request->Dispose();  // twice is harmless
    EXPECT_FALSE(request->KeepWaiting());
    Frames(3);
    // file_size throws for a missing path, so this expects the partial file to be still there
    // after the cancel, as well as shorter than the whole.
    EXPECT_LT(fs::file_size(target), 2u * 1024 * 1024);
}

TEST_F(TransferTest, SimpleDownloadCollectsTheBodyAndTreatsOtherStatusesAsErrors) {
    WriteFile(serverRoot / "small.txt", "hello");
    hub::SimpleDownload ok(server->Url("/small.txt"));
    Wait(ok);
    EXPECT_FALSE(ok.isError());
    EXPECT_FALSE(ok.IsLoading());
    // The body is raw bytes with no terminator, so the string is built from pointer and size.
    std::string text(reinterpret_cast<const char*>(ok.Data().data()), ok.Data().size());
    EXPECT_EQ(text, "hello");

    // Nothing was written under this name, so the server's own answer for an unknown path has to
    // count as an error.
    hub::SimpleDownload missing(server->Url("/missing.txt"));
    Wait(missing);
    EXPECT_TRUE(missing.isError());
}

class QueueTest : public TransferTest {
protected:
    // Bound after the NetworkFixture base has been constructed. The test that resets the player
    // does not use this reference afterwards.
    DownloadSingleFiles& manager = *DownloadSingleFiles::Instance();

    DownloadSingleFiles::AssetPtr Asset(const std::string& name) {
        return std::make_shared<DownloadSingleFiles::Asset>(server->Url("/" + name), (temp / "out" / name).string());
    }
    // Each file's body names the file, for example "body of a.txt", so a body saved under the
    // wrong name would show. The assets keep the order of the names, which tests rely on when they
    // index the group.
    DownloadSingleFiles::Group Serve(std::initializer_list<const char*> names) {
        DownloadSingleFiles::Group group;
        for (const char* name : names) {
            WriteFile(serverRoot / name, std::string("body of ") + name);
            group.push_back(Asset(name));
        }
        return group;
    }

    std::vector<float> progress;
    // loaded and failed count groups, not files: three files that arrive in one group raise loaded
    // by 1.
    int loaded = 0;
    int failed = 0;
    // The callbacks capture the fixture, so they write into these members for as long as the
    // manager holds the group.
    void Load(const DownloadSingleFiles::Group& group) {
        manager.LoadGroup(
            group, [this](const auto&) { ++loaded; }, [this](const auto&) { ++failed; },
            [this](const auto&, float p) { progress.push_back(p); });
    }
};

TEST_F(QueueTest, AGroupReportsProgressPerFileAndLoadsOnce) {
    EXPECT_EQ(manager.GetSceneObject().Name(), "[DownloadManager]");
    auto group = Serve({"a.txt", "b.txt", "c.txt"});
    Load(group);
    Frames(1);
    EXPECT_EQ(manager.RunningCount(), 1u);  // one new download per frame
    ASSERT_TRUE(PumpUntil([&] { return loaded == 1; }));
    // The value is finished files over files in the group, reported once per file: 1/3, 2/3, 3/3.
    EXPECT_THAT(progress, ::testing::ElementsAre(::testing::FloatEq(1.0f / 3.0f), ::testing::FloatEq(2.0f / 3.0f), ::testing::FloatEq(1.0f)));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ReadFile(temp / "out" / "b.txt"), "body of b.txt");
    EXPECT_EQ(group[1]->SavedMd5(), hub::Util::md5("body of b.txt"));
    EXPECT_TRUE(log.Contains("DownloadSingleFiles>> start load:" + (temp / "out" / "a.txt").string()));
    EXPECT_TRUE(log.Contains("DownloadSingleFiles>> success:" + (temp / "out" / "a.txt").string()));
    // The loaded callback may come before the finished items are gone, so two frames pass before
    // the running list and the child objects are checked.
    Frames(2);
    EXPECT_EQ(manager.RunningCount(), 0u);
    EXPECT_EQ(manager.GetTransform().ChildCount(), 0u);
}

// With no files there is no last file to finish, so neither callback comes. A caller must not wait
// for one after passing an empty group.
TEST_F(QueueTest, AnEmptyGroupReportsNothing) {
    Load({});
    Frames(3);
    EXPECT_EQ(loaded + failed, 0);
    EXPECT_TRUE(progress.empty());
}

TEST_F(QueueTest, TheFirstFailureIsReportedOnceAndLaterOnesAreSilent) {
    auto group = Serve({"ok.txt", "bad1.txt", "bad2.txt"});
    // The delay lets ok.txt finish before either bad file answers, which fixes the progress at
    // exactly one value, 1/3.
    server->SetFault("/bad*", Fault{.status = 404, .headerDelay = std::chrono::milliseconds(150)});
    Load(group);
    // The second failure triggers no callback, so the wait watches the log for both errors.
    // RunningCount is 2 here because the failed items still count as running.
    ASSERT_TRUE(PumpUntil([&] { return server->CountFor("/bad2.txt") == 1 && manager.RunningCount() == 2 &&
                                       log.Count("DownloadSingleFiles>> error:") == 2; }));
    Frames(3);
    EXPECT_THAT(progress, ::testing::ElementsAre(::testing::FloatEq(1.0f / 3.0f)));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 0);
    // Failed items stay in the running list until someone disposes them.
    manager.DisposeAll();
    Frames(2);
    EXPECT_EQ(manager.RunningCount(), 0u);
}

TEST_F(QueueTest, StoppingAQueuedAssetRemovesItWithoutStartingIt) {
    auto group = Serve({"a.txt", "b.txt"});
    manager.LoadAsset(group[0]);
    manager.LoadAsset(group[1]);
    // No frame has run since LoadAsset, so both assets are still queued and the stop only has to
    // take one out of the queue.
    manager.StopLoadAsset(group[1]);
    EXPECT_EQ(manager.QueuedCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(temp / "out" / "a.txt"); }));
    // The manager starts one download per frame, so five more frames would be enough for b.txt to
    // start had it stayed queued.
    Frames(5);
    EXPECT_EQ(server->CountFor("/b.txt"), 0u);
}

TEST_F(QueueTest, StoppingARunningAssetDestroysItsItemAtOnce) {
    auto group = Serve({"slow.txt"});
    server->SetFault("/slow.txt", Fault{.headerDelay = std::chrono::milliseconds(300)});
    Load(group);
    Frames(1);
    ASSERT_EQ(manager.RunningCount(), 1u);
    // The checks that follow run without a frame in between: stopping a running asset removes its
    // item and its child object within the call.
    manager.StopLoadAsset(group[0]);
    EXPECT_EQ(manager.RunningCount(), 0u);
    EXPECT_EQ(manager.GetTransform().ChildCount(), 0u);
    // The predicate never holds, so this simply pumps 40 frames and ignores the result. A late
    // callback or file would show up in the checks below.
    PumpUntil([] { return false; }, 40);
    EXPECT_EQ(loaded + failed, 0);
    EXPECT_FALSE(fs::exists(temp / "out" / "slow.txt"));
}

TEST_F(QueueTest, NeverRunsMoreThanTheLimitAndDisposeAllStopsEverything) {
    DownloadSingleFiles::Group group;
    for (int i = 0; i < 25; ++i) {
        // Appended: g++ 12 at -O3 warns falsely (-Wrestrict) on "f" + std::to_string(i).
        const auto name = std::string("f").append(std::to_string(i)).append(".bin");
        WriteFile(serverRoot / name, Pattern(64 * 1024));
        group.push_back(Asset(name));
    }
    // At 128 KiB per second each 64 KiB file takes about half a second, so early downloads are
    // still running while later ones start, one per frame.
    server->SetFault("/f*", Fault{.bytesPerSecond = 128 * 1024});
    Load(group);
    std::size_t peak = 0;
    // The peak is sampled inside the predicate, which stops at the first sight of ten running
    // downloads. The ceiling is checked at the end from the server's side with PeakConcurrent.
    PumpUntil([&] {
        peak = std::max(peak, manager.RunningCount());
        return manager.RunningCount() == 10;
    });
    Frames(5);
    EXPECT_EQ(peak, 10u);
    manager.DisposeAll();
    Frames(2);
    EXPECT_EQ(manager.RunningCount(), 0u);
    EXPECT_EQ(manager.QueuedCount(), 0u);
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(loaded, 0);
    EXPECT_LE(server->PeakConcurrent(), 10u);
}

struct FailureCase {
    const char* name;
    Fault fault;
    const char* status;
    const char* transportError;  // a fragment of libcurl's text; "" when the transfer itself went well
};

TEST_F(QueueTest, AFailureIsLoggedWithTheAddressTheStatusAndTheTransportError) {
    const FailureCase cases[] = {
        {"NotFound", Fault{.status = 404}, "HTTP 404", ""},
        {"CutShort", Fault{.closeAfter = 100}, "HTTP 200, ", "transfer closed"},
    };
    // CutShort closes after 100 of 5000 bytes. The headers had already arrived, so the status is
    // 200 although the transfer failed, and the text after the comma carries the transport error.
    for (const auto& c : cases) {
        const std::string name = std::string(c.name) + ".bin";
        WriteFile(serverRoot / name, Pattern(5000));
        server->SetFault("/" + name, c.fault);
        manager.LoadAsset(Asset(name));
        ASSERT_TRUE(PumpUntil([&] { return log.Contains("DownloadSingleFiles>> error:" + (temp / "out" / name).string()); }));
        const std::string expected =
            "DownloadSingleFiles>> error:" + (temp / "out" / name).string() + " from " + server->Url("/" + name) + ": " + c.status;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, expected)) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.transportError)) << c.name;
    }
    // A refused connection never yields a response, so the logged status is 0.
    auto refused = std::make_shared<DownloadSingleFiles::Asset>("http://127.0.0.1:1/x.bin", (temp / "out" / "x.bin").string());
    manager.LoadAsset(refused);
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("DownloadSingleFiles>> error:" + refused->LocalFile()); }));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, refused->LocalFile() + " from http://127.0.0.1:1/x.bin: HTTP 0, "));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "onnect"));  // "Couldn't connect", "Failed to connect"
}

TEST_F(QueueTest, AWriteThatFailsWhenTheFileIsClosedIsAnError) {
    // Writing to /dev/full fails as a full disk does; a small body is only written out at the end.
    WriteFile(serverRoot / "small.txt", "small");
    auto asset = std::make_shared<DownloadSingleFiles::Asset>(server->Url("/small.txt"), "/dev/full");
    // The server answers normally, so judging by the HTTP status alone would count this as loaded.
    // The outcome must wait until the file is closed.
    Load({asset});
    ASSERT_TRUE(PumpUntil([&] { return loaded + failed > 0; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "DownloadSingleFiles>> error:/dev/full"));
    EXPECT_FALSE(log.Contains("DownloadSingleFiles>> success:/dev/full"));
}

TEST_F(QueueTest, AGroupStillQueuedWhenThePlayerEndsIsFreed) {
    auto group = Serve({"a.txt", "b.txt", "c.txt"});
    // A weak pointer watches the last queued asset without keeping it alive. Once group is
    // cleared, the manager's references are the ones left, and ending the player has to release
    // them.
    const std::weak_ptr<DownloadSingleFiles::Asset> queued = group.back();
    Load(group);
    Frames(1);  // one running, two queued
    group.clear();
    player.reset();
    EXPECT_TRUE(queued.expired());
}

TEST_F(QueueTest, ALargeFileGoesToDiskAsItArrivesAndAFailedOneLeavesTheTargetAsItWas) {
    // The extra 17 bytes keep the size from being a multiple of a power-of-two buffer, so the last
    // write is a partial one.
    const auto body = Pattern(3 * 1024 * 1024 + 17);
    WriteFile(serverRoot / "large.bin", body);
    WriteFile(serverRoot / "broken.bin", body);
    server->SetFault("/broken.bin", Fault{.closeAfter = 2 * 1024 * 1024});
    WriteFile(temp / "out" / "broken.bin", "installed");
    const auto large = Asset("large.bin");
    Load({large});
    ASSERT_TRUE(PumpUntil([&] { return loaded == 1; }));
    // Compared with == inside EXPECT_TRUE, so that a mismatch does not print two 3 MiB strings.
    EXPECT_TRUE(ReadFile(temp / "out" / "large.bin") == body);
    EXPECT_EQ(large->SavedMd5(), hub::Util::md5(body));
    Load({Asset("broken.bin")});
    ASSERT_TRUE(PumpUntil([&] { return failed == 1; }));
    Frames(2);
    EXPECT_EQ(ReadFile(temp / "out" / "broken.bin"), "installed");
    // Data is spooled to the target's name plus ".part". Neither the finished download nor the
    // failed one may leave that file behind.
    for (const auto& entry : fs::directory_iterator(temp / "out")) {
        EXPECT_FALSE(entry.path().string().ends_with(".part")) << "left behind: " << entry.path();
    }

    // A file stands where the folder should be: the spool file cannot be made.
    WriteFile(temp / "blocker", "a file");
    const auto blocked = std::make_shared<DownloadSingleFiles::Asset>(server->Url("/large.bin"), (temp / "blocker" / "x").string());
    Load({blocked});
    // The counter is at 2 because the broken.bin failure above already raised it to 1.
    ASSERT_TRUE(PumpUntil([&] { return failed == 2; }));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot create " + (temp / "blocker" / "x.part").string()));
    EXPECT_EQ(ReadFile(temp / "blocker"), "a file");
}

TEST_F(QueueTest, AFewThousandQueuedFilesAllArrive) {
    const int count = 2000;
    DownloadSingleFiles::Group group;
    for (int i = 0; i < count; ++i) {
        const auto name = std::string("s").append(std::to_string(i)).append(".txt");
        server->AddBody("/" + name, "content " + std::to_string(i));
        group.push_back(Asset(name));
    }
    Load(group);
    const auto startFrame = player->Clock().frameCount;
    // The frame limit is raised because one start per frame means at least 2000 frames for 2000
    // files, which the next check confirms.
    ASSERT_TRUE(PumpUntil([&] { return loaded == 1; }, 100000));
    EXPECT_GE(player->Clock().frameCount - startFrame, static_cast<std::uint64_t>(count));
    EXPECT_EQ(ReadFile(temp / "out" / "s1999.txt"), "content 1999");
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

}  // namespace
