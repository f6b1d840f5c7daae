/*
 * Moves requests from a queue through a limited number of running slots, with one libcurl multi
 * handle for HTTP and direct reads for local sources. A round of Pump() starts queued transfers,
 * brings network and local bytes into staging, delivers them to the handlers, resumes paused
 * transports and sweeps out what is done. Transports only stage data, so handlers run outside
 * curl_multi_perform and may abort or dispose freely. For the same reason a finished transfer
 * loses its transport at once but keeps its slot until Sweep().
 */
#include "engine/net/RequestEngine.hpp"

#include "engine/net/Address.hpp"
#include "engine/net/HttpTransport.hpp"
#include "engine/net/LocalReader.hpp"
#include "engine/net/Transfer.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine::net {

namespace {

RequestEngine* g_current = nullptr;
constexpr std::size_t kLocalReadSize = 256 * 1024;

// libcurl's global setup has to come before its other calls and is needed once per process, even
// when a later engine replaces this one.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// A limit of 0 is raised to 1, because otherwise StartQueued() would never start anything.
RequestEngine::RequestEngine(std::size_t maxRunning) : maxRunning_(std::max<std::size_t>(maxRunning, 1)) {
    if (g_current) throw std::logic_error("only one RequestEngine may exist at a time");
    InitCurlOnce();
    multi_.reset(curl_multi_init());
    if (!multi_) throw std::runtime_error("cannot create the transfer engine");
    // Keep enough idle connections for every running transfer to reuse one.
    curl_multi_setopt(multi_.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(maxRunning_));
    readBuffer_.resize(kLocalReadSize);
    // Registered last, so a constructor that throws leaves no half-built engine for Current() to
    // return.
    g_current = this;
}

RequestEngine::~RequestEngine() {
    // Detaching comes before aborting, because Finish() calls Release() on an engine that is still
    // attached, and the lists are being walked here.
    const auto shutDown = [](Transfer& transfer) {
        transfer.DetachEngine();
        transfer.Abort("Request engine shut down");
    };
    for (auto& slot : running_) {
        slot.http.reset();
        slot.local.reset();
        shutDown(*slot.transfer);
    }
    for (auto& transfer : queue_) shutDown(*transfer);
    running_.clear();
    queue_.clear();
    // The transports are gone by now; their easy handles have to leave the multi handle before it
    // is cleaned up.
    multi_.reset();
    g_current = nullptr;
}

RequestEngine& RequestEngine::Current() {
    if (!g_current) throw std::logic_error("no RequestEngine exists");
    return *g_current;
}

bool RequestEngine::Exists() { return g_current != nullptr; }

// Finished transfers stay in running_ until the next Sweep(), so they are left out of the count.
std::size_t RequestEngine::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const Slot& slot) { return !slot.transfer->IsDone(); }));
}

void RequestEngine::Enqueue(std::shared_ptr<Transfer> transfer) {
    transfer->MarkQueued(*this);
    queue_.push_back(std::move(transfer));
}

// Called by Transfer::Finish(), possibly from a handler inside DeliverAll(). It therefore drops
// the transport but keeps the slot, as erasing it would shift the list under that loop. A transfer
// without a slot is taken to be still queued, and the flag makes the next Sweep() look through the
// queue.
void RequestEngine::Release(Transfer& transfer) {
    for (auto& slot : running_) {
        if (slot.transfer.get() != &transfer) continue;
        slot.http.reset();
        slot.local.reset();
        return;
    }
    sweepQueue_ = true;
}

void RequestEngine::Pump() {
    if (pumping_) return;  // a handler pumping from inside a delivery
    pumping_ = true;
    // Clears the flag on every way out, exceptions included; left set, it would turn all later
    // pumps into no-ops.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{pumping_};
    const auto deadline = std::chrono::steady_clock::now() + pumpBudget_;
    for (;;) {
        StartQueued();
        Perform();
        bool more = false;
        // ReadLocal() stands left of the || so that each slot gets its read; the other way round,
        // the first success would skip the rest.
        for (auto& slot : running_) more = ReadLocal(slot) || more;
        DeliverAll();
        // Comes after delivery, which is what empties the staging areas that paused transports
        // wait for.
        more = ResumePaused() || more;
        Sweep();
        if (running_.empty()) break;
        more = more || SocketsReady();
        // The deadline is tested at the end of a round, so even a budget of 0 gets one full round
        // per call.
        if (!more || std::chrono::steady_clock::now() >= deadline) break;
    }
}

void RequestEngine::WaitForActivity(std::chrono::milliseconds limit) {
    if (running_.empty() || HasLocalWork()) return;
    int ready = 0;
    curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(limit.count()), &ready);
}

void RequestEngine::StartQueued() {
    while (!queue_.empty() && running_.size() < maxRunning_) {
        auto transfer = std::move(queue_.front());
        queue_.pop_front();
        // Aborted while it waited: it is dropped without using up a slot.
        if (transfer->IsDone()) {
            transfer->DetachEngine();
            continue;
        }
        Start(std::move(transfer));
    }
}

void RequestEngine::Start(std::shared_ptr<Transfer> transfer) {
    transfer->MarkRunning();
    Slot slot{transfer, nullptr, nullptr};
    const auto address = ParseAddress(transfer->Url());
    std::string error;
    switch (address.kind) {
        case AddressKind::Http:
            slot.http = HttpTransport::Start(multi_.get(), *transfer, error);
            break;
        case AddressKind::File:
        case AddressKind::Archive:
            slot.local = OpenLocalReader(address, error);
            if (slot.local) {
                // A local read answers like a server that found the file.
                transfer->responseCode = 200;
                transfer->StageLength(slot.local->Size());
            }
            break;
        case AddressKind::Unsupported:
            error = "Unsupported address '" + transfer->Url() + "': " + address.problem;
            break;
    }
    // A transfer that could not start still takes a slot, with its error staged. The failure then
    // reaches the request through Deliver() like any other end, and not from inside Start().
    if (!slot.http && !slot.local) transfer->StageEnd(std::move(error));
    running_.push_back(std::move(slot));
}

void RequestEngine::Perform() {
    if (std::none_of(running_.begin(), running_.end(), [](const Slot& slot) { return slot.http != nullptr; })) return;
    int stillRunning = 0;
    curl_multi_perform(multi_.get(), &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Both values are copied first, since the message does not survive the removal of its
        // handle from the multi handle, which the reset below causes.
        const CURLcode result = message->data.result;
        CURL* easy = message->easy_handle;
        for (auto& slot : running_) {
            if (!slot.http || slot.http->Handle() != easy) continue;
            slot.http->Complete(result);
            slot.http.reset();  // its connection goes back to the cache for the next transfer
            break;
        }
    }
}

// Reads at most one buffer per round, so a big file shares the pump with the other transfers. True
// means that something moved and another round is worthwhile.
bool RequestEngine::ReadLocal(Slot& slot) {
    if (!slot.local || !slot.transfer->HasRoom()) return false;
    std::string error;
    const auto got = slot.local->Read(readBuffer_, error);
    if (got > 0) {
        slot.transfer->StageBytes(std::span(readBuffer_.data(), got));
        return true;
    }
    // No bytes means the end or a failure; the message is empty at a normal end, which StageEnd()
    // takes as success.
    slot.transfer->StageEnd(std::move(error));
    slot.local.reset();
    return true;
}

bool RequestEngine::DeliverAll() {
    bool any = false;
    // Deliveries may abort, dispose or send requests; none of that changes running_'s size.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        const auto transfer = running_[i].transfer;  // alive even if its request is disposed now
        // An ended transfer is visited even with nothing staged, because its completion or error
        // is still to be delivered.
        if (transfer->HasStaged() || transfer->TransportEnded()) any = transfer->Deliver() || any;
    }
    return any;
}

bool RequestEngine::ResumePaused() {
    bool any = false;
    for (auto& slot : running_) {
        if (slot.http && slot.http->Paused() && slot.transfer->HasRoom()) {
            slot.http->Resume();
            any = true;
        }
    }
    return any;
}

void RequestEngine::Sweep() {
    std::erase_if(running_, [](const Slot& slot) {
        if (!slot.transfer->IsDone()) return false;
        slot.transfer->DetachEngine();  // nothing of it is left here
        return true;
    });
    // The queue is searched only after Release() met a transfer without a slot, which spares a
    // long queue the scan in ordinary rounds.
    if (sweepQueue_) {
        std::erase_if(queue_, [](const std::shared_ptr<Transfer>& transfer) {
            if (!transfer->IsDone()) return false;
            transfer->DetachEngine();
            return true;
        });
        sweepQueue_ = false;
    }
}

bool RequestEngine::SocketsReady() {
    if (std::none_of(running_.begin(), running_.end(), [](const Slot& slot) { return slot.http != nullptr; })) return false;
    int ready = 0;
    // A timeout of 0 asks for the state of the sockets without waiting.
    curl_multi_poll(multi_.get(), nullptr, 0, 0, &ready);
    return ready > 0;
}

// Counts staged data and undelivered ends as work too, since no socket would wake a poll for them.
bool RequestEngine::HasLocalWork() const {
    return std::any_of(running_.begin(), running_.end(), [](const Slot& slot) {
        return slot.local != nullptr || slot.transfer->HasStaged() || slot.transfer->TransportEnded();
    });
}

}  // namespace engine::net
