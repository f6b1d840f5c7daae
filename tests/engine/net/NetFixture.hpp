/*
 * Gives network tests a handler that records its calls, repeatable random bytes and a fixture that
 * sends requests and drives the engine by hand. The pump helpers alternate Pump with a short wait
 * on the test's own thread, so a test decides how far transfers get before it looks at them. The
 * engine, the server and the folder it serves live as long as the fixture.
 */
#pragma once

#include "engine/core/Log.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/ReceiveHandler.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/net/WebRequest.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace hub::test {

// Writes down every handler call in order.
class RecordingHandler : public engine::net::ReceiveHandler {
public:
    // Decides after each chunk (given the bytes so far) whether to go on.
    using Verdict = std::function<bool(std::size_t received)>;

    // An empty verdict accepts every chunk. The flag behind destroyed is optional and must outlive
    // the handler.
    explicit RecordingHandler(std::size_t chunkSize = kDefaultChunkSize, Verdict verdict = {}, bool* destroyed = nullptr)
        : ReceiveHandler(chunkSize), verdict_(std::move(verdict)), destroyed_(destroyed) {}
    ~RecordingHandler() override {
        if (destroyed_) *destroyed_ = true;
    }

    bool ReceiveData(std::span<const std::byte> chunk) override {
        calls.push_back('d');
        largestChunk = std::max(largestChunk, chunk.size());
        bytes.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        // The chunk is recorded before the verdict is asked, so a chunk that is refused or makes
        // the verdict throw still shows up in calls and bytes.
        return verdict_ ? verdict_(bytes.size()) : true;
    }
    void ReceiveContentLength(std::uint64_t length) override {
        calls.push_back('L');
        announced = length;
    }
    void CompleteContent() override { calls.push_back('C'); }

    std::string calls;  // 'L' length, 'd' data, 'C' complete
    std::string bytes;
    // Stays empty until a length is announced, which keeps "no length given" apart from a length
    // of 0.
    std::optional<std::uint64_t> announced;
    std::size_t largestChunk = 0;

private:
    Verdict verdict_;
    bool* destroyed_;
};

// The same size and seed give the same bytes, so a test can build its expected content again
// instead of storing it.
inline std::string RandomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A request engine, a loopback server over a temporary folder and a log capture.
class NetFixture : public ::testing::Test {
protected:
    NetFixture() { engine::Log::SetEcho(false); }

    std::unique_ptr<engine::net::WebRequest> Send(const std::string& url,
                                                  std::unique_ptr<engine::net::ReceiveHandler> handler = nullptr,
                                                  int timeoutSeconds = 0) {
        auto request = std::make_unique<engine::net::WebRequest>(url);
        if (handler) request->SetHandler(std::move(handler));
        request->SetTimeout(timeoutSeconds);
        // The request is already sent when the caller gets it; a test that needs headers builds
        // its own WebRequest.
        request->Send();
        return request;
    }

    template <class Condition>
    bool PumpUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested first, so one that already holds returns true without a pump.
        // Past the deadline the result is false, which lets a stalled transfer fail the test
        // instead of hanging it.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            net->Pump();
            net->WaitForActivity(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool PumpUntilDone(const engine::net::WebRequest& request) {
        return PumpUntil([&] { return request.IsDone(); });
    }

    // A handful of frames, for checking that nothing more happens.
    void PumpFrames(int count) {
        for (int i = 0; i < count; ++i) {
            net->Pump();
            net->WaitForActivity(std::chrono::milliseconds(2));
        }
    }

    TempDir temp;
    // The order of these members matters: the server needs the folder's path, and destruction runs
    // backwards, so the engine goes before the server and the folder goes last.
    ContentServer server{temp.Path()};
    std::unique_ptr<engine::net::RequestEngine> net = std::make_unique<engine::net::RequestEngine>();
    engine::LogCapture log;
};

}  // namespace hub::test
