#pragma once

#include "engine/core/Handle.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/events/EventHandlers.hpp"
#include "engine/ui/text/Text.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Sprite;

// A text whose markup may also hold links and image places:
//   <a href=URL>label</a>   the label drawn in hexColor; a click on its characters calls
//                           onHrefClick with URL (ListUrl holds every URL, in text order)
//   <quad name=NAME>        an em-wide gap in the line; funLoadSprite(NAME) gives the sprite
//                           meant for it, which Images() reports with the gap's rectangle
// so that a script can show the sprites over the gaps. chineseTxt is the text as a reader sees
// it: markup of every kind left out. Links and images are read again whenever the text is laid
// out (SetVerticesDirty, inherited, asks for that).
class LinkImageText : public Text, public PointerClickHandler {
public:
    std::vector<std::string> ListUrl;
    std::string hexColor = "#0000FF";
    std::string chineseTxt;
    std::function<Sprite*(const std::string& name)> funLoadSprite;
    std::function<void(const std::string& url)> onHrefClick;

    struct Image {
        std::string name;
        Handle<Sprite> sprite;
        Rect rect;  // local space of the rectangle
    };
    const std::vector<Image>& Images() const { return images_; }
    // The rectangles of a link's characters, one per line it spans (local space).
    std::vector<Rect> LinkBoxes(std::size_t link) const;

    // A click at a screen point, seen through the camera (null: overlay canvas): when it lands
    // on a link's characters, onHrefClick gets that link's URL and the answer is true.
    bool OnPointerClick(const Vector2& screenPoint, const Camera* eventCamera);
    // As the event system delivers a click: at its position, through its press camera.
    void OnPointerClick(PointerEventData& eventData) override;
    // The same for a point in the rectangle's local space.
    bool ClickAtLocalPoint(const Vector2& localPoint);

protected:
    std::string TextForLayout() const override;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    struct Range {
        int first = 0;  // code points of the laid-out text, [first, last)
        int last = 0;
    };
    struct Parsed {
        std::string layout;
        std::string plain;
        std::vector<std::string> urls;
        std::vector<Range> links;
        std::vector<std::pair<std::string, int>> quads;  // name, code point of its gap
    };
    Parsed Parse() const;
    Rect CharacterBox(int index) const;

    std::vector<Range> links_;
    std::vector<Image> images_;
};

}  // namespace engine
