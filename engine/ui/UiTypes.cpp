#include "engine/ui/UiTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

#include <functional>
#include <string>

namespace engine {

namespace {

std::string Member(const std::string& name, const char* part) {
    std::string full = name;
    full += '.';
    full += part;
    return full;
}

template <class T, class Get, class Set>
void Vector2Field(TypeBuilder<T>& type, const std::string& name, Get get, Set set) {
    type.Property(
            Member(name, "x"), [get](const T& o) { return std::invoke(get, o).x; },
            [get, set](T& o, float v) {
                Vector2 value = std::invoke(get, o);
                value.x = v;
                std::invoke(set, o, value);
            })
        .Property(
            Member(name, "y"), [get](const T& o) { return std::invoke(get, o).y; },
            [get, set](T& o, float v) {
                Vector2 value = std::invoke(get, o);
                value.y = v;
                std::invoke(set, o, value);
            });
}

template <class T>
void Vector2Member(TypeBuilder<T>& type, const std::string& name, Vector2 T::*member) {
    Vector2Field(
        type, name, [member](const T& o) { return o.*member; }, [member](T& o, const Vector2& v) { o.*member = v; });
}

template <class T, class Get, class Set>
void ColorField(TypeBuilder<T>& type, const std::string& name, Get get, Set set) {
    const char* names[] = {"r", "g", "b", "a"};
    float Color::*channels[] = {&Color::r, &Color::g, &Color::b, &Color::a};
    for (int i = 0; i < 4; ++i) {
        float Color::*channel = channels[i];
        type.Property(
            Member(name, names[i]), [get, channel](const T& o) { return std::invoke(get, o).*channel; },
            [get, set, channel](T& o, float v) {
                Color value = std::invoke(get, o);
                value.*channel = v;
                std::invoke(set, o, value);
            });
    }
}

template <class Asset>
ObjectRef RefOf(const Asset* asset) {
    return ObjectRef{asset ? asset->GetInstanceId() : kNoInstance};
}

template <class Asset>
Asset* Resolve(const ObjectRef& ref) {
    return dynamic_cast<Asset*>(ObjectRegistry::Find(ref.id));
}

void RegisterRectTransform() {
    auto type = TypeRegistry::Register<RectTransform, Transform>("RectTransform");
    using R = RectTransform;
    Vector2Field(type, "anchorMin", &R::AnchorMin, &R::SetAnchorMin);
    Vector2Field(type, "anchorMax", &R::AnchorMax, &R::SetAnchorMax);
    Vector2Field(type, "pivot", &R::Pivot, &R::SetPivot);
    Vector2Field(type, "sizeDelta", &R::SizeDelta, &R::SetSizeDelta);
    Vector2Field(type, "anchoredPosition", &R::AnchoredPosition, &R::SetAnchoredPosition);
}

void RegisterCanvases() {
    TypeRegistry::Register<Canvas, Behaviour>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Property(
            "worldCamera", [](const Canvas& c) { return RefOf(c.worldCamera.Get()); },
            [](Canvas& c, ObjectRef ref) { c.worldCamera = Resolve<Camera>(ref); })
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Property(
            "sortingLayerName", [](const Canvas& c) { return c.SortingLayerName(); },
            [](Canvas& c, std::string name) { c.SetSortingLayerName(std::move(name)); })
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    auto scaler = TypeRegistry::Register<CanvasScaler, Behaviour>("CanvasScaler");
    scaler.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    Vector2Member(scaler, "referenceResolution", &CanvasScaler::referenceResolution);
    TypeRegistry::Register<CanvasGroup, Behaviour>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    TypeRegistry::Register<CanvasRenderer, Component>("CanvasRenderer").Field("cull", &CanvasRenderer::cull);
}

template <class T>
void GraphicFields(TypeBuilder<T>& type) {
    ColorField(
        type, "color", [](const T& g) { return g.GetColor(); }, [](T& g, const Color& c) { g.SetColor(c); });
    type.Property(
            "material", [](const T& g) { return RefOf(g.GetMaterial()); },
            [](T& g, ObjectRef ref) { g.SetMaterial(Resolve<Material>(ref)); })
        .Property(
            "raycastTarget", [](const T& g) { return g.raycastTarget; }, [](T& g, bool on) { g.raycastTarget = on; });
}

template <class T>
void MaskableFields(TypeBuilder<T>& type) {
    GraphicFields(type);
    type.Property(
        "maskable", [](const T& g) { return g.maskable; }, [](T& g, bool on) { g.maskable = on; });
}

template <class T>
void ImageFields(TypeBuilder<T>& type) {
    MaskableFields(type);
    type.Property(
            "sprite", [](const T& i) { return RefOf(i.GetSprite()); },
            [](T& i, ObjectRef ref) { i.SetSprite(Resolve<Sprite>(ref)); })
        .Property(
            "type", [](const T& i) { return i.Type(); }, [](T& i, ImageType v) { i.SetType(v); })
        .Property(
            "preserveAspect", [](const T& i) { return i.PreserveAspect(); }, [](T& i, bool v) { i.SetPreserveAspect(v); })
        .Property(
            "fillCenter", [](const T& i) { return i.FillCenter(); }, [](T& i, bool v) { i.SetFillCenter(v); })
        .Property(
            "fillMethod", [](const T& i) { return i.GetFillMethod(); }, [](T& i, FillMethod v) { i.SetFillMethod(v); })
        .Property(
            "fillAmount", [](const T& i) { return i.FillAmount(); }, [](T& i, float v) { i.SetFillAmount(v); })
        .Property(
            "fillClockwise", [](const T& i) { return i.FillClockwise(); }, [](T& i, bool v) { i.SetFillClockwise(v); })
        .Property(
            "fillOrigin", [](const T& i) { return i.FillOrigin(); }, [](T& i, int v) { i.SetFillOrigin(v); })
        .Property(
            "pixelsPerUnitMultiplier", [](const T& i) { return i.PixelsPerUnitMultiplier(); },
            [](T& i, float v) { i.SetPixelsPerUnitMultiplier(v); });
}

void RegisterGraphics() {
    auto graphic = TypeRegistry::Register<Graphic, Behaviour>("Graphic");
    graphic.NoFactory();
    GraphicFields(graphic);
    auto maskable = TypeRegistry::Register<MaskableGraphic, Graphic>("MaskableGraphic");
    maskable.NoFactory();
    MaskableFields(maskable);
    auto image = TypeRegistry::Register<Image, MaskableGraphic>("Image");
    ImageFields(image);
}

void RegisterOnce() {
    RegisterRectTransform();
    RegisterCanvases();
    RegisterGraphics();
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterUiTypes(), true);

}  // namespace

void RegisterUiTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
