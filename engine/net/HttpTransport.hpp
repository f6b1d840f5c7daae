#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine::net {

class Transfer;

// One libcurl easy handle added to the engine's multi handle for the life of this object.
// Its callbacks run inside curl_multi_perform on the main thread and only stage data on the
// transfer; a full staging area pauses the handle until Resume().
class HttpTransport {
public:
    // Null with `error` set when libcurl refuses the request.
    static std::unique_ptr<HttpTransport> Start(CURLM* multi, Transfer& transfer, std::string& error);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    CURL* Handle() const { return easy_; }
    Transfer& Owner() const { return transfer_; }

    bool Paused() const { return paused_; }
    void Resume();

    // Called when libcurl reports the transfer finished with `result`.
    void Complete(CURLcode result);

private:
    HttpTransport(CURLM* multi, Transfer& transfer);
    bool Configure(std::string& error);
    void NoteResponseCode();
    void NoteLength();

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    CURLM* multi_;
    Transfer& transfer_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool added_ = false;
    bool paused_ = false;
    bool lengthNoted_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine::net
