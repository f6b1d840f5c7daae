/*
 * Lets libsndfile read a sound from memory through callbacks onto a byte view, then collects it as
 * interleaved floats. The format is checked before any buffer is sized from it. Reading goes on
 * until the library returns nothing more, so the real length comes from the data. Each failure
 * fills in the problem text and returns no sound.
 */
#include "engine/audio/sndfile/SoundFileDecoder.hpp"

#include "engine/audio/sndfile/MemoryFile.hpp"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace engine {

namespace {

MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }

sf_count_t Length(void* user) { return Of(user).Size(); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    // Translates the C library's seek constants to the view's own codes; anything else counts from
    // the start.
    const int from = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    return Of(user).Seek(offset, from);
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) { return Of(user).Read(ptr, count); }
// The library's callback table has a write slot; sounds are opened for reading, so it takes
// nothing.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return Of(user).Tell(); }

struct CloseSoundFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, CloseSoundFile>;

}  // namespace

std::optional<DecodedSound> SoundFileDecoder::Decode(std::span<const std::byte> bytes, std::string& problem) {
    if (bytes.empty()) {
        problem = "no bytes";
        return std::nullopt;
    }
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    // Declared before the file handle so that it is destroyed after it: the library may still use
    // the callbacks while closing.
    MemoryFile memory(bytes);
    SF_INFO info{};
    SoundFile file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        // There is no handle to ask after a failed open, so the library's global error is read.
        problem = sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        problem = "no channels or no sample rate";
        return std::nullopt;
    }
    if (info.channels > kMaxChannels) {
        problem = std::to_string(info.channels) + " channels (at most " + std::to_string(kMaxChannels) + ")";
        return std::nullopt;
    }
    DecodedSound sound;
    sound.channels = info.channels;
    sound.frequency = info.samplerate;
    // The frame count in a header can lie (a cut file, a stream, a hostile file): it only sizes
    // the first buffer, never beyond a few MiB, and reading goes on in blocks until the end.
    constexpr sf_count_t kBlock = 65536;
    constexpr std::int64_t kFirstBuffer = std::int64_t{1} << 22;
    const std::int64_t room = kBlock * info.channels;
    // The bound on frames also keeps the product in range: below 2^28 frames times at most 64
    // channels stays under 2^34. An unbelievable count is treated as 0.
    const std::int64_t claimed = info.frames > 0 && info.frames < kMaxSamples ? info.frames * info.channels : 0;
    // One block more than the header says, so the read that finds the end needs no growth.
    sound.samples.resize(static_cast<std::size_t>(std::min(claimed, kFirstBuffer) + room));
    // Counts single samples, not frames. For a stereo header of 44100 frames the buffer starts at
    // 88200 + 131072 = 219272; after the first read exactly one block is free, so the closing read
    // needs no growth.
    std::size_t filled = 0;
    for (;;) {
        if (static_cast<std::int64_t>(sound.samples.size() - filled) < room) {
            const std::int64_t needed = static_cast<std::int64_t>(filled) + room;
            if (needed > kMaxSamples) {
                problem = "longer than the largest sound a clip holds";
                return std::nullopt;
            }
            // Doubling keeps a long sound's reads linear.
            const std::int64_t grown = std::max(needed, static_cast<std::int64_t>(sound.samples.size()) * 2);
            // The cap cannot cut into the needed block, because that was checked against the same
            // limit above.
            sound.samples.resize(static_cast<std::size_t>(std::min(grown, kMaxSamples)));
        }
        const auto want = static_cast<sf_count_t>((sound.samples.size() - filled) / static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_float(file.get(), sound.samples.data() + filled, want);
        // Zero means the end; what was read before it is kept.
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got * info.channels);
    }
    // Cuts off the unused tail, which would otherwise play as silence and count as frames.
    sound.samples.resize(filled);
    sound.frames = static_cast<std::int64_t>(sound.samples.size()) / info.channels;
    if (sound.frames == 0) {
        problem = "no samples";
        return std::nullopt;
    }
    return sound;
}

}  // namespace engine
