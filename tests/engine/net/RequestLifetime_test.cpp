/*
 * Ends requests at awkward moments, by abort, disposal, a handler's refusal or exception, or the
 * loss of the engine, and checks that handlers are released and nothing is called afterwards.
 * These tests mostly use a throttled body so that the end falls in the middle of a transfer, then
 * pump extra frames to catch late calls. The remaining tests send many requests and compare the
 * engine's counters and the server's records to check the limit on running transfers and the reuse
 * of connections.
 */
#include "tests/engine/net/NetFixture.hpp"

#include <gmock/gmock.h>

#include <set>
#include <stdexcept>

namespace hub::test {
namespace {

using engine::net::BufferHandler;
using engine::net::RequestEngine;
using engine::net::WebRequest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A body that trickles in, so that the test can act in the middle of it.
class LifetimeTest : public NetFixture {
protected:
    LifetimeTest() {
        WriteFile(temp / "slow.bin", RandomBytes(2 * 1024 * 1024));
        // 2 MiB at 200,000 bytes per second last over 10 seconds, so a transfer is still far from
        // its end once the first bytes arrive.
        server.SetFault("/slow.bin", {.bytesPerSecond = 200'000});
    }
    std::string SlowUrl() const { return server.Url("/slow.bin"); }
};

TEST_F(LifetimeTest, AbortMidBodyStopsAtOnceAndCallsNothingMore) {
    auto handler = std::make_unique<RecordingHandler>();
    auto& recorded = *handler;
    auto request = Send(SlowUrl(), std::move(handler));
    // Body bytes can only come after the headers, so the 200 expected below is already known at
    // this point.
    ASSERT_TRUE(PumpUntil([&] { return !recorded.bytes.empty(); }));

    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(request->ResponseCode(), 200);
    // A copy, because recorded.calls itself would show any later call on both sides of the
    // comparison.
    const auto seen = recorded.calls;
    PumpFrames(20);
    EXPECT_EQ(recorded.calls, seen);
    EXPECT_EQ(net->RunningCount(), 0u);
    request->Abort();  // after the end: nothing
    EXPECT_EQ(request->Error(), "Request aborted");
}

TEST_F(LifetimeTest, DisposeReleasesTheHandlerAtEveryStage) {
    // Comes before the requests so that it is destroyed after them; each handler writes its flag
    // while being destroyed.
    bool destroyed[4] = {};
    server.SetFault("/waiting", {.headerDelay = std::chrono::seconds(10)});
    auto unsent = std::make_unique<WebRequest>(SlowUrl());
    unsent->SetHandler(std::make_unique<RecordingHandler>(1024, nullptr, &destroyed[0]));
    auto waiting = Send(server.Url("/waiting"), std::make_unique<RecordingHandler>(1024, nullptr, &destroyed[1]));
    auto receiving = Send(SlowUrl(), std::make_unique<RecordingHandler>(1024, nullptr, &destroyed[2]));
    auto& received = static_cast<RecordingHandler*>(receiving->Handler())->bytes;
    // Fixes the three stages before anything is disposed: one request never sent, one that the
    // server has seen but not answered, and one in the middle of its body.
    ASSERT_TRUE(PumpUntil([&] { return !received.empty() && server.CountFor("/waiting") == 1; }));

    for (auto* request : {unsent.get(), waiting.get(), receiving.get()}) {
        request->Dispose();
        // The second call must do no harm, and the checks below have to hold after both.
        request->Dispose();
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Handler(), nullptr);
    }
    EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
    // No frame is pumped in between, so Dispose itself has to take the transfers out of the
    // running count.
    EXPECT_EQ(net->RunningCount(), 0u);

    // Destroying a running request disposes it as well.
    auto dropped = Send(SlowUrl(), std::make_unique<RecordingHandler>(1024, nullptr, &destroyed[3]));
    PumpFrames(3);
    dropped.reset();
    EXPECT_TRUE(destroyed[3]);
    PumpFrames(5);
    EXPECT_EQ(net->RunningCount(), 0u);
}

// A handler that disposes its own request from inside a call.
class SelfDisposingHandler : public RecordingHandler {
public:
    explicit SelfDisposingHandler(bool* destroyed) : RecordingHandler(kDefaultChunkSize, {}, destroyed) {}
    bool ReceiveData(std::span<const std::byte> chunk) override {
        RecordingHandler::ReceiveData(chunk);
        owner->Dispose();
        // This writes to a member, so Dispose may not destroy the handler at once when it is
        // called from inside ReceiveData; the release has to wait until the call has returned.
        calls.push_back('x');  // the handler must still be alive here
        // Going on is the answer here, so that the error seen by the test comes from the disposal
        // and not from a refusal.
        return true;
    }
    // Must be set before the request is sent, since ReceiveData uses it without a null check.
    WebRequest* owner = nullptr;
};

TEST_F(LifetimeTest, HandlerMayDisposeItsOwnRequest) {
    bool destroyed = false;
    WebRequest request(SlowUrl());
    // SetHandler gives back a reference of the type passed in, which is why owner can be set here
    // without a cast.
    request.SetHandler(std::make_unique<SelfDisposingHandler>(&destroyed)).owner = &request;
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Error(), "Request disposed");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(request.Handler(), nullptr);
    PumpFrames(5);
    EXPECT_EQ(net->RunningCount(), 0u);
}

// One way for a handler to stop a transfer: the name becomes the test's suffix, and error is a
// part of the text that the request must report.
struct StopCase {
    const char* name;
    bool throws;
    const char* error;
};

class HandlerStopTest : public LifetimeTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HandlerStopTest, HandlerEndsTheTransfer) {
    const bool throws = GetParam().throws;
    auto handler = std::make_unique<RecordingHandler>(1024, [throws](std::size_t) -> bool {
        if (throws) throw std::runtime_error("disk full");
        return false;
    });
    auto& recorded = *handler;
    auto request = Send(SlowUrl(), std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_THAT(request->Error(), HasSubstr(GetParam().error));
    // One length, one chunk and nothing else: no second chunk after the stop, though the body is
    // far longer than 1,024 bytes, and no completion.
    EXPECT_EQ(recorded.calls, "Ld");
    PumpFrames(10);
    EXPECT_EQ(recorded.calls, "Ld");
    // Works in both directions: the exception's text must be logged as an error, while a plain
    // false must leave no such line.
    EXPECT_EQ(throws, log.Contains(engine::LogType::Error, "disk full"));
}

INSTANTIATE_TEST_SUITE_P(Ways, HandlerStopTest,
                         ::testing::Values(StopCase{"ReturnsFalse", false, "Download handler stopped the transfer"},
                                           StopCase{"Throws", true, "Download handler failed: disk full"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifetimeTest, EngineShutdownEndsTransfersAndLeavesRequestsUsable) {
    auto running = Send(SlowUrl(), std::make_unique<BufferHandler>());
    PumpFrames(3);
    // Takes the engine away while a transfer is under way. From here on the pump helpers must not
    // be used, as they go through net.
    net.reset();
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(running->Error(), "Request engine shut down");

    auto orphan = Send(SlowUrl(), std::make_unique<BufferHandler>());
    // With no engine the request has to finish inside Send, because nothing could end it later.
    EXPECT_TRUE(orphan->IsDone());
    EXPECT_EQ(orphan->Error(), "No request engine is running");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no request engine"));
    // Disposing must also work for a request that has outlived its engine.
    running->Dispose();
}

TEST_F(LifetimeTest, SendTwiceIsIgnored) {
    server.AddBody("/once", "1");
    auto request = Send(server.Url("/once"), std::make_unique<BufferHandler>());
    // Sent again before the first pump, and once more below after the end; the server must still
    // see a single request.
    request->Send();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "already sent"));
    ASSERT_TRUE(PumpUntilDone(*request));
    request->Send();
    PumpFrames(5);
    EXPECT_EQ(server.CountFor("/once"), 1u);
}

TEST_F(NetFixture, SixtyFourTransfersRunAtOnce) {
    constexpr int kCount = 80;
    // Holding back each answer for 400 ms makes the transfers overlap. Without it, early ones
    // could finish before the limit is reached.
    server.SetFault("/parallel/*", {.headerDelay = std::chrono::milliseconds(400)});
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < kCount; ++i) {
        const auto path = "/parallel/" + std::to_string(i);
        server.AddBody(path, "body " + std::to_string(i));
        requests.push_back(Send(server.Url(path), std::make_unique<BufferHandler>()));
    }
    std::size_t mostRunning = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // Sampled before each pump, and only the highest value is kept.
        mostRunning = std::max(mostRunning, net->RunningCount());
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(static_cast<BufferHandler*>(requests[i]->Handler())->Text(), "body " + std::to_string(i));
    }
    // 80 requests are more than the limit, so the peak must equal it exactly: fewer would waste
    // slots and more would break the limit. The server's own count confirms it from the other
    // side.
    EXPECT_EQ(mostRunning, RequestEngine::kDefaultMaxRunning);
    EXPECT_EQ(server.PeakConcurrent(), RequestEngine::kDefaultMaxRunning);
}

TEST_F(NetFixture, ThousandsOfQueuedFilesFinishOverReusedConnections) {
    constexpr int kCount = 3000;
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < kCount; ++i) {
        const auto path = "/many/" + std::to_string(i) + ".txt";
        // Sizes run from 100 to 599 bytes, and the index is the seed: request 1234 gets 334 bytes
        // that the check below can produce again.
        server.AddBody(path, RandomBytes(100 + i % 500, static_cast<unsigned>(i)));
        requests.push_back(Send(server.Url(path), std::make_unique<BufferHandler>()));
    }
    // Nothing has been pumped yet, so Send alone must only queue and start no transfer.
    EXPECT_EQ(net->QueuedCount(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(PumpUntil([&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); }); },
                          std::chrono::seconds(120)));
    // Mismatches are counted so that a general fault gives one failure instead of thousands.
    int wrong = 0;
    for (int i = 0; i < kCount; ++i) {
        const auto& text = static_cast<BufferHandler*>(requests[i]->Handler())->Text();
        if (requests[i]->ResponseCode() != 200 || text != RandomBytes(100 + i % 500, static_cast<unsigned>(i))) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    std::set<int> connections;
    // Each distinct client port stands for one connection. One connection per file would give
    // about 3,000 ports, far above the bound, which still leaves room for some reconnecting.
    for (const auto& record : server.Requests()) connections.insert(record.remotePort);
    EXPECT_LE(connections.size(), RequestEngine::kDefaultMaxRunning * 2);
}

TEST_F(NetFixture, SequentialRequestsShareOneConnection) {
    server.AddBody("/a", "a");
    for (int i = 0; i < 10; ++i) {
        auto request = Send(server.Url("/a"), std::make_unique<BufferHandler>());
        // Each request ends before the next is sent, so its connection is idle and can be taken up
        // again; ten requests must then show a single port.
        ASSERT_TRUE(PumpUntilDone(*request));
    }
    std::set<int> connections;
    for (const auto& record : server.Requests()) connections.insert(record.remotePort);
    EXPECT_EQ(connections.size(), 1u);
}

}  // namespace
}  // namespace hub::test
