/*
 * Turns JSON lines into input events sorted by frame, collecting a message for each bad line
 * instead of stopping there. Load reads a file and passes its text to Parse, which cuts it into
 * lines for ParseLine. ParseLine decodes the JSON and has ReadEntry check the fields; ReadEntry
 * throws on the first thing wrong, and ParseLine turns that into a problem with source and line
 * number in front. A replay can therefore hold good entries and problems at once, and Ok() tells
 * whether there were any problems.
 */
#include "engine/core/AsciiCase.hpp"
#include "engine/input/InputReplay.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace engine {

namespace {

using Json = nlohmann::json;

// A new InputKind needs a row here and a larger array size; the list of kinds in ReadEntry's error
// message is written by hand and must follow.
constexpr std::array<std::pair<std::string_view, InputKind>, 11> kKinds = {{
    {"pointer_down", InputKind::PointerDown},
    {"pointer_up", InputKind::PointerUp},
    {"pointer_move", InputKind::PointerMove},
    {"touch_began", InputKind::TouchBegan},
    {"touch_moved", InputKind::TouchMoved},
    {"touch_ended", InputKind::TouchEnded},
    {"touch_canceled", InputKind::TouchCanceled},
    {"key_down", InputKind::KeyDown},
    {"key_up", InputKind::KeyUp},
    {"scroll", InputKind::Scroll},
    {"text", InputKind::Text},
}};

constexpr std::array<std::string_view, 7> kFields = {"frame", "kind", "finger", "position", "key", "delta", "text"};

std::optional<InputKind> KindNamed(std::string_view name) {
    for (const auto& [text, kind] : kKinds) {
        if (text == name) return kind;
    }
    return std::nullopt;
}

// Relies on the four touch kinds standing next to each other in InputKind, from TouchBegan to
// TouchCanceled.
bool IsTouch(InputKind kind) { return kind >= InputKind::TouchBegan && kind <= InputKind::TouchCanceled; }
bool IsKey(InputKind kind) { return kind == InputKind::KeyDown || kind == InputKind::KeyUp; }
// The other kinds may leave the position out, which means it is unchanged: a button press or a
// lifted finger can happen where the pointer or touch already is.
bool NeedsPosition(InputKind kind) {
    return kind == InputKind::PointerMove || kind == InputKind::TouchBegan || kind == InputKind::TouchMoved;
}

// Throws std::invalid_argument with what is wrong; the caller adds the line.
InputReplay::Entry ReadEntry(const Json& line) {
    if (!line.is_object()) throw std::invalid_argument("not a JSON object");
    for (const auto& [name, value] : line.items()) {
        // Unknown names are refused so that a misspelt optional field, such as "positon" on a
        // pointer_down, is reported and not silently ignored.
        if (std::find(kFields.begin(), kFields.end(), name) == kFields.end()) {
            throw std::invalid_argument("unknown field \"" + name + "\" (fields: frame, kind, finger, position, key, delta, text)");
        }
    }
    InputReplay::Entry entry;
    const auto frame = line.find("frame");
    // The JSON library marks integers written without a minus sign as unsigned, so -1, 1.5 and "3"
    // all fail the type test. Zero passes it and needs its own check.
    if (frame == line.end() || !frame->is_number_unsigned() || frame->get<std::uint64_t>() == 0) {
        throw std::invalid_argument("\"frame\" must be a frame number from 1 on");
    }
    entry.frame = frame->get<std::uint64_t>();
    const auto kind = line.find("kind");
    if (kind == line.end() || !kind->is_string()) throw std::invalid_argument("\"kind\" is missing");
    const auto parsed = KindNamed(kind->get<std::string>());
    if (!parsed) {
        throw std::invalid_argument("unknown kind \"" + kind->get<std::string>() +
                                    "\" (kinds: pointer_down, pointer_up, pointer_move, touch_began, touch_moved, "
                                    "touch_ended, touch_canceled, key_down, key_up, scroll, text)");
    }
    entry.event.kind = *parsed;
    if (const auto finger = line.find("finger"); finger != line.end()) {
        // The limit is tested on the 64-bit number before it is read as int, so 4294967296 is
        // refused rather than cut down to a small id.
        if (!finger->is_number_unsigned() || finger->get<std::uint64_t>() > 1000) {
            throw std::invalid_argument("\"finger\" must be a finger id from 0 to 1000");
        }
        entry.event.finger = finger->get<int>();
    } else if (IsTouch(*parsed)) {
        throw std::invalid_argument("a touch needs \"finger\"");
    }
    if (const auto position = line.find("position"); position != line.end()) {
        if (!position->is_array() || position->size() != 2 || !(*position)[0].is_number() || !(*position)[1].is_number()) {
            throw std::invalid_argument("\"position\" must be [x, y] in screen pixels");
        }
        entry.event.position = Vector2((*position)[0].get<float>(), (*position)[1].get<float>());
    } else if (NeedsPosition(*parsed)) {
        throw std::invalid_argument("\"" + kind->get<std::string>() + "\" needs \"position\"");
    }
    if (const auto key = line.find("key"); key != line.end()) {
        if (!key->is_string() || key->get<std::string>().empty()) throw std::invalid_argument("\"key\" must be a key name");
        // Key names in events are lower case, so the case is folded here and a recording may spell
        // them either way.
        entry.event.key = AsciiLower(key->get<std::string>());
    } else if (IsKey(*parsed)) {
        throw std::invalid_argument("a key event needs \"key\"");
    }
    if (const auto delta = line.find("delta"); delta != line.end()) {
        if (!delta->is_array() || delta->size() != 2 || !(*delta)[0].is_number() || !(*delta)[1].is_number()) {
            throw std::invalid_argument("\"delta\" must be [x, y]");
        }
        entry.event.delta = Vector2((*delta)[0].get<float>(), (*delta)[1].get<float>());
    } else if (*parsed == InputKind::Scroll) {
        throw std::invalid_argument("\"scroll\" needs \"delta\"");
    }
    if (const auto text = line.find("text"); text != line.end()) {
        // An empty string is accepted here, unlike for "key".
        if (!text->is_string()) throw std::invalid_argument("\"text\" must be a string");
        entry.event.text = text->get<std::string>();
    } else if (*parsed == InputKind::Text) {
        throw std::invalid_argument("a text event needs \"text\"");
    }
    return entry;
}

}  // namespace

void InputReplay::ParseLine(std::string_view line, std::string_view source, std::size_t number) {
    // Counting "\r" as blank lets empty lines of a file with CRLF endings pass. Parse has already
    // counted the line, so later line numbers stay right.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) return;
    const std::string where = std::string(source) + ":" + std::to_string(number) + ": ";
    // With exceptions switched off, a syntax error comes back as a discarded value, which is
    // tested next.
    const Json json = Json::parse(line.begin(), line.end(), nullptr, false);
    if (json.is_discarded()) {
        problems_.push_back(where + "not valid JSON");
        return;
    }
    try {
        // ReadEntry returns a whole entry or throws, so a bad line adds nothing to entries_.
        entries_.push_back(ReadEntry(json));
    } catch (const std::exception& e) {
        problems_.push_back(where + e.what());
    }
}

InputReplay InputReplay::Parse(std::string_view text, std::string_view source) {
    InputReplay replay;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        ++number;
        replay.ParseLine(text.substr(0, end), source, number);
        // The last line has no newline, and substr has already taken all of it. Going on would
        // remove npos + 1 = 0 characters and loop for ever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // The sort must be stable, since a press and its release may share a frame. Lines with frames
    // 5, 2, 5 become 2, then the first 5, then the second.
    std::stable_sort(replay.entries_.begin(), replay.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return replay;
}

InputReplay InputReplay::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputReplay replay;
        // An unreadable file is reported like a bad line, without a line number, so callers have
        // one place to look.
        replay.problems_.push_back(path.string() + ": cannot be read");
        return replay;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

}  // namespace engine
