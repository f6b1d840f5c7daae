/*
 * Runs one HTTP download on a libcurl easy handle and turns its callbacks into data staged on a
 * Transfer. Start() configures the handle and adds it to the multi handle; from then on OnHeader
 * and OnBody fill in the response headers, the length and the body as libcurl is driven. When the
 * staging area refuses bytes the handle pauses, and Resume() sets it going again. Complete() has
 * to follow once libcurl reports the end, because it stages the final result that closes the
 * transfer.
 */
#include "engine/net/HttpTransport.hpp"

#include "engine/net/Transfer.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <strings.h>

namespace engine::net {

namespace {

// A sixth redirect makes libcurl end the transfer with an error, which reaches the request through
// Complete().
constexpr long kMaxRedirects = 5;
// Larger reads than libcurl's 16 KiB default: fewer system calls on fast links.
constexpr long kReceiveBufferSize = 256 * 1024;

// Line endings are cut at the back because libcurl passes header lines with them: " text/html\r\n"
// becomes "text/html". The result is a view into the argument, so it has to be copied before
// libcurl's buffer goes away.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// libcurl drops a header written "Name:"; "Name;" sends it with an empty value.
std::string HeaderLine(const std::string& name, const std::string& value) {
    return value.empty() ? name + ";" : name + ": " + value;
}

}  // namespace

HttpTransport::HttpTransport(CURLM* multi, Transfer& transfer) : multi_(multi), transfer_(transfer) {}

std::unique_ptr<HttpTransport> HttpTransport::Start(CURLM* multi, Transfer& transfer, std::string& error) {
    // The constructor is private, so make_unique cannot be used. From here on the destructor frees
    // whatever Configure() managed to create, on the failure paths too.
    std::unique_ptr<HttpTransport> transport(new HttpTransport(multi, transfer));
    if (!transport->Configure(error)) return nullptr;
    const auto added = curl_multi_add_handle(multi, transport->easy_);
    if (added != CURLM_OK) {
        error = std::string("Cannot start the transfer: ") + curl_multi_strerror(added);
        return nullptr;
    }
    // Set after the add succeeded, so that the destructor does not remove a handle the multi
    // handle never took.
    transport->added_ = true;
    return transport;
}

// The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
// header list goes last because libcurl uses it without copying it.
HttpTransport::~HttpTransport() {
    if (added_) curl_multi_remove_handle(multi_, easy_);
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

bool HttpTransport::Configure(std::string& error) {
    easy_ = curl_easy_init();
    if (!easy_) {
        error = "Cannot create a transfer handle";
        return false;
    }
    for (const auto& [name, value] : transfer_.headers) {
        // A failed append returns null and leaves the old list intact. The separate pointer keeps
        // headers_ owning that list, so the destructor can still free it.
        auto* grown = curl_slist_append(headers_, HeaderLine(name, value).c_str());
        if (!grown) {
            error = "Out of memory for request headers";
            return false;
        }
        headers_ = grown;
    }
    // libcurl takes 0 as no time limit, so zero and negative settings both mean unlimited; 30
    // seconds become 30000 ms for the whole transfer.
    const long timeoutMs = transfer_.timeoutSeconds > 0 ? transfer_.timeoutSeconds * 1000L : 0L;
    // The chain stops at the first option libcurl refuses. The URL is copied, but the header list,
    // errorBuffer_ and this are kept as plain pointers, so the object must stay at its address
    // while the handle lives.
    const bool ok =
        curl_easy_setopt(easy_, CURLOPT_URL, transfer_.Url().c_str()) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferSize) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransport::OnBody) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransport::OnHeader) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this) == CURLE_OK;
    if (!ok) error = "Cannot set up the transfer for '" + transfer_.Url() + "'";
    return ok;
}

void HttpTransport::Resume() {
    if (!paused_) return;
    // Cleared before the call: OnBody may run inside it and pause again, and clearing afterwards
    // would lose that pause and leave the transfer stuck.
    paused_ = false;
    // May call OnBody right away with the bytes it held back; staging is empty by now.
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void HttpTransport::Complete(CURLcode result) {
    NoteResponseCode();
    if (result != CURLE_OK) {
        // libcurl leaves the buffer empty for some errors; its general text for the code then
        // stands in. A 404 does not come this way: it ends without an error and shows in
        // responseCode.
        transfer_.StageEnd(errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(result));
        return;
    }
    NoteLength();  // a response without body still tells its length
    transfer_.StageEnd({});
}

void HttpTransport::NoteResponseCode() {
    long code = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) transfer_.responseCode = code;
}

// Runs at the first body chunk or, for an empty body, from Complete(); the flag keeps the length
// from being staged twice. libcurl reports -1 for an unknown length, and then nothing is staged.
void HttpTransport::NoteLength() {
    if (lengthNoted_) return;
    lengthNoted_ = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
        transfer_.StageLength(static_cast<std::uint64_t>(length));
    }
}

std::size_t HttpTransport::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transport = *static_cast<HttpTransport*>(self);
    const std::size_t bytes = size * count;
    transport.NoteLength();
    // Staging takes the chunk whole or not at all. That fits the pause, after which libcurl offers
    // the same bytes again; a partly staged chunk would be duplicated.
    if (!transport.transfer_.StageBytes(std::as_bytes(std::span(data, bytes)))) {
        transport.paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    return bytes;
}

std::size_t HttpTransport::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transport = *static_cast<HttpTransport*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    auto& headers = transport.transfer_.responseHeaders;
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new response after a redirect or an interim answer
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    } else if (Trim(line).empty()) {
        // An interim answer or a redirect about to be followed is not the response; callers
        // polling the code would take it for a failure. Complete() notes the final code anyway.
        long code = 0;
        curl_easy_getinfo(transport.easy_, CURLINFO_RESPONSE_CODE, &code);
        // Header names ignore case, and HTTP/2 servers send them in lower case.
        const auto isLocation = [](const auto& header) { return strcasecmp(header.first.c_str(), "location") == 0; };
        const bool interim = code >= 100 && code < 200;
        // A 302 with a Location header is skipped here, while a 304 without one is a final answer
        // and gets noted.
        const bool redirect = code >= 300 && code < 400 && std::any_of(headers.begin(), headers.end(), isLocation);
        if (!interim && !redirect) transport.NoteResponseCode();
    }
    return bytes;
}

}  // namespace engine::net
