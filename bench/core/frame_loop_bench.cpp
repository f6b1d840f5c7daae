// The frame loop's own cost: many behaviours with an empty frame step, and many routines that
// wait for the next frame.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"

#include <benchmark/benchmark.h>

namespace {

class Idle : public engine::Behaviour {
public:
    void OnFrameStep() override { benchmark::DoNotOptimize(this); }
};

class Ticker : public engine::Behaviour {};

engine::Routine TickForever() {
    for (;;) co_await engine::WaitNextFrame();
}

void BM_BehaviourFrameSteps(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto count = static_cast<int>(state.range(0));
    engine::Player player;
    for (int i = 0; i < count; ++i) engine::SceneObject::Create("idle").AddComponent<Idle>();
    player.Step(0.016);
    for (auto _ : state) player.Step(0.016);
    state.counters["ns_per_behaviour_frame"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

}  // namespace

BENCHMARK(BM_BehaviourFrameSteps)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesWaitingForNextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
