#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace engine::net {

class HttpTransport;
class LocalReader;
class Transfer;

// The process's transfer engine: one libcurl multi handle driven from the frame loop. Pump()
// never waits on the network; it moves every running transfer along, hands what arrived to
// the handlers and returns. Requests beyond the running limit wait in a first-in first-out
// queue. One engine exists at a time; WebRequest::Send() uses Current(). Main thread only.
class RequestEngine {
public:
    static constexpr std::size_t kDefaultMaxRunning = 64;
    static constexpr std::chrono::microseconds kDefaultPumpBudget{2000};

    explicit RequestEngine(std::size_t maxRunning = kDefaultMaxRunning);
    // Transfers still in flight end with an error; their requests stay valid.
    ~RequestEngine();
    RequestEngine(const RequestEngine&) = delete;
    RequestEngine& operator=(const RequestEngine&) = delete;

    static RequestEngine& Current();  // throws std::logic_error when none exists
    static bool Exists();

    // Once per frame. Keeps reading while data is waiting, up to the pump budget.
    void Pump();

    // For hosts without a frame loop (tools, tests): sleeps until a socket has something or
    // `limit` passes. Returns at once while local reads or handler deliveries are pending.
    void WaitForActivity(std::chrono::milliseconds limit);

    // Time one Pump() may spend while data keeps arriving.
    void SetPumpBudget(std::chrono::microseconds budget) { pumpBudget_ = budget; }
    std::size_t MaxRunning() const { return maxRunning_; }
    std::size_t RunningCount() const;
    std::size_t QueuedCount() const { return queue_.size(); }

    // Internal: used by WebRequest and Transfer.
    void Enqueue(std::shared_ptr<Transfer> transfer);
    void Release(Transfer& transfer);

private:
    // A started transfer and what moves its bytes (neither once the transport has ended).
    struct Slot {
        std::shared_ptr<Transfer> transfer;
        std::unique_ptr<HttpTransport> http;
        std::unique_ptr<LocalReader> local;
    };
    struct MultiCloser {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };

    void StartQueued();
    void Start(std::shared_ptr<Transfer> transfer);
    void Perform();
    bool ReadLocal(Slot& slot);
    bool DeliverAll();
    bool ResumePaused();
    void Sweep();
    bool SocketsReady();
    bool HasLocalWork() const;

    std::unique_ptr<CURLM, MultiCloser> multi_;
    std::size_t maxRunning_;
    std::chrono::microseconds pumpBudget_ = kDefaultPumpBudget;
    std::deque<std::shared_ptr<Transfer>> queue_;
    std::vector<Slot> running_;
    std::vector<std::byte> readBuffer_;
    bool pumping_ = false;
    bool sweepQueue_ = false;
};

}  // namespace engine::net
