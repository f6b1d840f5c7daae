/*
 * Turns marked-up code points into a flat list of characters that each carry their final style.
 * The main loop cuts out the text from each '<' to the next '>', narrows it to ASCII and hands it
 * to ParseTag, which uses ParseTextColor for colours. Tags that are still open sit on a stack, and
 * the style is worked out again from the defaults and that stack whenever a tag opens or closes.
 * Markup that is not understood comes out as text, so there is no error result.
 */
#include "engine/core/AsciiCase.hpp"
#include "engine/text/RichText.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color32 color;
};

// Names must be written in lower case here, because the look-up lowers only the value it is given.
constexpr std::array<NamedColor, 20> kNamedColors{{
    {"aqua", {0, 255, 255}},     {"black", {0, 0, 0}},        {"blue", {0, 0, 255}},       {"brown", {165, 42, 42}},
    {"cyan", {0, 255, 255}},     {"darkblue", {0, 0, 160}},   {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},
    {"grey", {128, 128, 128}},   {"gray", {128, 128, 128}},   {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}},  {"maroon", {128, 0, 0}},     {"navy", {0, 0, 128}},       {"olive", {128, 128, 0}},
    {"orange", {255, 165, 0}},   {"purple", {128, 0, 128}},   {"red", {255, 0, 0}},        {"white", {255, 255, 255}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    explicit Tag(TagKind k, bool close = false) : kind(k), closing(close) {}
    TagKind kind;
    bool closing;
    Color32 color;
    int size = 0;
};

// One character outside ASCII empties the whole result, which the caller takes as "not a tag".
std::string Narrow(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x80) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Both ends must be the same quote mark. A value with mismatched quotes keeps them and then fails
// to parse as a colour or size.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The tag inside "<...>", without the brackets.
std::optional<Tag> ParseTag(std::string_view body) {
    // Matching is exact, so "<B>" or "< b>" is no tag.
    if (body == "b") return Tag{TagKind::Bold};
    if (body == "i") return Tag{TagKind::Italic};
    if (body == "/b") return Tag{TagKind::Bold, true};
    if (body == "/i") return Tag{TagKind::Italic, true};
    if (body == "/color") return Tag{TagKind::Color, true};
    if (body == "/size") return Tag{TagKind::Size, true};
    if (body.starts_with("color=")) {
        auto color = ParseTextColor(Unquote(body.substr(6)));
        if (!color) return std::nullopt;
        Tag tag{TagKind::Color};
        tag.color = *color;
        return tag;
    }
    if (body.starts_with("size=")) {
        const std::string_view value = Unquote(body.substr(5));
        int size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The number must use up the whole value: "12px" is refused, as are an empty value, one
        // too large for an int, and zero.
        if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return std::nullopt;
        Tag tag{TagKind::Size};
        tag.size = size;
        return tag;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color32> ParseTextColor(std::string_view value) {
    if (value.starts_with('#')) {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::array<int, 8> digits{};
        for (std::size_t i = 0; i < hex.size(); ++i) {
            digits[i] = HexDigit(hex[i]);
            if (digits[i] < 0) return std::nullopt;
        }
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
        if (hex.size() == 3) {
            // Multiplying by 17 doubles the hex digit: 8 becomes 136, which is 0x88, and f becomes
            // 255.
            return Color32(static_cast<std::uint8_t>(digits[0] * 17), static_cast<std::uint8_t>(digits[1] * 17),
                           static_cast<std::uint8_t>(digits[2] * 17));
        }
        return Color32(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255);
    }
    const std::string lower = AsciiLower(value);
    for (const auto& named : kNamedColors) {
        if (named.name == lower) return named.color;
    }
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::u32string_view text, bool rich, const RichTextDefaults& defaults) {
    std::vector<StyledChar> out;
    ParseRichText(text, rich, defaults, out);
    return out;
}

// Reuses the capacity of `out`, which a caller that parses often can keep between calls. Tags only
// remove characters, so the text's length is enough to reserve.
void ParseRichText(std::u32string_view text, bool rich, const RichTextDefaults& defaults, std::vector<StyledChar>& out) {
    out.clear();
    out.reserve(text.size());
    std::vector<Tag> open;
    // Applies the open tags from the outermost inwards, so the latest of a kind wins. After
    // "<color=red><color=blue>" the colour is blue, and one "</color>" brings red back.
    auto current = [&] {
        StyledChar style{0, 0, defaults.color, defaults.size, defaults.bold, defaults.italic};
        for (const Tag& tag : open) {
            switch (tag.kind) {
                case TagKind::Bold: style.bold = true; break;
                case TagKind::Italic: style.italic = true; break;
                case TagKind::Color: style.color = tag.color; break;
                case TagKind::Size: style.size = tag.size; break;
            }
        }
        return style;
    };
    StyledChar style = current();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == U'<') {
            // A tag counts only if its body, between the brackets, has at most 63 characters.
            const std::size_t close = text.find(U'>', i + 1);
            // Tags are short; a far '>' belongs to something else.
            if (close != std::u32string_view::npos && close - i <= 64) {
                const std::string body = Narrow(text.substr(i + 1, close - i - 1));
                if (auto tag = body.empty() ? std::nullopt : ParseTag(body)) {
                    bool consumed = true;
                    if (tag->closing) {
                        // The match need not be the innermost tag: in "<b><i></b>" bold ends and
                        // italic stays open.
                        auto it = std::find_if(open.rbegin(), open.rend(), [&](const Tag& t) { return t.kind == tag->kind; });
                        if (it == open.rend()) {
                            consumed = false;
                        } else {
                            // A reverse iterator's base() points one element past it, so stepping
                            // on once first gives the forward iterator to the tag itself.
                            open.erase(std::next(it).base());
                        }
                    } else {
                        open.push_back(*tag);
                    }
                    if (consumed) {
                        style = current();
                        // The loop's own increment then steps past the '>'. Without a consumed
                        // tag, only the '<' is emitted and scanning goes on with the character
                        // after it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        StyledChar c = style;
        c.code = text[i];
        c.source = static_cast<int>(i);
        out.push_back(c);
    }
}

}  // namespace engine
