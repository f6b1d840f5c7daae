/*
 * Exposes the drawable UI classes to Lua: graphics and images, masks, and the shadow and outline
 * effects. Each member table lists what a class adds to its base, and OpenGraphics registers the
 * chains, such as Graphic, MaskableGraphic, Image, NubiExtendImage. Adapters turn references into
 * pointers and fix the exact signatures that the tables name. OpenUi runs OpenRectTransform and
 * OpenCanvas before OpenGraphics, and the rectTransform, canvas and canvasRenderer properties hand
 * out types registered there.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/MaskableGraphic.hpp"
#include "engine/ui/NubiExtendImage.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/lua/UiBindings.hpp"

#include <cstdint>

namespace engine::lua {

namespace {

using engine::Graphic;
using engine::Image;

void SetColor(Graphic& graphic, engine::Color color) { graphic.SetColor(color); }
// Casts away const because the material property deals in non-const pointers. A script gets the
// very object that the graphic returned, not a copy, so its changes show wherever that material is
// used.
engine::Material* GetMaterial(const Graphic& graphic) { return const_cast<engine::Material*>(graphic.GetMaterial()); }
void SetMaterial(Graphic& graphic, engine::Material* material) { graphic.SetMaterial(material); }
engine::Canvas* GetCanvas(const Graphic& graphic) { return graphic.GetCanvas(); }
// This and GetRect take the address of a reference, so their results are never null; GetCanvas
// passes its pointer on as it comes.
engine::CanvasRenderer* GetRenderer(Graphic& graphic) { return &graphic.GetCanvasRenderer(); }
engine::RectTransform* GetRect(const Graphic& graphic) { return &graphic.GetRectTransform(); }
int Depth(const Graphic& graphic) { return graphic.Depth(); }
bool Raycast(const Graphic& graphic, engine::Vector2 screenPoint, engine::Camera* camera) {
    return graphic.Raycast(screenPoint, camera);
}

// canvas, canvasRenderer, rectTransform and depth have no setter, so scripts can only read them.
// color and material change through the graphic's setters, whereas raycastTarget is written
// straight into the member.
constexpr Member kGraphic[] = {
    Property<&Graphic::GetColor, &SetColor>("color"),
    Property<&GetMaterial, &SetMaterial>("material"),
    Field<&Graphic::raycastTarget>("raycastTarget"),
    Property<&GetCanvas>("canvas"),
    Property<&GetRenderer>("canvasRenderer"),
    Property<&GetRect>("rectTransform"),
    Property<&Depth>("depth"),
    Method<&Graphic::SetAllDirty>("SetAllDirty"),
    Method<&Graphic::SetLayoutDirty>("SetLayoutDirty"),
    Method<&Graphic::SetVerticesDirty>("SetVerticesDirty"),
    Method<&Graphic::SetMaterialDirty>("SetMaterialDirty"),
    Method<&Graphic::SetNativeSize>("SetNativeSize"),
    Method<&Raycast>("Raycast"),
    End(),
};

constexpr Member kMaskable[] = {
    Field<&engine::MaskableGraphic::maskable>("maskable"),
    Method<&engine::MaskableGraphic::IsCulled>("IsCulled"),
    End(),
};

void SetSprite(Image& image, engine::Sprite* sprite) { image.SetSprite(sprite); }
void SetOverrideSprite(Image& image, engine::Sprite* sprite) { image.SetOverrideSprite(sprite); }

constexpr Member kImage[] = {
    Property<&Image::GetSprite, &SetSprite>("sprite"),
    Property<&Image::GetOverrideSprite, &SetOverrideSprite>("overrideSprite"),
    Property<&Image::Type, &Image::SetType>("type"),
    Property<&Image::PreserveAspect, &Image::SetPreserveAspect>("preserveAspect"),
    Property<&Image::FillCenter, &Image::SetFillCenter>("fillCenter"),
    Property<&Image::GetFillMethod, &Image::SetFillMethod>("fillMethod"),
    Property<&Image::FillAmount, &Image::SetFillAmount>("fillAmount"),
    Property<&Image::FillClockwise, &Image::SetFillClockwise>("fillClockwise"),
    Property<&Image::FillOrigin, &Image::SetFillOrigin>("fillOrigin"),
    Property<&Image::PixelsPerUnitMultiplier, &Image::SetPixelsPerUnitMultiplier>("pixelsPerUnitMultiplier"),
    End(),
};

constexpr Member kExtend[] = {
    Property<&engine::NubiExtendImage::Extend, &engine::NubiExtendImage::SetExtend>("extend"),
    End(),
};

engine::Texture* GetTexture(const engine::RawImage& image) { return image.GetTexture(); }
void SetTexture(engine::RawImage& image, engine::Texture* texture) { image.SetTexture(texture); }
// Position comes first, then size: SetUvRect(0.5, 0, 0.5, 1) builds Rect(0.5, 0, 0.5, 1). The
// table offers no getter to go with it.
void SetUvRect(engine::RawImage& image, float x, float y, float width, float height) {
    image.SetUvRect(engine::Rect(x, y, width, height));
}

constexpr Member kRaw[] = {
    Property<&GetTexture, &SetTexture>("texture"),
    Method<&SetUvRect>("SetUvRect"),
    End(),
};

constexpr Member kMask[] = {
    Field<&engine::Mask::showMaskGraphic>("showMaskGraphic"),
    Method<&engine::Mask::MaskEnabled>("MaskEnabled"),
    End(),
};

// RectMask2D adds no members of its own; the table still carries its closing entry.
constexpr Member kRectMask[] = {
    End(),
};

using engine::Shadow;

constexpr Member kShadow[] = {
    Property<&Shadow::EffectColor, &Shadow::SetEffectColor>("effectColor"),
    Property<&Shadow::EffectDistance, &Shadow::SetEffectDistance>("effectDistance"),
    Property<&Shadow::UseGraphicAlpha, &Shadow::SetUseGraphicAlpha>("useGraphicAlpha"),
    End(),
};

// Shared by BaseMeshEffect and Outline. Outline is registered on Shadow, so its colour, distance
// and alpha settings are the entries of kShadow.
constexpr Member kNone[] = {
    End(),
};

template <class E>
constexpr EnumValue Value(const char* name, E value) {
    return {name, static_cast<std::int64_t>(value)};
}

// The C++ enum sits in the engine namespace, but OpenGraphics registers it under Image, so scripts
// see it as Engine.Image.Type.
constexpr EnumValue kTypes[] = {
    Value("Simple", engine::ImageType::Simple), Value("Sliced", engine::ImageType::Sliced),
    Value("Tiled", engine::ImageType::Tiled),   Value("Filled", engine::ImageType::Filled),
    {nullptr, 0},
};

// The null name ends the table even though it shares a line with the last value; add new methods
// ahead of it.
constexpr EnumValue kFillMethods[] = {
    Value("Horizontal", engine::FillMethod::Horizontal), Value("Vertical", engine::FillMethod::Vertical),
    Value("Radial90", engine::FillMethod::Radial90),     Value("Radial180", engine::FillMethod::Radial180),
    Value("Radial360", engine::FillMethod::Radial360),   {nullptr, 0},
};

}  // namespace

void OpenGraphics(LuaState& lua) {
    // Bases come before the classes derived from them, and Image before the two enums placed under
    // its name; keep that order when adding a class.
    RegisterClass<Graphic, engine::Behaviour>(lua, "Engine", "Graphic", kGraphic);
    RegisterClass<engine::MaskableGraphic, Graphic>(lua, "Engine", "MaskableGraphic", kMaskable);
    RegisterClass<Image, engine::MaskableGraphic>(lua, "Engine", "Image", kImage);
    RegisterEnum<engine::ImageType>(lua, "Engine.Image", "Type", kTypes);
    RegisterEnum<engine::FillMethod>(lua, "Engine.Image", "FillMethod", kFillMethods);
    RegisterClass<engine::NubiExtendImage, Image>(lua, "Engine", "NubiExtendImage", kExtend);
    RegisterClass<engine::RawImage, engine::MaskableGraphic>(lua, "Engine", "RawImage", kRaw);
    RegisterClass<engine::Mask, engine::Behaviour>(lua, "Engine", "Mask", kMask);
    RegisterClass<engine::RectMask2D, engine::Behaviour>(lua, "Engine", "RectMask2D", kRectMask);
    RegisterClass<engine::BaseMeshEffect, engine::Behaviour>(lua, "Engine", "BaseMeshEffect", kNone);
    RegisterClass<Shadow, engine::BaseMeshEffect>(lua, "Engine", "Shadow", kShadow);
    RegisterClass<engine::Outline, Shadow>(lua, "Engine", "Outline", kNone);
}

}  // namespace engine::lua
