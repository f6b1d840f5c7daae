/*
 * Runs one mixer for the process, made on first use and called by a Draw hook of the player. Mix
 * turns elapsed time into a whole number of sample frames, lets each registered source mix into a
 * zeroed block, clamps the result and writes it to the device. Sources are held as plain pointers,
 * so each must be removed before it dies; those waiting in DestroyWhenSilent are held by handle
 * and may vanish earlier.
 */
#include "engine/audio/AudioMixer.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/audio/SilentDevice.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::unique_ptr<AudioMixer>& Slot() {
    static std::unique_ptr<AudioMixer> mixer;
    return mixer;
}

void Release() {
    Slot().reset();
    AudioListener::Reset();
}

}  // namespace

AudioMixer& AudioMixer::Current() {
    // The comma expression gives the static a value, so that Release is registered once, on the
    // first call.
    static const bool registered = (ProcessStores::Register(ProcessStores::Stage::Devices, "audio mixer", &Release), true);
    (void)registered;
    RegisterAudioTypes();
    if (!Slot()) Slot() = std::make_unique<AudioMixer>();
    // Install does nothing while no player exists, so a mixer made early gets its hook from a
    // later call here.
    if (!Slot()->slot_.Active()) Slot()->Install();
    return *Slot();
}

bool AudioMixer::Exists() { return Slot() != nullptr; }

AudioMixer::AudioMixer() : device_(std::make_unique<SilentDevice>()) { Install(); }

AudioMixer::~AudioMixer() = default;

void AudioMixer::Install() {
    if (!Player::Exists()) return;
    slot_ = Player::Current().AddHook(FramePhase::Draw, kHookOrder, [this] { Mix(Player::Current().Clock().unscaledDeltaTime); });
}

void AudioMixer::SetDevice(std::unique_ptr<AudioDevice> device) {
    // Null selects silence, so device_ is never null and Device() can dereference it.
    if (!device) device = std::make_unique<SilentDevice>();
    // The new device starts at the clock's present, whatever its rate.
    seconds_ = 0.0;
    framesMixed_ = 0;
    device_ = std::move(device);
}

void AudioMixer::Add(AudioSource& source) { sources_.push_back(&source); }

void AudioMixer::Remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioMixer::DestroyWhenSilent(AudioSource& source) { destroyWhenSilent_.emplace_back(&source); }

void AudioMixer::Mix(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) return;
    seconds_ += seconds;
    // Rounds the running total, not each frame's share, so errors do not add up. At 48000 Hz,
    // frames of 1/144 s (333.33 samples) reach 333, 667 and 1000, giving blocks of 333, 334 and
    // 333.
    const auto target = static_cast<std::int64_t>(std::llround(seconds_ * device_->SampleRate()));
    const std::int64_t frames = target - framesMixed_;
    if (frames <= 0) return;
    framesMixed_ = target;
    block_.assign(static_cast<std::size_t>(frames) * AudioDevice::kChannels, 0.0f);
    // While paused the zeroed block is still written, so the device keeps pace with the clock;
    // sources are not called and their playheads stay put.
    if (!AudioListener::Paused()) {
        const float listener = AudioListener::Volume();
        // A copy: a source may go while others mix (nothing here destroys one, but stay safe).
        const std::vector<AudioSource*> sources = sources_;
        for (AudioSource* source : sources) source->MixInto(block_, device_->SampleRate(), listener);
        for (float& s : block_) s = std::clamp(s, -1.0f, 1.0f);
        DestroySilent();
    }
    device_->Write(block_);
}

void AudioMixer::DestroySilent() {
    // True drops the entry: the source is already gone, or it stopped playing and its object is
    // destroyed here.
    std::erase_if(destroyWhenSilent_, [](const Handle<AudioSource>& handle) {
        AudioSource* source = handle.Get();
        if (!source) return true;
        if (source->IsPlaying()) return false;
        Destroy(source->GetSceneObject());
        return true;
    });
}

}  // namespace engine
