/*
 * Exercises the static helpers of Util: number and text conversion, hashing, file writing, folder
 * addresses, scene lookups, event lists, tweens and debug lines. Plain tests call a helper and
 * compare its result. Those that need a temp folder, a captured log or running frames derive from
 * PlayerFixture, and they move time forward only by calling Frames. Most failure cases expect an
 * empty or zero result together with a log line, so the log is cleared between steps where an
 * older line could satisfy a later check.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/DebugLines.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/math/Color32.hpp"
#include "engine/text/Font.hpp"
#include "engine/tween/Easing.hpp"
#include "shell/Util.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <cstdint>
#include <regex>
#include <set>

namespace {

using hub::Util;
namespace fs = std::filesystem;

class UtilTest : public hub::test::PlayerFixture {};

// The value runs from 0.2 to 1 - 0.2 = 0.8 and the callback gets every step. At 0.125 s a frame,
// four steps make up the 0.5 s the tween takes, so the fifth frame reports nothing.
TEST_F(UtilTest, DOVlaueRunsToOneMinusItsStartOnTheDefaultEaseReportingEveryStep) {
    std::vector<float> seen;
    Util::DOVlaue(0.2f, [&](float t) { seen.push_back(t); });
    Frames(2, 0.125);
    ASSERT_EQ(seen.size(), 2u);
    // Two of four steps are half the time, so the expected value is the start plus the 0.6 span
    // scaled by the ease at 0.5.
    EXPECT_NEAR(seen[1], 0.2f + 0.6f * engine::Easing::Evaluate(engine::kDefaultEase, 0.5f), 1e-5f);
    Frames(3, 0.125);
    ASSERT_EQ(seen.size(), 4u);  // the fourth step ends it
    EXPECT_FLOAT_EQ(seen.back(), 0.8f);
}

TEST(UtilText, GetBuildInFontIsTheFontNamedArialThatAlsoDrawsChinese) {
    engine::Font* font = hub::Util::GetBuildInFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name(), "Arial.ttf");
    // A second call must hand back the same font object, not another one of the same name.
    EXPECT_EQ(hub::Util::GetBuildInFont(), font);
    // FontFor picks the font that draws a given character, so the glyph may come from a font other
    // than Arial itself.
    EXPECT_TRUE(font->FontFor(U'汉').HasCharacter(U'汉'));
}

// Without an underscore the whole text is the answer; with one at the very end nothing follows it,
// so the answer is empty.
TEST(UtilText, UidTakesWhatFollowsTheLastUnderscore) {
    EXPECT_EQ(Util::Uid("game_pack_42"), "42");
    EXPECT_EQ(Util::Uid("plain"), "plain");
    EXPECT_EQ(Util::Uid("trailing_"), "");
    EXPECT_EQ(Util::Uid(""), "");
}

// Six or eight hex digits are read as pairs and three or four as single digits that are doubled,
// so f80 becomes FF 88 00. The '#' is optional, letter case does not matter, and alpha is 255
// whatever the text says. Text of another length or with a non-hex character gives white.
TEST(UtilText, HexToColor) {
    struct Case {
        const char* text;
        engine::Color32 expected;
    };
    const engine::Color32 orange(0xFF, 0xA5, 0x00, 255), white(255, 255, 255, 255);
    for (const auto& c : {Case{"#FFA500", orange}, Case{"FFA500", orange}, Case{"ffa500", orange},
                          Case{"#FFA50010", orange},  // the fourth pair is ignored
                          Case{"#FFA500Z", white}, Case{"GGGGGG", white}, Case{"", white}, Case{"#12345", white},
                          Case{"#f80", engine::Color32(0xFF, 0x88, 0x00, 255)},
                          Case{"f80c", engine::Color32(0xFF, 0x88, 0x00, 255)}}) {
        EXPECT_EQ(engine::Color32::FromColor(Util::HexToColor(c.text)), c.expected) << c.text;
    }
}

// Float keeps two decimals and Int keeps none. Both send an exact half to the even neighbour:
// 2.125 becomes 2.12 and 2.375 becomes 2.38, just as 2.5 becomes 2 and 3.5 becomes 4.
TEST(UtilNumbers, ConversionsRoundHalvesToEven) {
    // 2.125 and 2.375 have exact binary forms, so these are true halves and not values that merely
    // print like one.
    EXPECT_FLOAT_EQ(Util::Float("2.125"), 2.12f);
    EXPECT_FLOAT_EQ(Util::Float(2.375), 2.38f);
    EXPECT_FLOAT_EQ(Util::Float(-1.005), -1.0f);  // 1.005 is just below the half as a float
    EXPECT_EQ(Util::Int(2.5), 2);
    EXPECT_EQ(Util::Int(3.5), 4);
    EXPECT_EQ(Util::Int("17"), 17);
    EXPECT_EQ(Util::Long(5e12), 5000000000000LL);
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    EXPECT_EQ(Util::Int("seven"), 0);
    EXPECT_EQ(Util::Int(1e12), 0);
    // One line for the text that is no number and one for the value beyond 32 bits; the successful
    // conversions above the capture are not counted.
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Whole-number text has to be read as an integer, because a double holds only 53 bits of precision
// and would change the last digits of the first case. Text with a fraction or an exponent is still
// accepted as long as the value fits, so 12.5 gives 12, the even neighbour.
TEST(UtilNumbers, LongReadsSixtyFourBitTextExactlyAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* text;
        std::int64_t expected;
        bool logs;
    };
    const Case cases[] = {
        {"1234567890123456789", 1234567890123456789LL, false},  // above 2^53: no digit lost
        {"9223372036854775807", INT64_MAX, false},
        {"-9223372036854775808", INT64_MIN, false},
        {"9223372036854775808", 0, true},
        {"-9223372036854775809", 0, true},
        {"9.3e18", 0, true},  // past 2^63 through a double
        {"+5", 5, false},
        {" +42 ", 42, false},
        {"12.5", 12, false},
        {"+-5", 0, true},
        {"+", 0, true},
        {"-", 0, true},
    };
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    for (const Case& c : cases) {
        // The log keeps growing over the loop, so each case is judged by whether it added a line,
        // not by the total.
        const auto before = log.Lines().size();
        EXPECT_EQ(Util::Long(c.text), c.expected) << c.text;
        EXPECT_EQ(log.Lines().size() > before, c.logs) << c.text;
    }
    // The double form: 2^63 itself (what INT64_MAX rounds to) is out of range, not a sign flip.
    EXPECT_EQ(Util::Long(9223372036854775807.0), 0);
    // -2^63 has an exact double form and lies in range, so the lower limit is accepted although
    // the upper one is not.
    EXPECT_EQ(Util::Long(-9223372036854775808.0), INT64_MIN);
}

// The plus sign must not change range checks or rounding: +2147483647 is the largest 32-bit value
// and passes, while one more gives 0 and a log line.
TEST(UtilNumbers, ALeadingPlusIsAccepted) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    EXPECT_EQ(Util::Int("+5"), 5);
    EXPECT_EQ(Util::Int("+2147483647"), 2147483647);
    EXPECT_FLOAT_EQ(Util::Float("+2.125"), 2.12f);
    EXPECT_FLOAT_EQ(Util::Float("+.5"), 0.5f);
    // Checked before the overflow below, so that the single line counted at the end can only come
    // from it.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Util::Int("2147483648"), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(UtilText, HashesAndIdentifiers) {
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // Outside ASCII the hash depends on how the text is encoded, so this case pins the bytes that
    // are hashed.
    EXPECT_EQ(Util::md5("小"), "391b8fa9c747a1799353ab856e666ad5");

    std::set<std::string> seen;
    // The fixed 4 is the version digit of a random UUID, and 8, 9, a or b is what its variant bits
    // allow in the fourth group.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (int i = 0; i < 100; ++i) {
        auto guid = Util::GUID();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    // A set drops duplicates, so 100 entries mean that no identifier came up twice.
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Util::GetTimeString().size(), 13u);
}

TEST_F(UtilTest, Md5fileHashesBytesAndReportsMissingFiles) {
    auto path = temp / "blob.bin";
    std::string bytes = "abc";
    // The zero byte is added on its own because appending from a C string would stop at it.
    // Together with 0xff it shows that the file is hashed as raw bytes, not as text.
    bytes.push_back('\0');
    bytes += "\xff";
    hub::test::WriteFile(path, bytes);
    EXPECT_EQ(Util::md5file(path.string()), Util::md5(bytes));

    EXPECT_EQ(Util::md5file((temp / "missing").string()), "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "md5file() fail, error:"));
    // Without this the line from the missing file would also satisfy the check for the folder.
    log.Clear();
    EXPECT_EQ(Util::md5file(temp.Str()), "");  // a folder cannot be read as a file
    EXPECT_TRUE(log.Contains("md5file() fail, error:"));
}

// The folder line appears only when a folder had to be made, while the write line comes with each
// call. The second write finds the folder in place and replaces the old text.
TEST_F(UtilTest, WriteTextCreatesTheFolderAndLogsBothLines) {
    auto path = temp / "a" / "b" / "note.txt";
    Util::WriteText(path.string(), "hello");
    EXPECT_EQ(hub::test::ReadFile(path), "hello");
    EXPECT_TRUE(log.Contains("CreateDirectory DirectoryName:" + (temp / "a" / "b").string()));
    EXPECT_TRUE(log.Contains("WriiteBytes DirectoryName:" + path.string()));

    log.Clear();
    Util::WriteText(path.string(), "again");
    EXPECT_FALSE(log.Contains("CreateDirectory"));
    EXPECT_TRUE(log.Contains("WriiteBytes DirectoryName:"));

    std::vector<std::uint8_t> bytes{1, 2, 3};
    // WriteBytes makes its missing folder too, and GetFileText reads the same bytes back
    // unchanged.
    Util::WriteBytes((temp / "x" / "y.bin").string(), bytes);
    EXPECT_EQ(hub::test::ReadFile(temp / "x" / "y.bin"), std::string("\x01\x02\x03"));
    EXPECT_EQ(Util::GetFileText((temp / "x" / "y.bin").string()), std::string("\x01\x02\x03"));
}

// A file where a folder is needed: an error line, nothing written, nothing thrown.
TEST_F(UtilTest, WritesBlockedByAFileInTheFolderPathFailWithAnErrorLine) {
    hub::test::WriteFile(temp / "blocker", "keep");
    const auto text = (temp / "blocker" / "sub" / "note.txt").string();
    EXPECT_NO_THROW(Util::WriteText(text, "hello"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WriteText: cannot write " + text));
    // The folder could not be made, so no line claims it was. The write line checked next still
    // appears, so it marks an attempt and not a success.
    EXPECT_FALSE(log.Contains("CreateDirectory DirectoryName:"));
    EXPECT_TRUE(log.Contains("WriiteBytes DirectoryName:" + text));

    const auto bytesPath = (temp / "blocker" / "x" / "y.bin").string();
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_NO_THROW(Util::WriteBytes(bytesPath, bytes));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WriteBytes: cannot write " + bytesPath));
    // The file that stood in the way must keep its content after both attempts.
    EXPECT_EQ(hub::test::ReadFile(temp / "blocker"), "keep");
}

// A full disk: the few bytes are buffered and the error only shows when the file is closed.
TEST_F(UtilTest, WritesThatFailWhenTheFileIsClosedAreReported) {
    // Linux lets /dev/full be opened but fails each real write with "no space left"; the link
    // gives that device an ordinary path in the temp folder.
    fs::create_symlink("/dev/full", temp / "full.bin");
    const auto path = (temp / "full.bin").string();
    std::vector<std::uint8_t> bytes{1, 2, 3};
    Util::WriteBytes(path, bytes);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WriteBytes: cannot write " + path));
    Util::WriteText(path, "hello");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WriteText: cannot write " + path));
}

// Android and iOS keep data in the persistent folder, desktop and editor in the content folder.
// GetRelativePath gives the file: address of the folder that DataPath names. AppContentPath points
// at what ships with the application, which on Android lies inside an archive and so needs a jar:
// address.
TEST_F(UtilTest, FolderAddressesFollowThePlatform) {
    const auto& f = engine::Application::Folders();
    struct Case {
        engine::Platform platform;
        std::string dataPath, relative, content;
    };
    for (const auto& c : {
             Case{engine::Platform::Android, f.persistentData + "/", "file:///" + f.persistentData + "/",
                  "jar:file://" + f.applicationData + "!/assets/"},
             Case{engine::Platform::IOS, f.persistentData + "/", "file:///" + f.persistentData + "/",
                  f.applicationData + "/Raw/"},
             Case{engine::Platform::Desktop, f.content + "/", "file://" + f.content + "/", f.applicationData + "/"},
             Case{engine::Platform::Editor, f.content + "/", "file://" + f.content + "/", f.applicationData + "/"},
         }) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(Util::DataPath(), c.dataPath);
        EXPECT_EQ(Util::GetRelativePath(), c.relative);
        EXPECT_EQ(Util::AppContentPath(), c.content);
    }
}

// An empty component type, so a lookup for it can only find what the test itself added.
class Marker : public engine::Behaviour {};

// Builds the chain root/a/b with the marker on b alone. Child searches below the given object,
// Peer searches below its parent, and Get adds a component lookup to the path. Each answers null
// when a step finds nothing.
TEST_F(UtilTest, SceneObjectHelpers) {
    auto& root = engine::SceneObject::Create("root");
    auto& a = engine::SceneObject::Create("a");
    auto& b = engine::SceneObject::Create("b");
    a.GetTransform().SetParent(&root.GetTransform());
    b.GetTransform().SetParent(&a.GetTransform());
    b.AddComponent<Marker>();

    EXPECT_EQ(Util::Child(&root, "a/b"), &b);
    EXPECT_EQ(Util::Child(&root, "a/zzz"), nullptr);
    EXPECT_EQ(Util::Child(nullptr, "a"), nullptr);
    // The search starts at the parent, so an object can find itself by its own name.
    EXPECT_EQ(Util::Peer(&a, "a"), &a);
    EXPECT_EQ(Util::Peer(&root, "a"), nullptr);  // a root has no parent to search from
    EXPECT_EQ(Util::Get<Marker>(&root, "a/b"), b.GetComponent<Marker>());
    // The path is valid here but the object carries no Marker, which must give null just like a
    // wrong path.
    EXPECT_EQ(Util::Get<Marker>(&root.GetTransform(), "a"), nullptr);

    // Add replaces every component of that type with one new one.
    b.AddComponent<Marker>();
    // Two markers sit on b at this point, so one left afterwards proves that both were replaced.
    auto* fresh = Util::Add<Marker>(&b);
    EXPECT_EQ(b.GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(b.GetComponent<Marker>(), fresh);

    Util::Enable(fresh, false);
    EXPECT_FALSE(fresh->Enabled());

    Util::ClearChild(&root.GetTransform());
    Util::ClearChild(nullptr);
    // The children are counted only after a frame has run, which leaves room for a removal that
    // takes effect at the end of the frame.
    Frames(1);
    EXPECT_EQ(root.GetTransform().ChildCount(), 0u);
}

}  // namespace

namespace {

// Holds the event that Emitter inherits, so the tests can tell whether lookups also reach base
// types.
class EmitterBase : public engine::Behaviour {
public:
    engine::Event<> reset;
};

// A component with events of its own, one of its base, a static one and a plain field.
class Emitter : public EmitterBase {
public:
    engine::Event<int> changed;
    engine::Event<std::string> named;
    int speed = 0;
    static inline engine::Event<> global;
};

// Registers both types by name and gives each event at least one listener: two on changed and one
// each on named, reset and global. The constructor runs anew for each test, so the listener counts
// start out the same.
class UtilEvents : public hub::test::PlayerFixture {
protected:
    UtilEvents() {
        engine::TypeRegistry::Register<EmitterBase>("UtilTestEmitterBase").Event("reset", &EmitterBase::reset);
        // Naming EmitterBase as the base is what links reset to Emitter; speed is registered as a
        // field so that a known name that is no event can be tested.
        engine::TypeRegistry::Register<Emitter, EmitterBase>("UtilTestEmitter")
            .Field("speed", &Emitter::speed)
            .Event("changed", &Emitter::changed)
            .Event("named", &Emitter::named)
            .StaticEvent("global", Emitter::global);
        emitter = &engine::SceneObject::Create("emitter").AddComponent<Emitter>();
        // The ids are kept because GetObjectEventList must return exactly these, in the order of
        // subscription.
        first = emitter->changed.Subscribe([](int) {});
        second = emitter->changed.Subscribe([](int) {});
        emitter->named.Subscribe([](const std::string&) {});
        emitter->reset.Subscribe([] {});
        Emitter::global.Subscribe([] {});
    }
    // The static event outlives the emitter, so its listener would otherwise still be counted in
    // the next test.
    ~UtilEvents() override { Emitter::global.Clear(); }

    Emitter* emitter = nullptr;
    engine::Event<int>::ListenerId first = 0, second = 0;
};

TEST_F(UtilEvents, GetObjectEventListGivesTheListenersOrNothing) {
    EXPECT_EQ(Util::GetObjectEventList(emitter, "changed"), (std::vector<std::uint64_t>{first, second}));
    EXPECT_EQ(Util::GetObjectEventList(emitter, "reset")->size(), 1u);   // of the base type
    EXPECT_EQ(Util::GetObjectEventList(emitter, "global")->size(), 1u);  // static
    emitter->named.Clear();
    // Three different reasons for no list: an event without listeners, a field that is no event,
    // and a name nobody registered.
    for (const char* nothing : {"named", "speed", "missing"}) {
        EXPECT_FALSE(Util::GetObjectEventList(emitter, nothing)) << nothing;
    }
    EXPECT_FALSE(Util::GetObjectEventList(nullptr, "changed"));
}

TEST_F(UtilEvents, ClearEventsEmptiesOneEventAndClearAllEventsEveryOne) {
    Util::ClearEvents(emitter, "changed");
    EXPECT_EQ(emitter->changed.Count(), 0u);
    EXPECT_EQ(emitter->named.Count(), 1u);
    // A static event is cleared for the whole type even though it is reached through one object.
    Util::ClearEvents(emitter, "global");
    EXPECT_EQ(Emitter::global.Count(), 0u);

    // Refills the two events emptied above, so that ClearAllEvents has a listener to remove from
    // each of the four.
    emitter->changed.Subscribe([](int) {});
    Emitter::global.Subscribe([] {});
    Util::ClearAllEvents(emitter);
    EXPECT_EQ(emitter->changed.Count() + emitter->named.Count() + emitter->reset.Count() + Emitter::global.Count(), 0u);
    EXPECT_TRUE(log.Lines().empty());

    // A name that is no event is an error whose text names the type, the object and the member.
    Util::ClearEvents(emitter, "speed");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "ClearEvents: UtilTestEmitter of emitter has no event 'speed'"));
    Util::ClearAllEvents(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "ClearAllEvents: no target"));
}

}  // namespace

namespace {

// Frames without a step length advance by 1/60 s. The ray is drawn for 0.5 s: after 1 + 28 frames
// it has lasted 29/60 s and is still there, and the 30th frame reaches 0.5 s and removes it.
TEST_F(UtilTest, DebugRaysAndLinesStayForTheirDurationOnTheScaledClock) {
    // Held by reference, so each check below sees the current list and not a copy from the start.
    const auto& lines = engine::DebugLines::Lines();
    Util::DrawRay({1, 0, 0}, {0, 2, 0}, engine::Color(1, 0, 0), 0.5f);
    Util::DrawLine({0, 0, 0}, {3, 0, 0});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].end, (engine::Vector3{1, 2, 0}));  // a ray ends at start + direction
    EXPECT_EQ(lines[0].color, engine::Color(1, 0, 0));
    EXPECT_EQ(lines[1].color, engine::Color::white);
    Frames(1);  // a line without a duration lasts the frame it was drawn in
    ASSERT_EQ(lines.size(), 1u);
    // The start point shows that the survivor is the ray and that the line without a duration is
    // the one that went.
    EXPECT_EQ(lines[0].start, (engine::Vector3{1, 0, 0}));
    Frames(28);  // 29/60 s
    EXPECT_EQ(lines.size(), 1u);
    Frames(1);  // 0.5 s
    EXPECT_TRUE(lines.empty());
}

}  // namespace
