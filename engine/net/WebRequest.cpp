/*
 * Gives the caller a handle on one request and forwards its work to a shared Transfer, which holds
 * the settings, the state and the results. Headers are checked here before they reach it. Send()
 * hands that same Transfer to the running RequestEngine, so the getters read what has been
 * recorded in it so far. A disposed request can no longer be sent, but its getters still answer.
 */
#include "engine/net/WebRequest.hpp"

#include "engine/core/Log.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/net/Transfer.hpp"

#include <algorithm>
#include <cctype>

namespace engine::net {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep std::tolower defined for characters above 127.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ValidHeaderName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && c != ':' && c != ';';
    });
}

// A line break would start another header line, and a zero byte would end the text early wherever
// it is read as a C string.
bool ValidHeaderValue(std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos && value.find('\0') == std::string_view::npos;
}

}  // namespace

WebRequest::WebRequest(std::string url) : transfer_(std::make_shared<Transfer>(std::move(url))) {}

WebRequest::~WebRequest() { Dispose(); }

const std::string& WebRequest::Url() const { return transfer_->Url(); }

void WebRequest::SetTimeout(int seconds) { transfer_->timeoutSeconds = std::max(seconds, 0); }

int WebRequest::Timeout() const { return transfer_->timeoutSeconds; }

bool WebRequest::SetHeader(std::string_view name, std::string_view value) {
    if (!ValidHeaderName(name) || !ValidHeaderValue(value)) {
        Log::Error("WebRequest: refused header '" + std::string(name) + "' for " + Url());
        return false;
    }
    auto& headers = transfer_->headers;
    // Runs after the checks, so a refused value leaves the old header in place. Setting "Accept"
    // and then "accept" leaves one entry, the later one.
    std::erase_if(headers, [&](const auto& header) { return EqualNoCase(header.first, name); });
    headers.emplace_back(std::string(name), std::string(value));
    return true;
}

void WebRequest::AttachHandler(std::unique_ptr<ReceiveHandler> handler) {
    if (transfer_->State() != TransferState::Unsent || disposed_) {
        Log::Warning("WebRequest: the handler of " + Url() + " can only be set before Send()");
        return;
    }
    transfer_->handler = std::move(handler);
}

ReceiveHandler* WebRequest::Handler() const { return transfer_->handler.get(); }

void WebRequest::Send() {
    if (transfer_->State() != TransferState::Unsent || disposed_) {
        Log::Warning("WebRequest: " + Url() + " was already sent");
        return;
    }
    if (!RequestEngine::Exists()) {
        Log::Error("WebRequest: no request engine is running for " + Url());
        // Goes to the transfer directly, because WebRequest::Abort() ignores one that is still
        // unsent.
        transfer_->Abort("No request engine is running");
        return;
    }
    RequestEngine::Current().Enqueue(transfer_);
}

void WebRequest::Abort() {
    const auto state = transfer_->State();
    if (state == TransferState::Queued || state == TransferState::Running) transfer_->Abort("Request aborted");
}

void WebRequest::Dispose() {
    if (disposed_) return;
    // Set before the call, so that disposing again from inside it returns at once.
    disposed_ = true;
    transfer_->Dispose();
}

bool WebRequest::IsDone() const { return transfer_->IsDone(); }

long WebRequest::ResponseCode() const { return transfer_->responseCode; }

const std::string& WebRequest::Error() const { return transfer_->Error(); }

std::optional<std::string> WebRequest::ResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : transfer_->responseHeaders) {
        if (EqualNoCase(key, name)) return value;
    }
    return std::nullopt;
}

std::uint64_t WebRequest::DownloadedBytes() const { return transfer_->Delivered(); }

}  // namespace engine::net
