/*
 * Describes the UI components to the type registry as named fields, each backed by a getter and
 * setter pair or a pointer to a data member. Small templates split vectors and colours into one
 * field per part and turn asset pointers into ids and back. Field groups are templates on the
 * component type, so a base's group is applied again to the types derived from it, and a larger
 * group calls the smaller one before adding its own fields. Everything runs through
 * RegisterUiTypes, which a constant here calls during static initialisation and which does its
 * work once.
 */
#include "engine/ui/UiTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/NubiExtendImage.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RatioFitter.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <functional>
#include <string>

namespace engine {

namespace {

// Joins the two parts with a dot: "anchorMin" and "x" give "anchorMin.x". The uvRect and padding
// names are spelled out by hand further down, so a change of format has to be made there as well.
std::string Member(const std::string& name, const char* part) {
    std::string full = name;
    full += '.';
    full += part;
    return full;
}

// Registers a vector as two float fields. Get and set may be member function pointers or lambdas,
// since std::invoke calls both the same way; they are captured by copy because the accessors
// outlive this call.
template <class T, class Get, class Set>
void Vector2Field(TypeBuilder<T>& type, const std::string& name, Get get, Set set) {
    type.Property(
            Member(name, "x"), [get](const T& o) { return std::invoke(get, o).x; },
            [get, set](T& o, float v) {
                // A write reads the whole vector, replaces one part and sends it back, so the
                // other part survives. Writing (0.5, 1) over (0, 0) field by field calls the
                // setter twice, first with (0.5, 0) and then with (0.5, 1), so a setter must cope
                // with the halfway value.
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

// For a public data member without accessors: a write stores the value and tells nobody of the
// change.
template <class T>
void Vector2Member(TypeBuilder<T>& type, const std::string& name, Vector2 T::*member) {
    Vector2Field(
        type, name, [member](const T& o) { return o.*member; }, [member](T& o, const Vector2& v) { o.*member = v; });
}

// Works like Vector2Field with four parts. Setting "color.a" to 0.5 on (1, 1, 1, 1) passes (1, 1,
// 1, 0.5) to the setter, and writing a whole colour calls the setter four times.
template <class T, class Get, class Set>
void ColorField(TypeBuilder<T>& type, const std::string& name, Get get, Set set) {
    const char* names[] = {"r", "g", "b", "a"};
    float Color::*channels[] = {&Color::r, &Color::g, &Color::b, &Color::a};
    for (int i = 0; i < 4; ++i) {
        // Copied to a local so that the lambdas capture the member pointer itself; the arrays are
        // gone once the function returns.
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

// Asset fields travel as instance ids, with kNoInstance standing for null.
template <class Asset>
ObjectRef RefOf(const Asset* asset) {
    return ObjectRef{asset ? asset->GetInstanceId() : kNoInstance};
}

// The reverse of RefOf. The lookup happens when the field is set and isn't repeated, so the object
// must be in the registry by then. An object of another type fails the dynamic_cast, and the field
// is then set to null.
template <class Asset>
Asset* Resolve(const ObjectRef& ref) {
    return dynamic_cast<Asset*>(ObjectRegistry::Find(ref.id));
}

// The accessors go in as member function pointers, so each write runs the component's own setter.
// Five vectors make ten fields.
void RegisterRectTransform() {
    auto type = TypeRegistry::Register<RectTransform, Transform>("RectTransform");
    using R = RectTransform;
    Vector2Field(type, "anchorMin", &R::AnchorMin, &R::SetAnchorMin);
    Vector2Field(type, "anchorMax", &R::AnchorMax, &R::SetAnchorMax);
    Vector2Field(type, "pivot", &R::Pivot, &R::SetPivot);
    Vector2Field(type, "sizeDelta", &R::SizeDelta, &R::SetSizeDelta);
    Vector2Field(type, "anchoredPosition", &R::AnchoredPosition, &R::SetAnchoredPosition);
}

// Most of these are public data members, written with no setter call. The exceptions are the
// camera, which travels as an id, and the sorting layer, whose name goes through
// SetSortingLayerName.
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

// Registers six fields, as the colour counts for four. Colour and material go through setters,
// while raycastTarget is assigned directly. The lambdas keep the accessors typed on T: for a
// derived T, &T::raycastTarget would have the type of the class that declares the member.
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

// Adds one field to the six of GraphicFields.
template <class T>
void MaskableFields(TypeBuilder<T>& type) {
    GraphicFields(type);
    type.Property(
        "maskable", [](const T& g) { return g.maskable; }, [](T& g, bool on) { g.maskable = on; });
}

// Adds nine fields to the seven of MaskableFields, sixteen in all. The nine are all written
// through setters, one call per field.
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

// A base is registered here before the types that name it as their base. Each graphic type gets
// the full field group for its own class, not just what it adds, so a field put into a group
// helper reaches every type that uses the helper.
void RegisterGraphics() {
    auto graphic = TypeRegistry::Register<Graphic, Behaviour>("Graphic");
    graphic.NoFactory();
    GraphicFields(graphic);
    auto maskable = TypeRegistry::Register<MaskableGraphic, Graphic>("MaskableGraphic");
    maskable.NoFactory();
    MaskableFields(maskable);
    auto image = TypeRegistry::Register<Image, MaskableGraphic>("Image");
    ImageFields(image);
    // Repeats the sixteen image fields for the derived class, then adds one of its own.
    auto extend = TypeRegistry::Register<NubiExtendImage, Image>("NubiExtendImage");
    ImageFields(extend);
    extend.Property(
        "extend", [](const NubiExtendImage& i) { return i.Extend(); }, [](NubiExtendImage& i, bool on) { i.SetExtend(on); });
    auto raw = TypeRegistry::Register<RawImage, MaskableGraphic>("RawImage");
    MaskableFields(raw);
    raw.Property(
        "texture", [](const RawImage& i) { return RefOf(i.GetTexture()); },
        [](RawImage& i, ObjectRef ref) { i.SetTexture(Resolve<Texture>(ref)); });
    // The two arrays are matched by position, so a name and its member must stay at the same
    // index.
    const char* uvNames[] = {"uvRect.x", "uvRect.y", "uvRect.width", "uvRect.height"};
    float Rect::*uvParts[] = {&Rect::x, &Rect::y, &Rect::width, &Rect::height};
    for (int i = 0; i < 4; ++i) {
        float Rect::*part = uvParts[i];
        raw.Property(
            uvNames[i], [part](const RawImage& r) { return r.UvRect().*part; },
            [part](RawImage& r, float v) {
                // SetUvRect takes the whole rect, so the other three parts are carried over:
                // "uvRect.width" set to 0.5 on (0, 0, 1, 1) passes (0, 0, 0.5, 1).
                Rect uv = r.UvRect();
                uv.*part = v;
                r.SetUvRect(uv);
            });
    }
    TypeRegistry::Register<RectMask2D, Behaviour>("RectMask2D");
    TypeRegistry::Register<Mask, Behaviour>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
}

// Seven fields, used for both Shadow and Outline. On a Shadow each write calls MarkGraphicDirty,
// so writing them all does so seven times.
template <class T>
void ShadowFields(TypeBuilder<T>& type) {
    ColorField(
        type, "effectColor", [](const T& s) { return s.EffectColor(); }, [](T& s, const Color& c) { s.SetEffectColor(c); });
    // Shadow's setter clamps each part to -600..600, so a written 1000 reads back as 600.
    Vector2Field(
        type, "effectDistance", [](const T& s) { return s.EffectDistance(); },
        [](T& s, const Vector2& d) { s.SetEffectDistance(d); });
    type.Property(
        "useGraphicAlpha", [](const T& s) { return s.UseGraphicAlpha(); }, [](T& s, bool on) { s.SetUseGraphicAlpha(on); });
}

void RegisterEffects() {
    auto effect = TypeRegistry::Register<BaseMeshEffect, Behaviour>("BaseMeshEffect");
    effect.NoFactory();
    auto shadow = TypeRegistry::Register<Shadow, BaseMeshEffect>("Shadow");
    ShadowFields(shadow);
    auto outline = TypeRegistry::Register<Outline, Shadow>("Outline");
    ShadowFields(outline);
}

// Padding becomes four int fields. A write copies the padding, changes one side and passes the
// whole to SetPadding, so writing 8 to "padding.left" leaves the other sides as they were. With
// the alignment the group has five fields.
template <class T>
void GroupFields(TypeBuilder<T>& type) {
    const char* names[] = {"padding.left", "padding.right", "padding.top", "padding.bottom"};
    int RectOffset::*parts[] = {&RectOffset::left, &RectOffset::right, &RectOffset::top, &RectOffset::bottom};
    for (int i = 0; i < 4; ++i) {
        int RectOffset::*part = parts[i];
        type.Property(
            names[i], [part](const T& g) { return g.Padding().*part; },
            [part](T& g, int v) {
                RectOffset padding = g.Padding();
                padding.*part = v;
                g.SetPadding(padding);
            });
    }
    type.Property(
        "childAlignment", [](const T& g) { return g.ChildAlignment(); }, [](T& g, TextAnchor a) { g.SetChildAlignment(a); });
}

// Adds six fields to the five of GroupFields. Spacing is a single float here, unlike the grid's.
template <class T>
void LineGroupFields(TypeBuilder<T>& type) {
    GroupFields(type);
    type.Property(
            "spacing", [](const T& g) { return g.Spacing(); }, [](T& g, float v) { g.SetSpacing(v); })
        .Property(
            "childForceExpandWidth", [](const T& g) { return g.ChildForceExpandWidth(); },
            [](T& g, bool on) { g.SetChildForceExpandWidth(on); })
        .Property(
            "childForceExpandHeight", [](const T& g) { return g.ChildForceExpandHeight(); },
            [](T& g, bool on) { g.SetChildForceExpandHeight(on); })
        .Property(
            "childControlWidth", [](const T& g) { return g.ChildControlWidth(); },
            [](T& g, bool on) { g.SetChildControlWidth(on); })
        .Property(
            "childControlHeight", [](const T& g) { return g.ChildControlHeight(); },
            [](T& g, bool on) { g.SetChildControlHeight(on); })
        .Property(
            "reverseArrangement", [](const T& g) { return g.ReverseArrangement(); },
            [](T& g, bool on) { g.SetReverseArrangement(on); });
}

// The two shared bases are marked NoFactory, and the concrete groups aren't. The horizontal and
// vertical groups have the same eleven fields and add none of their own.
void RegisterLayout() {
    auto group = TypeRegistry::Register<LayoutGroup, Behaviour>("LayoutGroup");
    group.NoFactory();
    GroupFields(group);
    auto line = TypeRegistry::Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup");
    line.NoFactory();
    LineGroupFields(line);
    auto horizontal = TypeRegistry::Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
    LineGroupFields(horizontal);
    auto vertical = TypeRegistry::Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
    LineGroupFields(vertical);
    auto grid = TypeRegistry::Register<GridLayoutGroup, LayoutGroup>("GridLayoutGroup");
    // The grid takes GroupFields and not LineGroupFields because its spacing is a vector: it gets
    // "spacing.x" and "spacing.y" where the line groups have one field "spacing".
    GroupFields(grid);
    using G = GridLayoutGroup;
    Vector2Field(grid, "cellSize", &G::CellSize, &G::SetCellSize);
    Vector2Field(grid, "spacing", &G::Spacing, &G::SetSpacing);
    grid.Property(
            "startCorner", [](const G& g) { return g.StartCorner(); }, [](G& g, G::Corner c) { g.SetStartCorner(c); })
        .Property(
            "startAxis", [](const G& g) { return g.StartAxis(); }, [](G& g, G::Axis a) { g.SetStartAxis(a); })
        .Property(
            "constraint", [](const G& g) { return g.GetConstraint(); }, [](G& g, G::Constraint c) { g.SetConstraint(c); })
        .Property(
            "constraintCount", [](const G& g) { return g.ConstraintCount(); }, [](G& g, int n) { g.SetConstraintCount(n); });
    using E = LayoutElement;
    TypeRegistry::Register<E, Behaviour>("LayoutElement")
        .Property(
            "ignoreLayout", [](const E& e) { return e.IgnoreLayout(); }, [](E& e, bool on) { e.SetIgnoreLayout(on); })
        .Property(
            "minWidth", [](const E& e) { return e.MinWidth(); }, [](E& e, float v) { e.SetMinWidth(v); })
        .Property(
            "minHeight", [](const E& e) { return e.MinHeight(); }, [](E& e, float v) { e.SetMinHeight(v); })
        .Property(
            "preferredWidth", [](const E& e) { return e.PreferredWidth(); }, [](E& e, float v) { e.SetPreferredWidth(v); })
        .Property(
            "preferredHeight", [](const E& e) { return e.PreferredHeight(); }, [](E& e, float v) { e.SetPreferredHeight(v); })
        .Property(
            "flexibleWidth", [](const E& e) { return e.FlexibleWidth(); }, [](E& e, float v) { e.SetFlexibleWidth(v); })
        .Property(
            "flexibleHeight", [](const E& e) { return e.FlexibleHeight(); }, [](E& e, float v) { e.SetFlexibleHeight(v); })
        .Property(
            "layoutPriority", [](const E& e) { return e.LayoutPriority(); }, [](E& e, int v) { e.SetLayoutPriority(v); });
    using C = ContentSizeFitter;
    TypeRegistry::Register<C, Behaviour>("ContentSizeFitter")
        .Property(
            "horizontalFit", [](const C& c) { return c.HorizontalFit(); }, [](C& c, C::FitMode m) { c.SetHorizontalFit(m); })
        .Property(
            "verticalFit", [](const C& c) { return c.VerticalFit(); }, [](C& c, C::FitMode m) { c.SetVerticalFit(m); });
    using A = AspectRatioFitter;
    TypeRegistry::Register<A, Behaviour>("AspectRatioFitter")
        .Property(
            "aspectMode", [](const A& a) { return a.GetAspectMode(); }, [](A& a, A::AspectMode m) { a.SetAspectMode(m); })
        .Property(
            "aspectRatio", [](const A& a) { return a.AspectRatio(); }, [](A& a, float r) { a.SetAspectRatio(r); });
}

// Runs under the guard in RegisterUiTypes. Nothing called from here may call RegisterUiTypes
// again, as re-entering the initialisation of a local static is undefined behaviour.
void RegisterOnce() {
    RegisterRectTransform();
    RegisterCanvases();
    RegisterGraphics();
    RegisterEffects();
    RegisterLayout();
}

// The variable exists for its initialiser, which registers the types during static initialisation.
// The order against globals in other source files isn't fixed, so a global that needs these types
// has to call RegisterUiTypes itself first.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterUiTypes(), true);

}  // namespace

// The local static is initialised by the first call, and the language makes other threads wait
// until that is done. If RegisterOnce throws, the static stays uninitialised and the next call
// runs the registration again from the start.
void RegisterUiTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
