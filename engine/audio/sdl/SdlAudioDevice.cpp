/*
 * Opens the system output in SDL's queue mode and pushes mixed blocks into it, so no audio
 * callback thread runs code here. The device holds one reference to SDL's audio subsystem from
 * construction to destruction.
 */
#include "engine/audio/sdl/SdlAudioDevice.hpp"

#include <SDL.h>

#include <stdexcept>

namespace engine {

SdlAudioDevice::SdlAudioDevice(int sampleRate) : AudioDevice(sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error(std::string("no audio output: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // No allowed changes are passed, so SDL converts to the hardware's format itself and the queue
    // keeps taking the requested one.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // Copied before the subsystem quits, since later SDL calls may replace the message.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio output: " + reason);
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "unknown";
    // SDL opens devices paused; without this the queue would fill and never play.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::Name() const { return "SDL2 audio (" + driver_ + ")"; }

std::uint32_t SdlAudioDevice::QueuedBytes() const { return SDL_GetQueuedAudioSize(device_); }

void SdlAudioDevice::Output(std::span<const float> interleaved) {
    const auto bytes = static_cast<std::uint32_t>(interleaved.size_bytes());
    // Half a second: at 44100 Hz in stereo, 22050 * 2 * 4 = 176400 bytes. A block that would pass
    // it is dropped whole.
    const auto limit = static_cast<std::uint32_t>(SampleRate() / 2 * kChannels * sizeof(float));
    if (QueuedBytes() + bytes > limit) return;
    SDL_QueueAudio(device_, interleaved.data(), bytes);
}

}  // namespace engine
