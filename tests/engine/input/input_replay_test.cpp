/*
 * Covers recorded input from text to effect: parsing JSON lines into frame-stamped entries,
 * reporting bad lines, and playing a file into the input system. Parsing does not stop at a bad
 * line; it collects a problem and keeps the good entries. The last test loads a real file and
 * steps the player frame by frame to see when the events take hold.
 */
#include "engine/input/Input.hpp"
#include "engine/input/InputReplay.hpp"
#include "engine/input/InputSystem.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <fstream>

namespace {

using engine::Input;
using engine::InputKind;
using engine::InputReplay;

// The lines name frames 3, 2, 3, 4 and come out as 2, 3, 3, 4: sorted by frame, with equal frames
// left in file order. The text also holds a blank line, a CRLF ending and a last line without a
// newline, none of which may count as a problem.
TEST(InputReplayReader, ReadsEveryKindAndKeepsFrameOrder) {
    const auto replay = InputReplay::Parse(
        "{\"frame\": 3, \"kind\": \"touch_ended\", \"finger\": 1}\n"
        "\n"
        "{\"frame\": 2, \"kind\": \"touch_began\", \"finger\": 1, \"position\": [10, 20.5]}\r\n"
        "{\"frame\": 3, \"kind\": \"key_down\", \"key\": \"R\"}\n"
        "{\"frame\": 4, \"kind\": \"pointer_down\"}",
        "t.jsonl");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(replay.Ok()) << replay.Problems().front();
    ASSERT_EQ(replay.Entries().size(), 4u);
    EXPECT_EQ(replay.Entries()[0].frame, 2u);
    EXPECT_EQ(replay.Entries()[0].event.position, engine::Vector2(10, 20.5f));
    EXPECT_EQ(replay.Entries()[1].event.kind, InputKind::TouchEnded);  // file order within a frame
    // Key names are lowercased on reading: the file says "R".
    EXPECT_EQ(replay.Entries()[2].event.key, "r");
    EXPECT_FALSE(replay.Entries()[3].event.position.has_value());
}

TEST(InputReplayReader, EachBadLineIsNamedWithWhatIsWrong) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Each expected text is only a part of the message and is searched for as a substring, so
    // wording around it can change freely.
    const Case cases[] = {
        {"{\"frame\": 1, \"kind\": \"tap\"}", "unknown kind \"tap\""},
        {"{\"frame\": 0, \"kind\": \"pointer_up\"}", "\"frame\" must be a frame number from 1 on"},
        {"{\"frame\": -2, \"kind\": \"pointer_up\"}", "\"frame\" must be a frame number"},
        {"{\"kind\": \"pointer_up\"}", "\"frame\" must be"},
        {"{\"frame\": 1}", "\"kind\" is missing"},
        {"{\"frame\": 1, \"kind\": \"touch_began\", \"position\": [1, 2]}", "a touch needs \"finger\""},
        {"{\"frame\": 1, \"kind\": \"touch_moved\", \"finger\": 0}", "\"touch_moved\" needs \"position\""},
        {"{\"frame\": 1, \"kind\": \"pointer_move\", \"position\": [1]}", "\"position\" must be [x, y]"},
        {"{\"frame\": 1, \"kind\": \"key_up\"}", "a key event needs \"key\""},
        {"{\"frame\": 1, \"kind\": \"key_up\", \"key\": 5}", "\"key\" must be a key name"},
        {"{\"frame\": 1, \"kind\": \"pointer_up\", \"fingr\": 1}", "unknown field \"fingr\""},
        {"{\"frame\": 1, \"kind\": \"scroll\"}", "\"scroll\" needs \"delta\""},
        {"{\"frame\": 1, \"kind\": \"scroll\", \"delta\": [1, \"a\"]}", "\"delta\" must be [x, y]"},
        {"{\"frame\": 1, \"kind\": \"text\"}", "a text event needs \"text\""},
        {"[1, 2]", "not a JSON object"},
        {"{\"frame\": 1, \"kind\": ", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto replay = InputReplay::Parse(std::string("{\"frame\": 1, \"kind\": \"pointer_up\"}\n") + c.line, "s.jsonl");
        ASSERT_EQ(replay.Problems().size(), 1u);
        // rfind with position 0 can only match at the start, which makes this a starts-with check.
        EXPECT_EQ(replay.Problems()[0].rfind("s.jsonl:2: ", 0), 0u) << replay.Problems()[0];
        EXPECT_NE(replay.Problems()[0].find(c.problem), std::string::npos) << replay.Problems()[0];
        EXPECT_EQ(replay.Entries().size(), 1u);  // the good line is kept
    }
}

class Replaying : public hub::test::PlayerFixture {};

TEST_F(Replaying, EventsArriveInTheFramesTheyNameAndAMissingFileIsNamed) {
    const auto path = temp / "session.jsonl";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it.
    std::ofstream(path) << "{\"frame\": 2, \"kind\": \"touch_began\", \"finger\": 0, \"position\": [5, 6]}\n"
                           "{\"frame\": 4, \"kind\": \"touch_ended\", \"finger\": 0}\n";
    const auto replay = InputReplay::Load(path);
    ASSERT_TRUE(replay.Ok());
    engine::InputSystem::Instance().Play(replay);
    std::vector<std::uint64_t> downs, ups;
    // Steps one frame at a time because a press or release shows for a single frame only. Frame 5
    // lies past the last event and would reveal a release reported twice.
    for (int frame = 1; frame <= 5; ++frame) {
        Frames(1);
        if (Input::PrimaryButtonDown()) downs.push_back(player->Clock().frameCount);
        if (Input::PrimaryButtonUp()) ups.push_back(player->Clock().frameCount);
    }
    EXPECT_EQ(downs, std::vector<std::uint64_t>{2});
    EXPECT_EQ(ups, std::vector<std::uint64_t>{4});
    EXPECT_EQ(engine::InputSystem::Instance().PendingReplayCount(), 0u);

    // A file that cannot be read is reported as a problem like any bad line, not thrown.
    const auto missing = InputReplay::Load(temp / "nope.jsonl");
    ASSERT_EQ(missing.Problems().size(), 1u);
    EXPECT_NE(missing.Problems()[0].find("nope.jsonl: cannot be read"), std::string::npos);
}

}  // namespace
