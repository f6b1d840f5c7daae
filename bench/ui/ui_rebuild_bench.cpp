// The UI's once-a-frame rebuild on a 1,000-element canvas: a column of 20 rows, each a row
// layout of 49 images. The anchor is a frame in which the panel's width changes, so the layout
// runs and every image gets a new mesh; the figure is a frame in which nothing changed, whose
// goal is next to nothing (no rebuild at all).
//
//   bench_ui_rebuild [Google Benchmark options]   the BM_ figures, then the ratio to the anchor
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Screen builds the canvas tree and drives it one frame at a time through its own Player, either
// untouched or after a change of the panel's width. The two BM_ functions time each kind of frame
// on a fresh Screen, while ReportRatio runs both kinds on a single one. It also reads the
// registry's running rebuild totals before and after each batch, so the printed times come with
// the number of rebuilds behind them.
constexpr int kRows = 20;
constexpr int kImagesPerRow = 49;
// The + 1 is the row itself: 20 * (49 + 1) = 1000. The canvas and the panel are not counted.
constexpr int kElements = kRows * (kImagesPerRow + 1);
constexpr double kFrameSeconds = 1.0 / 60.0;

engine::RectTransform& AddRect(engine::Transform& parent, const char* name) {
    auto& object = engine::SceneObject::Create(name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetParent(&parent, false);
    return rect;
}

class Screen {
public:
    // Builds from the top down, since AddRect needs the parent to exist. The closing step runs the
    // first frame here, which keeps the cost of the initial build out of the timed frames.
    Screen() {
        engine::Log::SetEcho(false);
        auto& canvas = engine::SceneObject::Create("Canvas").AddComponent<engine::Canvas>();
        panel_ = &AddRect(canvas.GetTransform(), "Panel");
        panel_->SetSizeDelta({1000, 700});
        panel_->GetSceneObject().AddComponent<engine::VerticalLayoutGroup>().SetSpacing(2);
        for (int r = 0; r < kRows; ++r) {
            auto& row = AddRect(*panel_, "Row");
            row.GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>().SetSpacing(1);
            for (int i = 0; i < kImagesPerRow; ++i) AddRect(row, "Image").GetSceneObject().AddComponent<engine::Image>();
        }
        player_.Step(kFrameSeconds);
    }

    void StillFrame() { player_.Step(kFrameSeconds); }
    // Flips between two widths, so each call differs from the one before: the first sets 1100, the
    // second 1000 again. Setting the same width twice would leave nothing to measure.
    void ChangedFrame() {
        wide_ = !wide_;
        panel_->SetSizeDelta({wide_ ? 1100.0f : 1000.0f, 700.0f});
        player_.Step(kFrameSeconds);
    }
    // Returns a reference to the live totals, not a snapshot; callers must copy the numbers they
    // want to compare later.
    static const engine::CanvasUpdateRegistry::Counters& Counters() {
        return engine::CanvasUpdateRegistry::Instance().GetCounters();
    }

private:
    engine::Player player_;
    engine::RectTransform* panel_ = nullptr;
    bool wide_ = false;
};

void SetPerElementCounter(benchmark::State& state) {
    // The rate is elements times iterations over time, and kInvert turns it into time per element:
    // a 1 ms frame comes out as 1 us.
    state.counters["ns_per_element"] =
        benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithLayoutChange(benchmark::State& state) {
    // Built outside the loop, so the setup is not timed.
    Screen screen;
    for (auto _ : state) screen.ChangedFrame();
    SetPerElementCounter(state);
}

void BM_FrameWithNothingChanged(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.StillFrame();
    SetPerElementCounter(state);
}

using hub::bench::Median;


// Changed and still frames in alternating rounds; the median of the per-round ratios.
void ReportRatio() {
    constexpr int kRounds = 21;
    constexpr int kFrames = 20;
    Screen screen;
    std::vector<double> changed, still, ratios;
    std::uint64_t stillRebuilds = 0, changedRebuilds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The sum is a plain number, so it stays fixed while the counters move on.
        const auto before = Screen::Counters().graphicRebuilds + Screen::Counters().layoutRebuilds;
        changed.push_back(hub::bench::SecondsFor(kFrames, [&] { screen.ChangedFrame(); }));
        // Untimed, but its rebuilds fall before the next reading and so count with the changed
        // frames; otherwise work left over from the last change could show up as still-frame cost.
        screen.StillFrame();  // settles the last change
        const auto between = Screen::Counters().graphicRebuilds + Screen::Counters().layoutRebuilds;
        still.push_back(hub::bench::SecondsFor(kFrames, [&] { screen.StillFrame(); }));
        changedRebuilds += between - before;
        stillRebuilds += Screen::Counters().graphicRebuilds + Screen::Counters().layoutRebuilds - between;
        // Still over changed, so lower is better: 0.01 means a still frame costs a hundredth of a
        // changed one.
        ratios.push_back(still.back() / changed.back());
    }
    // Turns the seconds of a 20-frame batch into microseconds per frame: 0.04 s * 50000 = 2000 us.
    const double micro = 1e6 / kFrames;
    std::printf("ui rebuild: %d elements; rebuilds per frame: %.0f when the layout changes, %.0f when nothing did\n",
                kElements, static_cast<double>(changedRebuilds) / (kRounds * kFrames),
                static_cast<double>(stillRebuilds) / (kRounds * kFrames));
    std::printf("ui rebuild: changed frame %.1f us, still frame %.2f us (medians of %d alternating rounds)\n",
                Median(changed) * micro, Median(still) * micro, kRounds);
    std::printf("ui rebuild ratio of a still frame to a changed one: %.4f (goal: near 0)\n", Median(ratios));
}

}  // namespace

BENCHMARK(BM_FrameWithLayoutChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops on a mistyped option before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the library has shut down and does its own timing, so benchmark filters do not
    // affect it.
    ReportRatio();
    return 0;
}
