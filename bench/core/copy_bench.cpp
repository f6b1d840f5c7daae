// Deep copy of a live 1,000-object subtree against instantiating the same tree from its
// template, in the same run: the copy reads reflected fields off live components and remaps
// references, the template writes parsed values. Both build inactive and switch on at the end.
//
//   bench_object_copy [Google Benchmark options]   the BM_ figures, then the ratio of the two
#include "bench/support/Median.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/SceneTemplate.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// 1 root, 37 children, 26 grandchildren each: 1,000 objects.
constexpr int kChildren = 37;
constexpr int kGrandchildren = 26;
// Each child counts itself and its 26 leaves: 37 * 27 = 999, plus the root. The per-object figures
// divide by this, so they follow a change of either constant.
constexpr int kObjects = 1 + kChildren * (1 + kGrandchildren);

// Carries a number, a string and an object reference, so both ways of making a tree handle three
// kinds of field. It overrides no callbacks, which keeps its own behaviour out of the timing.
class Spinner : public engine::Behaviour {
public:
    float speed = 0.0f;
    std::string label;
    // In each tree this refers to an object of the same tree, so a deep copy has to point it at
    // the new root instead of the original's.
    engine::Handle<engine::SceneObject> root;
};

// These names are the link to SpinnerOf: the type name must equal its `component.type`, and the
// field names its field keys. A new Spinner field must be added in both places to take part in
// both measurements.
void RegisterBenchTypes() {
    engine::TypeRegistry::Register<Spinner, engine::Behaviour>("BenchSpinner")
        .Field("speed", &Spinner::speed)
        .Field("label", &Spinner::label)
        .Field("root", &Spinner::root);
}

// Makes values that differ from object to object: index 3 gives speed 4.5 and label "spinner 3".
engine::TemplateComponent SpinnerOf(int index) {
    engine::TemplateComponent component;
    component.type = "BenchSpinner";
    component.fields.emplace_back("speed", engine::TemplateValue::Of(engine::Value(1.5 * index)));
    component.fields.emplace_back("label", engine::TemplateValue::Of(engine::Value("spinner " + std::to_string(index))));
    engine::TemplateValue toRoot;
    // The kind marks this value as a reference to be looked up in the tree, unlike the two plain
    // values above.
    toRoot.kind = engine::TemplateValue::Kind::ObjectPath;
    toRoot.path = "";
    component.fields.emplace_back("root", toRoot);
    return component;
}

// Numbers the objects parent first: the root is 0, branch0 is 1, its leaves are 2 to 27, branch1
// is 28, and the last leaf is 999.
engine::TemplateDefinition TreeDefinition() {
    engine::TemplateDefinition definition;
    int index = 0;
    definition.root.name = "Tree";
    definition.root.components.push_back(SpinnerOf(index++));
    for (int c = 0; c < kChildren; ++c) {
        engine::TemplateNode child;
        child.name = "branch" + std::to_string(c);
        child.position = {static_cast<float>(c), 0.0f, 0.0f};
        child.components.push_back(SpinnerOf(index++));
        for (int g = 0; g < kGrandchildren; ++g) {
            engine::TemplateNode leaf;
            leaf.name = "leaf" + std::to_string(g);
            leaf.components.push_back(SpinnerOf(index++));
            child.children.push_back(std::move(leaf));
        }
        // The branch is moved in only once its leaves are attached, so the whole subtree goes
        // along without being copied.
        definition.root.children.push_back(std::move(child));
    }
    return definition;
}

// A player with the template and one live tree made from it.
class Trees {
public:
    // The type is registered before Instantiate, which meets it by name in the template. The tree
    // made here stays alive as the source of every Copy.
    Trees() : template_("Tree", TreeDefinition()) {
        engine::Log::SetEcho(false);
        RegisterBenchTypes();
        original_ = template_.Instantiate();
        if (!original_) std::fprintf(stderr, "the benchmark's template did not instantiate\n");
    }

    engine::SceneObject& Copy() { return engine::Instantiate(*original_); }
    engine::SceneObject& FromTemplate() { return *template_.Instantiate(); }

private:
    // Declared first, so the player exists before the template and the original tree are made, and
    // outlives the template on destruction. `original_` is a plain pointer and frees nothing.
    engine::Player player_;
    engine::SceneTemplate template_;
    engine::SceneObject* original_ = nullptr;
};

// The setup in Trees comes before the loop and is not timed. Each result is destroyed at once with
// the clock paused, so trees don't pile up and every iteration starts with just the original
// alive.
template <class Make>
void RunMaking(benchmark::State& state, Make make) {
    Trees trees;
    for (auto _ : state) {
        engine::SceneObject& made = make(trees);
        state.PauseTiming();
        engine::DestroyImmediate(made);
        state.ResumeTiming();
    }
    // The flags turn objects per iteration into a rate and then invert it, giving seconds per
    // object. With 1000 objects in 0.5 ms the rate is 2,000,000 per second and the counter 5e-7,
    // which the console shows as 500n.
    state.counters["ns_per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DeepCopyOfALiveTree(benchmark::State& state) {
    // The return type must be written out: without it the lambda would return a SceneObject by
    // value rather than a reference to the one made.
    RunMaking(state, [](Trees& t) -> engine::SceneObject& { return t.Copy(); });
}

void BM_InstantiateFromTemplate(benchmark::State& state) {
    RunMaking(state, [](Trees& t) -> engine::SceneObject& { return t.FromTemplate(); });
}

using hub::bench::Median;

// Seconds to make `count` trees, each destroyed outside the timing.
template <class Make>
double SecondsFor(int count, Make make) {
    // Adds up only the spans around `make`, so the destruction between them is left out of the
    // sum.
    double seconds = 0.0;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine::SceneObject& made = make();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        engine::DestroyImmediate(made);
    }
    return seconds;
}

// Takes its own timings so that copy and template can be paired: each round times 5 of one and
// then 5 of the other on the same Trees, and a slow spell of the machine tends to hit both.
void ReportRatio() {
    constexpr int kRounds = 21;
    constexpr int kTrees = 5;
    Trees trees;
    std::vector<double> copies, templates, ratios;
    for (int round = 0; round < kRounds; ++round) {
        copies.push_back(SecondsFor(kTrees, [&]() -> engine::SceneObject& { return trees.Copy(); }));
        templates.push_back(SecondsFor(kTrees, [&]() -> engine::SceneObject& { return trees.FromTemplate(); }));
        // The ratio is taken per round and its median printed, which is not the ratio of the
        // medians. Copies of 2, 4, 9 against templates of 1, 4, 3 give ratios 2, 1, 3 and a median
        // of 2, while the medians give 4 / 3 = 1.33.
        ratios.push_back(copies.back() / templates.back());
    }
    // Turns a round's seconds into nanoseconds per object. The factor is 1e9 / 5000 = 200000, so a
    // round of 0.005 s is 1000 ns per object.
    const double perObject = 1e9 / (kTrees * static_cast<double>(kObjects));
    std::printf("object copy: %d objects; deep copy %.0f ns, template %.0f ns per object (medians of %d alternating rounds)\n",
                kObjects, Median(copies) * perObject, Median(templates) * perObject, kRounds);
    std::printf("object copy ratio to the template: %.2fx\n", Median(ratios));
}

}  // namespace

BENCHMARK(BM_DeepCopyOfALiveTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateFromTemplate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the options it knows, so whatever remains is a mistake and
    // ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs whatever the options were: a benchmark filter narrows the BM_ figures but not this
    // report.
    ReportRatio();
    return 0;
}
