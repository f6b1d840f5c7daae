#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"

#include <memory>
#include <string>

namespace engine {

namespace net {
class WebRequest;
}

// Fetches a sound by address ("file://", "jar:file://...!/", "http://") and decodes it once it
// arrived: a routine waits for it (co_await WaitFor(request)). The clip goes to the asset store.
class AudioClipRequest : public WaitObject {
public:
    explicit AudioClipRequest(std::string url);
    ~AudioClipRequest() override;
    AudioClipRequest(const AudioClipRequest&) = delete;
    AudioClipRequest& operator=(const AudioClipRequest&) = delete;

    bool KeepWaiting() override { return !IsDone(); }
    bool IsDone() const;
    // Empty unless the transfer failed or the status is no success.
    std::string Error() const;
    // The decoded sound (made on the first call), or null with an error line when the body is
    // no sound.
    AudioClip* GetAudioClip();

private:
    std::string url_;
    std::unique_ptr<net::WebRequest> request_;
    Handle<AudioClip> clip_;
    bool tried_ = false;
};

}  // namespace engine
