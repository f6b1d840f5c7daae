/*
 * Starts a download into memory on construction and turns the finished body into a clip on demand.
 * GetAudioClip decodes at most once: tried_ records the attempt, the asset store owns the clip,
 * and clip_ only refers to it.
 */
#include "engine/audio/AudioClipRequest.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"

namespace engine {

AudioClipRequest::AudioClipRequest(std::string url) : url_(std::move(url)), request_(std::make_unique<net::WebRequest>(url_)) {
    request_->SetHandler(std::make_unique<net::BufferHandler>());
    request_->Send();
}

AudioClipRequest::~AudioClipRequest() = default;

bool AudioClipRequest::IsDone() const { return request_->IsDone(); }

std::string AudioClipRequest::Error() const {
    if (!request_->IsDone()) return {};
    if (!request_->Error().empty()) return request_->Error();
    const long code = request_->ResponseCode();
    // A code of 0 is let through as a transfer without an HTTP status; 204 passes, 304 and 404 are
    // errors.
    if (code != 0 && (code < 200 || code > 299)) return "HTTP/1.1 " + std::to_string(code) + " " + url_;
    return {};
}

AudioClip* AudioClipRequest::GetAudioClip() {
    // After a failed decode, or once the clip was destroyed, this gives null and does not decode
    // again.
    if (tried_) return clip_.Get();
    if (!IsDone() || !Error().empty()) return nullptr;
    // Set only after a successful transfer, so calls made too early do not use up the attempt.
    tried_ = true;
    std::string problem;
    auto clip = AudioClip::FromRequest(*request_, problem);
    if (!clip) {
        Log::Error("AudioClip " + url_ + ": " + problem);
        return nullptr;
    }
    clip_ = &static_cast<AudioClip&>(AssetStore::Add(std::move(clip)));
    return clip_.Get();
}

}  // namespace engine
