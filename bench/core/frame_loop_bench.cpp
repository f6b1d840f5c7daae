// The frame loop's own cost: many behaviours with empty steps, and many routines that wait for
// the next frame. The anchor is a bare loop making the same virtual calls on the same
// behaviours; the goal is a frame loop at most 3x that loop.
//
//   bench_frame_loop [Google Benchmark options]   the BM_ figures, then the ratio to the bare loop
#include "bench/support/Median.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBehaviours = 10000;
// One fixed step per frame, so every frame makes exactly three calls per behaviour.
constexpr double kFrameSeconds = 0.02;

class Idle : public engine::Behaviour {
public:
    void OnPhysicsStep() override { ++calls; }
    void OnFrameStep() override { ++calls; }
    void OnLateStep() override { ++calls; }
    std::uint64_t calls = 0;
};

class Ticker : public engine::Behaviour {};

engine::Routine TickForever() {
    for (;;) co_await engine::WaitNextFrame();
}

// A player with `count` started idle behaviours, and the same behaviours as plain pointers.
class IdleScene {
public:
    explicit IdleScene(int count) {
        engine::Log::SetEcho(false);
        player_.Clock().fixedTimeStep = kFrameSeconds;
        for (int i = 0; i < count; ++i) idle_.push_back(&engine::SceneObject::Create("idle").AddComponent<Idle>());
        behaviours_.assign(idle_.begin(), idle_.end());
        player_.Step(kFrameSeconds);  // the start steps
    }

    void PlayerFrame() { player_.Step(kFrameSeconds); }

    // What the frame loop does for these behaviours, without the loop: the same virtual calls.
    void BareFrame() {
        benchmark::DoNotOptimize(behaviours_.data());
        for (auto* b : behaviours_) b->OnPhysicsStep();
        for (auto* b : behaviours_) b->OnFrameStep();
        for (auto* b : behaviours_) b->OnLateStep();
        benchmark::ClobberMemory();
    }

    std::uint64_t Calls() const {
        std::uint64_t total = 0;
        for (const auto* b : idle_) total += b->calls;
        return total;
    }

private:
    engine::Player player_;
    std::vector<Idle*> idle_;
    std::vector<engine::Behaviour*> behaviours_;
};

void SetPerBehaviourCounter(benchmark::State& state, int count) {
    state.counters["ns_per_behaviour_frame"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BehaviourFrameSteps(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    IdleScene scene(count);
    for (auto _ : state) scene.PlayerFrame();
    SetPerBehaviourCounter(state, count);
}

void BM_BareVirtualCalls(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    IdleScene scene(count);
    for (auto _ : state) scene.BareFrame();
    SetPerBehaviourCounter(state, count);
}

void BM_RoutinesWaitingForNextFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto count = static_cast<int>(state.range(0));
    engine::Player player;
    auto& host = engine::SceneObject::Create("host").AddComponent<Ticker>();
    for (int i = 0; i < count; ++i) host.StartRoutine(TickForever());
    player.Step(0.016);
    for (auto _ : state) player.Step(0.016);
    state.counters["ns_per_routine_frame"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using hub::bench::Median;

template <class Fn>
double SecondsFor(int frames, Fn frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Player frames and bare frames in alternating rounds; the median of the per-round ratios.
void ReportRatioToBareLoop() {
    constexpr int kRounds = 21;
    constexpr int kFrames = 40;
    IdleScene scene(kBehaviours);
    std::vector<double> player, bare, ratios;
    std::uint64_t playerCalls = 0, bareCalls = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto before = scene.Calls();
        player.push_back(SecondsFor(kFrames, [&] { scene.PlayerFrame(); }));
        auto between = scene.Calls();
        bare.push_back(SecondsFor(kFrames, [&] { scene.BareFrame(); }));
        playerCalls += between - before;
        bareCalls += scene.Calls() - between;
        ratios.push_back(player.back() / bare.back());
    }
    const double perFrame = 1e9 / (kFrames * static_cast<double>(kBehaviours));
    std::printf("frame loop: %d behaviours, %.0f virtual calls per frame in the player and %.0f in the bare loop\n",
                kBehaviours, static_cast<double>(playerCalls) / (kRounds * kFrames),
                static_cast<double>(bareCalls) / (kRounds * kFrames));
    std::printf("frame loop: player %.2f ns, bare loop %.2f ns per behaviour frame (medians of %d alternating rounds)\n",
                Median(player) * perFrame, Median(bare) * perFrame, kRounds);
    std::printf("frame loop ratio to the bare loop: %.2fx (goal <= 3.00x)\n", Median(ratios));
}

}  // namespace

BENCHMARK(BM_BehaviourFrameSteps)->Arg(kBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualCalls)->Arg(kBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesWaitingForNextFrame)->Arg(kBehaviours)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportRatioToBareLoop();
    return 0;
}
