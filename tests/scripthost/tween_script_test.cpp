#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace hub::test {
namespace {

// The script (fixtures/tween_sequence.lua) run by `hubshell exec` on frames of a quarter
// second, an exact binary fraction, so that the tweens' ends fall on frames.
constexpr double kFrame = 0.25;

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// What the script's tweens hold `t` seconds after they started, from their durations there.
struct State {
    double value, inner, x, scale, glow;
};
State Expected(double t) {
    const double grow = Clamp01((t - 0.75) / 0.5);  // after the move (0.5 s) and the pause
    return {2.0 + 10.0 * Clamp01(t / 1.5), Clamp01((t - 0.25) / 0.5), Clamp01(t / 0.5), 1.0 + 2.0 * grow * grow,
            4.0 * grow};
}

struct Sample {
    int frame = 0;
    State state{};
};

// "frame F value inner x scale glow" lines, and the other lines by their first word.
struct Output {
    std::vector<Sample> samples;
    std::map<std::string, std::vector<std::string>> lines;
};

Output Parse(const std::string& text) {
    Output out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto info = line.find("[Info] ");
        if (info == std::string::npos) continue;
        std::istringstream words(line.substr(info + 7));
        std::string word;
        words >> word;
        if (word == "frame") {
            Sample s;
            words >> s.frame >> s.state.value >> s.state.inner >> s.state.x >> s.state.scale >> s.state.glow;
            out.samples.push_back(s);
        } else if (word == "built" || word == "rounds" || word == "killed" || word == "calls") {
            for (std::string rest; words >> rest;) out.lines[word].push_back(rest);
        }
    }
    return out;
}

// "moved@4:1.0000:3.0000" -> name, frame, x, scale.
struct Call {
    std::string name;
    int frame = 0;
    double x = 0, scale = 0;
};
Call ParseCall(const std::string& text) {
    Call c;
    const auto at = text.find('@');
    c.name = text.substr(0, at);
    std::string rest = text.substr(at + 1);
    std::replace(rest.begin(), rest.end(), ':', ' ');
    std::istringstream(rest) >> c.frame >> c.x >> c.scale;
    return c;
}

class TweenScript : public ::testing::Test {
protected:
    ChildResult Exec() {
        return RunChild({HUBSHELL_EXE, "exec", TWEEN_SCRIPT, "--no-main", "--dt", "0.25", "--data",
                         (temp / "data").string(), "--cache", (temp / "cache").string(), "--app-data",
                         (temp / "app").string()});
    }
    TempDir temp;
};

TEST_F(TweenScript, FloatTweensAndASequenceOnATransformFollowTheirTimeLineFrameByFrame) {
    const ChildResult result = Exec();
    ASSERT_EQ(result.status, 0) << result.output;
    const Output out = Parse(result.output);
    EXPECT_THAT(out.lines.at("built"), ::testing::ElementsAre("4", "1.2500")) << "tweens in it, and its length";
    ASSERT_GE(out.samples.size(), 8u) << result.output;

    // The first sample that moved is the first step of the tweens; those before hold the start.
    const auto first = std::find_if(out.samples.begin(), out.samples.end(),
                                    [](const Sample& s) { return s.state.value != 2.0; });
    ASSERT_NE(first, out.samples.end()) << result.output;
    for (const Sample& s : out.samples) {
        const int steps = std::max(0, s.frame - first->frame + 1);
        const State want = Expected(steps * kFrame);
        const std::string at = "frame " + std::to_string(s.frame) + " (" + std::to_string(steps) + " steps)";
        EXPECT_NEAR(s.state.value, want.value, 1e-3) << at;
        EXPECT_NEAR(s.state.inner, want.inner, 1e-3) << at;
        EXPECT_NEAR(s.state.x, want.x, 1e-3) << at;
        EXPECT_NEAR(s.state.scale, want.scale, 1e-3) << at;
        EXPECT_NEAR(s.state.glow, want.glow, 1e-3) << at;
    }
    // The last samples are past every end.
    EXPECT_NEAR(out.samples.back().state.value, Expected(10.0).value, 1e-3);
}

TEST_F(TweenScript, CallbacksRunInTimeLineOrderAndLoopsAndKillsHold) {
    const ChildResult result = Exec();
    ASSERT_EQ(result.status, 0) << result.output;
    const Output out = Parse(result.output);
    std::vector<Call> calls;
    for (const auto& text : out.lines.at("calls")) calls.push_back(ParseCall(text));
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    // The killed sequence's completion never runs.
    ASSERT_THAT(names, ::testing::ElementsAre("moved", "scaled", "done", "to")) << result.output;
    const auto frames = [](double seconds) { return static_cast<int>(seconds / kFrame); };
    // moved after the move (0.5 s), scaled and done at the sequence's end (1.25 s), the float's
    // completion at 1.5 s.
    EXPECT_EQ(calls[1].frame - calls[0].frame, frames(1.25 - 0.5));
    EXPECT_EQ(calls[2].frame, calls[1].frame);
    EXPECT_EQ(calls[3].frame - calls[2].frame, frames(1.5 - 1.25));
    // Each saw the transform its place on the time line promises.
    EXPECT_NEAR(calls[0].x, Expected(0.5).x, 1e-3);
    EXPECT_NEAR(calls[0].scale, Expected(0.5).scale, 1e-3);
    EXPECT_NEAR(calls[1].scale, Expected(1.25).scale, 1e-3);

    EXPECT_THAT(out.lines.at("rounds"), ::testing::ElementsAre("2")) << "a sequence set to play twice";
    const auto& killed = out.lines.at("killed");
    ASSERT_EQ(killed.size(), 3u);
    EXPECT_EQ(killed[0], killed[1]) << "a killed sequence moves no more";
    EXPECT_NE(killed[0], "1.0000") << "killed before its end";
    EXPECT_EQ(killed[2], "false") << "and no longer plays";
}

}  // namespace
}  // namespace hub::test
