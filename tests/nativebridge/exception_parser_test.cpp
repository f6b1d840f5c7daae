/*
 * Checks how stack-trace text becomes frames of class, method, file and line, each kept as text.
 * ParseFrameString reads a single line with a given pattern; for a whole trace, the first line
 * picks the pattern with or without a file part, and lines that do not match it are dropped. The
 * built-in patterns have their own one-pass matcher while others go to PCRE2, so some tests hold
 * the two against each other. Bad patterns and overlong lines give no frame and a log entry, not
 * an exception.
 */
#include "nativebridge/ExceptionParser.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

namespace {

using hub::ExceptionParser;
using Frame = ExceptionParser::Frame;

// Builds an expected frame. The line number stays text, and "0" stands for an unknown line.
Frame Make(std::string cls, std::string method, std::string file, std::string line) {
    return Frame{{"class", std::move(cls)}, {"method", std::move(method)}, {"file", std::move(file)}, {"line", std::move(line)}};
}

TEST(ExceptionParser, FramesWithAndWithoutAFilePart) {
    ExceptionParser parser;
    const std::string frame = "Foo.Bar.Baz (System.Int32 x) (at Assets/Scripts/Foo.cs:42)";
    // The last dot before the parenthesis splits class from method, and the path is cut down to
    // its file name.
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithFilePattern(), frame), Make("Foo.Bar", "Baz", "Foo.cs", "42"));
    // Without a file group in the pattern, the class stands in for the file and the line is 0,
    // even though the text names both.
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithoutFilePattern(), frame), Make("Foo.Bar", "Baz", "Foo.Bar", "0"));
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithFilePattern(), "Kitchen.Oven.Heat () (at C:\\game\\Oven.cs:7)"),
              Make("Kitchen.Oven", "Heat", "Oven.cs", "7"));
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithoutFilePattern(), "no frame here"), std::nullopt);
    // The file part needs a colon and a line number to count.
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithFilePattern(), "A.B () (at /x/y.cs)"), std::nullopt);
}

TEST(ExceptionParser, TheFirstLineChoosesThePatternForTheWholeTrace) {
    ExceptionParser parser;
    const std::string withFiles =
        "Game.Level.Load (System.String name) (at Assets/Game/Level.cs:10)\n"
        "Game.Main.Start () (at Assets/Game/Main.cs:3)\n"
        "\n"
        "Platform.Native.Call ()";
    // Platform.Native.Call has no file part, so the pattern chosen by the first line skips it, as
    // it skips the blank line.
    EXPECT_EQ(parser.ParseStackTraceString(withFiles),
              (std::vector<Frame>{Make("Game.Level", "Load", "Level.cs", "10"), Make("Game.Main", "Start", "Main.cs", "3")}));

    const std::string withoutFiles = "Game.Level.Load (System.String name)\nGame.Main.Start ()\n";
    EXPECT_EQ(parser.ParseStackTraceString(withoutFiles),
              (std::vector<Frame>{Make("Game.Level", "Load", "Game.Level", "0"), Make("Game.Main", "Start", "Game.Main", "0")}));

    EXPECT_TRUE(parser.ParseStackTraceString("").empty());
    // The first line fits neither pattern, so the well-formed second line gives no frame either.
    EXPECT_TRUE(parser.ParseStackTraceString("not a trace\nGame.Main.Start ()").empty());
}

TEST(ExceptionParser, AnUnknownFileNameFallsBackToTheClass) {
    ExceptionParser parser;
    // The added file group lets the fallback for an unknown file name be tested apart from the
    // built-in patterns.
    const std::string pattern = ExceptionParser::FrameWithoutFilePattern() + R"( \(at (?<file>[^:]+):(?<line>\d+)\))";
    EXPECT_EQ(parser.ParseFrameString(pattern, "A.B.C () (at <filename unknown>:0)"), Make("A.B", "C", "A.B", "0"));
    EXPECT_EQ(parser.ParseFrameString(pattern, "A.B.C () (at Known.cs:5)"), Make("A.B", "C", "Known.cs", "5"));
}

TEST(ExceptionParser, APatternPcre2CannotReadIsAnErrorNotACrash) {
    engine::LogCapture log;
    ExceptionParser parser;
    EXPECT_EQ(parser.ParseFrameString("(?<class>[unclosed", "A.B ()"), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "bad frame pattern"));
}

TEST(ExceptionParser, TheFramePatternsMatchAsPcre2MatchesThem) {
    // The same patterns with an empty group appended go through PCRE2 instead.
    const std::string lines[] = {
        "Foo.Bar.Baz (System.Int32 x) (at Assets/Scripts/Foo.cs:42)",
        "a.b(c) (x/y:1) (z/w:22)",
        "a.b.c(d) e.f(g) (at p/q.cs:3:4)",
        "x a.b () y/z:9 a.c () /f:1",
        "a.b(\r) /f:1",
        "a.b() /f:1\r",
        "..a.b.(.c) (at |x:0)",
        "a.b\t(c) (at C:\\g\\Oven.cs:7)",
        "noframe () (at /x:1)",
        "",
    };
    ExceptionParser parser;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        for (const auto* pattern : {&ExceptionParser::FrameWithFilePattern(), &ExceptionParser::FrameWithoutFilePattern()}) {
            // The empty group changes the pattern's text but not what it matches. Only agreement
            // is checked, so a line that both sides reject passes too.
            EXPECT_EQ(parser.ParseFrameString(*pattern, line), parser.ParseFrameString(*pattern + "(?:)", line));
        }
    }
}

TEST(ExceptionParser, AnOverlongLineIsNoFrameAndAWarning) {
    engine::LogCapture log;
    ExceptionParser parser;
    // One line of 40,000 characters used to overflow the stack of a backtracking matcher.
    const std::string longLine = "A.B (" + std::string(40000, 'x') + ") (at a/b.cs:1)";
    EXPECT_TRUE(parser.ParseStackTraceString(longLine).empty());
    EXPECT_EQ(parser.ParseFrameString(ExceptionParser::FrameWithFilePattern(), longLine), std::nullopt);
    // The length is 5 + 40000 + 15 = 40020 characters.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "a stack-trace line of 40020 characters is not read as a frame"));

    // Only that line is lost.
    const std::string trace = "Game.Main.Start () (at Assets/Main.cs:3)\n" + longLine + "\nGame.Main.Run () (at Assets/Main.cs:9)";
    // The overlong line sits between two good ones, so the second frame proves that reading goes
    // on after it.
    EXPECT_EQ(parser.ParseStackTraceString(trace),
              (std::vector<Frame>{Make("Game.Main", "Start", "Main.cs", "3"), Make("Game.Main", "Run", "Main.cs", "9")}));
}

TEST(ExceptionParser, JavaAndNativeStyleTracesBecomeTheirFrames) {
    ExceptionParser parser;
    const std::string java =
        "com.example.game.Player.update(Player.java:42)\n"
        "android.os.Handler.dispatchMessage(Handler.java:106)\n"
        "\n";
    // The parentheses hold no "at" part, so the text in them is read as arguments and 42 is not
    // taken as the line.
    EXPECT_EQ(parser.ParseStackTraceString(java),
              (std::vector<Frame>{Make("com.example.game.Player", "update", "com.example.game.Player", "0"),
                                  Make("android.os.Handler", "dispatchMessage", "android.os.Handler", "0")}));
    const std::string native =
        "Game.Player.Update () (at Assets/Scripts/Player.cs:12)\n"
        "Game.Loop.Step (System.Single dt) (at Assets/Scripts/Loop.cs:7)";
    EXPECT_EQ(parser.ParseStackTraceString(native),
              (std::vector<Frame>{Make("Game.Player", "Update", "Player.cs", "12"), Make("Game.Loop", "Step", "Loop.cs", "7")}));
}

TEST(ExceptionParser, AHostileLineEndsAtTheMatchLimitAndIsNoFrame) {
    // Almost a frame many times over: PCRE2 backtracks until its limit, the frame patterns'
    // own matcher answers in one pass, and both find no frame.
    std::string line;
    while (line.size() < 1000) line += "a.b() /x:";
    std::string error;
    // Compiled directly, so that the search goes to PCRE2 and not to the built-in matcher. The
    // line holds 112 repeats of 9 characters, 1008 in all.
    auto pcre = hub::Pcre2Pattern::Compile(ExceptionParser::FrameWithFilePattern(), error);
    ASSERT_NE(pcre, nullptr) << error;
    EXPECT_FALSE(pcre->Search(line));
    EXPECT_TRUE(pcre->LimitHit());
    EXPECT_EQ(ExceptionParser().ParseFrameString(ExceptionParser::FrameWithFilePattern(), line), std::nullopt);
    // One more digit completes the final file part, so the search succeeds. The limit flag speaks
    // for the latest search, not for earlier ones.
    pcre->Search(line + "1");
    EXPECT_FALSE(pcre->LimitHit());
    EXPECT_EQ(pcre->Group("line"), "1");
}

}  // namespace
