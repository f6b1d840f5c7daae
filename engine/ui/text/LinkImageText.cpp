/*
 * Turns text with link and image tags into plain rich text for the base label, then finds where
 * the links and image gaps ended up on screen. Parse rewrites the source and records positions as
 * code point indices into the rewritten text. OnPopulateMesh publishes those results and lets the
 * base class lay the text out; CharacterBox then maps an index to a rectangle through the
 * generator's characters and lines. Clicks go the other way, from screen point to local point to
 * link boxes to URL, so they are answered from the last populated layout.
 */
#include "engine/ui/text/LinkImageText.hpp"

#include "engine/ui/events/PointerEventData.hpp"

#include "engine/render/Sprite.hpp"
#include "engine/text/RichText.hpp"
#include "engine/text/Utf8.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr char32_t kImageGap = 0x3000;  // an ideographic space: an em wide, and never drawn

// The value of `key=` inside a tag body, quoted or not.
std::string Attribute(std::string_view body, std::string_view key) {
    // Takes the first match anywhere in the body: `quad name=smile size=20` with key `name=` gives
    // `smile`. A missing key gives an empty string, and a quote that is never closed takes the
    // rest of the body.
    const std::size_t at = body.find(key);
    if (at == std::string_view::npos) return {};
    std::string_view value = body.substr(at + key.size());
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const char quote = value.front();
        value.remove_prefix(1);
        return std::string(value.substr(0, value.find(quote)));
    }
    return std::string(value.substr(0, value.find_first_of(" \t")));
}

// A tag the text generator reads (its value is checked there).
bool IsStyleTag(std::string_view body) {
    // These must match the whole body, while the two opening tags that carry a value are matched
    // by prefix below.
    for (std::string_view tag : {"b", "/b", "i", "/i", "/color", "/size"}) {
        if (body == tag) return true;
    }
    return body.starts_with("color=") || body.starts_with("size=");
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a two-byte letter counts
// once.
std::size_t CodePoints(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Walks the source once, copying text and replacing link and quad tags. With rich text on and the
// default colour, `Hi <a href=u>you</a>` becomes `Hi <color=#0000FF>you</color>`: 3 code points,
// then 15 of markup, so the link's range is [18, 21).
LinkImageText::Parsed LinkImageText::Parse() const {
    Parsed out;
    const std::string& source = GetText();
    const bool rich = SupportRichText();
    std::string colour = hexColor;
    if (!colour.empty() && colour.front() != '#') colour.insert(colour.begin(), '#');
    // A colour that does not parse leaves the links uncoloured but still clickable.
    const bool colourValid = ParseTextColor(colour).has_value();
    int visible = 0;  // code points of the laid-out text so far
    // Everything laid out must pass through here, markup included, or the recorded indices drift
    // away from the generator's characters.
    auto emit = [&](std::string_view piece, bool shown) {
        out.layout += piece;
        visible += static_cast<int>(CodePoints(piece));
        if (shown) out.plain += piece;
    };
    auto emitMarkup = [&](std::string_view piece) { emit(piece, false); };
    std::size_t i = 0;
    bool inLink = false;
    while (i < source.size()) {
        // Without a closing '>' the body stays empty, no tag matches, and the '<' is copied as
        // ordinary text.
        const std::size_t close = source[i] == '<' ? source.find('>', i) : std::string::npos;
        const std::string_view body = close == std::string::npos ? std::string_view{} : std::string_view(source).substr(i + 1, close - i - 1);
        if (!inLink && body.starts_with("a href=")) {
            out.urls.push_back(Attribute(body, "href="));
            if (rich && colourValid) {
                std::string open = "<color=";
                open += colour;
                open += '>';
                emitMarkup(open);
            }
            // Recorded after the colour tag is emitted, so the range starts at the label's first
            // character.
            out.links.push_back({visible, visible});
            inLink = true;
            i = close + 1;
            continue;
        }
        if (inLink && body == "/a") {
            // Taken before the closing colour tag, which keeps that markup out of the range.
            out.links.back().last = visible;
            if (rich && colourValid) emitMarkup("</color>");
            inLink = false;
            i = close + 1;
            continue;
        }
        if (body.starts_with("quad ")) {
            // The index is read before the gap is emitted, so it names the gap character itself.
            out.quads.emplace_back(Attribute(body, "name="), visible);
            std::string gap;
            AppendUtf8(kImageGap, gap);
            emitMarkup(gap);
            i = close + 1;
            continue;
        }
        if (rich && close != std::string::npos && IsStyleTag(body)) {
            // A tag the generator takes: laid out, but not part of what a reader sees.
            emitMarkup(source.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        // Searching from i + 1 consumes at least one character, so the loop advances even on an
        // unknown tag, which is shown as written.
        const std::size_t next = std::min(source.find('<', i + 1), source.size());
        emit(std::string_view(source).substr(i, next - i), true);
        i = next;
    }
    // A link left open runs to the end of the text.
    if (inLink) out.links.back().last = visible;
    return out;
}

std::string LinkImageText::TextForLayout() const { return Parse().layout; }

// The base call must come before the image loop: it fills the generator that CharacterBox reads.
// It reaches Parse again through TextForLayout, and the same source gives the same indices.
void LinkImageText::OnPopulateMesh(VertexHelper& vh) {
    Parsed parsed = Parse();
    ListUrl = parsed.urls;
    chineseTxt = parsed.plain;
    links_ = parsed.links;
    Text::OnPopulateMesh(vh);
    images_.clear();
    for (const auto& [name, index] : parsed.quads) {
        Image image{name, {}, CharacterBox(index)};
        if (funLoadSprite) image.sprite = Handle<Sprite>(funLoadSprite(name));
        images_.push_back(std::move(image));
    }
}

Rect LinkImageText::CharacterBox(int index) const {
    const TextGenerator& generator = cachedTextGenerator();
    const auto chars = generator.Characters();
    const auto lines = generator.Lines();
    // An index the generator holds no character for gives a default Rect.
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size() || lines.empty()) return {};
    // Finds the last line starting at or before the index: with lines starting at 0, 10 and 20,
    // index 12 is on the second.
    std::size_t line = 0;
    while (line + 1 < lines.size() && lines[line + 1].startCharIdx <= index) ++line;
    const UICharInfo& c = chars[static_cast<std::size_t>(index)];
    const float height = static_cast<float>(lines[line].height);
    return Rect(c.cursorPos.x, lines[line].topY - height, c.charWidth, height);
}

std::vector<Rect> LinkImageText::LinkBoxes(std::size_t link) const {
    std::vector<Rect> boxes;
    if (link >= links_.size()) return boxes;
    for (int i = links_[link].first; i < links_[link].last; ++i) {
        const Rect box = CharacterBox(i);
        if (box.width <= 0.0f) continue;
        // Characters on one line join into one box.
        if (!boxes.empty() && boxes.back().y == box.y) {
            Rect& last = boxes.back();
            // Boxes at x 10, width 8 and x 18, width 6 join into x 10, width 14.
            const float right = std::max(last.x + last.width, box.x + box.width);
            last.x = std::min(last.x, box.x);
            last.width = right - last.x;
        } else {
            boxes.push_back(box);
        }
    }
    return boxes;
}

bool LinkImageText::ClickAtLocalPoint(const Vector2& p) {
    // Both sizes are checked because ListUrl is public and may be changed apart from links_.
    for (std::size_t link = 0; link < links_.size() && link < ListUrl.size(); ++link) {
        for (const Rect& box : LinkBoxes(link)) {
            if (p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height) {
                // A hit counts as handled even when no callback is set.
                if (onHrefClick) onHrefClick(ListUrl[link]);
                return true;
            }
        }
    }
    return false;
}

bool LinkImageText::OnPointerClick(const Vector2& screenPoint, const Camera* eventCamera) {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, eventCamera, local)) return false;
    return ClickAtLocalPoint(local);
}

void LinkImageText::OnPointerClick(PointerEventData& eventData) {
    OnPointerClick(eventData.position, eventData.pressEventCamera());
}

}  // namespace engine
