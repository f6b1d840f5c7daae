// 10,000 running tweens of local position: the cost of the Tweens phase per tween and frame.
// The anchor is a bare loop that eases and interpolates the same values into the same
// transforms; the goal is the tweens at most 3x that loop.
//
//   bench_tween [Google Benchmark options]   the BM_ figures, then the ratio to the bare loop
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Easing.hpp"
#include "engine/tween/Tweens.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTweens = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kDuration = 2.0;

// Objects with a forever yoyo tween each, and the same transforms and end points as plain data.
class TweenScene {
public:
    explicit TweenScene(int count) {
        engine::Log::SetEcho(false);
        for (int i = 0; i < count; ++i) {
            auto& transform = engine::SceneObject::Create("box").GetTransform();
            const engine::Vector3 to(static_cast<float>(i % 100), static_cast<float>(i / 100), 1.0f);
            engine::Tweens::MoveLocal(transform, to, kDuration).SetLoops(engine::Tween::kForever, engine::LoopType::Yoyo);
            transforms_.push_back(&transform);
            from_.push_back(transform.LocalPosition());
            to_.push_back(to);
            times_.push_back(kFrameSeconds);
        }
        player_.Step(kFrameSeconds);  // every tween has read its start
    }

    void TweenFrame() { player_.Step(kFrameSeconds); }

    // What the tweens do each frame, without them: each one's clock, its yoyo fraction, the
    // ease, the interpolation and the write.
    void BareFrame() {
        for (std::size_t i = 0; i < transforms_.size(); ++i) {
            times_[i] += kFrameSeconds;
            const double loop = std::floor(times_[i] / kDuration);
            double fraction = (times_[i] - loop * kDuration) / kDuration;
            if (static_cast<long long>(loop) % 2 == 1) fraction = 1.0 - fraction;
            const float eased = engine::Easing::Evaluate(engine::kDefaultEase, static_cast<float>(fraction));
            transforms_[i]->SetLocalPosition(engine::Vector3::LerpUnclamped(from_[i], to_[i], eased));
        }
        benchmark::ClobberMemory();
    }

    float Checksum() const { return transforms_.back()->LocalPosition().x; }

private:
    engine::Player player_;
    std::vector<engine::Transform*> transforms_;
    std::vector<engine::Vector3> from_, to_;
    std::vector<double> times_;
};

void SetPerTweenCounter(benchmark::State& state, int count) {
    state.counters["ns_per_tween_frame"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PositionTweens(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TweenScene scene(count);
    for (auto _ : state) scene.TweenFrame();
    SetPerTweenCounter(state, count);
}

void BM_BareInterpolation(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TweenScene scene(count);
    for (auto _ : state) scene.BareFrame();
    SetPerTweenCounter(state, count);
}

using hub::bench::Median;


// Tween frames and bare frames in alternating rounds; the median of the per-round ratios.
void ReportRatioToBareLoop() {
    constexpr int kRounds = 21;
    constexpr int kFrames = 40;
    TweenScene scene(kTweens);
    std::vector<double> tweens, bare, ratios;
    for (int round = 0; round < kRounds; ++round) {
        tweens.push_back(hub::bench::SecondsFor(kFrames, [&] { scene.TweenFrame(); }));
        bare.push_back(hub::bench::SecondsFor(kFrames, [&] { scene.BareFrame(); }));
        ratios.push_back(tweens.back() / bare.back());
    }
    const double perFrame = 1e9 / (kFrames * static_cast<double>(kTweens));
    std::printf("tweens: %d running local-position tweens (yoyo, default ease), checksum %.3f\n", kTweens,
                static_cast<double>(scene.Checksum()));
    std::printf("tweens: %.2f ns, bare loop %.2f ns per tween frame (medians of %d alternating rounds)\n",
                Median(tweens) * perFrame, Median(bare) * perFrame, kRounds);
    std::printf("tweens ratio to the bare loop: %.2fx (goal <= 3.00x)\n", Median(ratios));
}

}  // namespace

BENCHMARK(BM_PositionTweens)->Arg(kTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInterpolation)->Arg(kTweens)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportRatioToBareLoop();
    return 0;
}
