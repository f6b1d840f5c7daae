// Template loading by depth and by width, and stack-trace parsing by line length. Each reports
// the time per object (or character) as "per_item": flat across sizes means linear.
#include "engine/packs/TemplateDefinition.hpp"
#include "nativebridge/ExceptionParser.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Template(const std::string& root) { return R"({"format":"kbnd-template","version":1,"root":)" + root + "}"; }

// A chain of `depth` objects, each the only child of the one before.
std::string Deep(int depth) {
    std::string json;
    for (int i = 1; i < depth; ++i) json += R"({"name":"n","children":[)";
    json += R"({"name":"leaf"})";
    for (int i = 1; i < depth; ++i) json += "]}";
    return Template(json);
}

// A root with `count` children.
std::string Wide(int count) {
    std::string json = R"({"name":"root","children":[)";
    for (int i = 0; i < count; ++i) {
        if (i) json += ",";
        json += R"({"name":"c)" + std::to_string(i) + R"("})";
    }
    return Template(json + "]}");
}

void LoadTemplate(benchmark::State& state, const std::string& json) {
    for (auto _ : state) {
        std::string error;
        auto definition = engine::ParseTemplate(json, "bench", error);
        if (!definition) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(engine::CheckTemplate(*definition, "bench"));
    }
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TemplateByDepth(benchmark::State& state) { LoadTemplate(state, Deep(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_TemplateByDepth)->Arg(32)->Arg(64)->Arg(127);

void BM_TemplateByWidth(benchmark::State& state) { LoadTemplate(state, Wide(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_TemplateByWidth)->Arg(1000)->Arg(4000)->Arg(16000);

void BM_StackTraceLine(benchmark::State& state) {
    const hub::ExceptionParser parser;
    // No frame in it: std::regex used to try every start and every length.
    const std::string line = "A.B (" + std::string(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(parser.ParseStackTraceString(line));
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StackTraceLine)->Arg(1000)->Arg(2000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
