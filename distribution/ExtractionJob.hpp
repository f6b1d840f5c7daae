#pragma once

#include <atomic>

namespace hub {

// One background extraction as the main thread sees it: written by the worker, read by the
// frame that waits for it.
class ExtractionJob {
public:
    bool Done() const { return done_.load(); }
    bool Succeeded() const { return succeeded_.load(); }
    // 0..1 by uncompressed bytes written.
    float Progress() const { return progress_.load(); }

    void SetProgress(float value) { progress_.store(value); }
    void Finish(bool succeeded) {
        succeeded_.store(succeeded);
        done_.store(true);
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> succeeded_{false};
    std::atomic<float> progress_{0.0f};
};

}  // namespace hub
