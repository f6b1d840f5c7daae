/*
 * Exposes the layout groups, the layout element and the two size fitters to Lua, together with the
 * enums their settings use. The properties here are getter and setter pairs on the C++ classes, so
 * a write from a script runs the same setter as a write from C++. The group tables follow the
 * inheritance chain: shared settings sit in the table of the base class, and the concrete row and
 * column groups add nothing. OpenLayout registers it all, each class before the enums that are
 * placed under its name.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RatioFitter.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "engine/ui/lua/UiBindings.hpp"

#include <cstdint>

namespace engine::lua {

namespace {

using engine::AspectRatioFitter;
using engine::ContentSizeFitter;
using engine::GridLayoutGroup;
using engine::HorizontalOrVerticalLayoutGroup;
using engine::LayoutElement;
using engine::LayoutGroup;

// Takes the sides as separate ints in the order left, right, top, bottom: SetPadding(4, 8, 2, 6)
// passes {4, 8, 2, 6}, so 8 is the right side, not the top. All four are replaced at once, and
// kGroup offers no getter.
void SetPadding(LayoutGroup& group, int left, int right, int top, int bottom) {
    group.SetPadding({left, right, top, bottom});
}

// Line groups and grids share these entries, since both are registered on LayoutGroup.
constexpr Member kGroup[] = {
    Method<&SetPadding>("SetPadding"),
    Property<&LayoutGroup::ChildAlignment, &LayoutGroup::SetChildAlignment>("childAlignment"),
    End(),
};

using Line = HorizontalOrVerticalLayoutGroup;

// One table serves rows and columns: HorizontalLayoutGroup and VerticalLayoutGroup are both
// registered on Line with no entries of their own, so an entry added here reaches both.
constexpr Member kLine[] = {
    Property<&Line::Spacing, &Line::SetSpacing>("spacing"),
    Property<&Line::ChildForceExpandWidth, &Line::SetChildForceExpandWidth>("childForceExpandWidth"),
    Property<&Line::ChildForceExpandHeight, &Line::SetChildForceExpandHeight>("childForceExpandHeight"),
    Property<&Line::ChildControlWidth, &Line::SetChildControlWidth>("childControlWidth"),
    Property<&Line::ChildControlHeight, &Line::SetChildControlHeight>("childControlHeight"),
    Property<&Line::ReverseArrangement, &Line::SetReverseArrangement>("reverseArrangement"),
    End(),
};

// spacing is listed again because the grid is registered on LayoutGroup rather than Line, so
// nothing in kLine reaches it. It uses GridLayoutGroup's own accessors.
constexpr Member kGrid[] = {
    Property<&GridLayoutGroup::CellSize, &GridLayoutGroup::SetCellSize>("cellSize"),
    Property<&GridLayoutGroup::Spacing, &GridLayoutGroup::SetSpacing>("spacing"),
    Property<&GridLayoutGroup::StartCorner, &GridLayoutGroup::SetStartCorner>("startCorner"),
    Property<&GridLayoutGroup::StartAxis, &GridLayoutGroup::SetStartAxis>("startAxis"),
    Property<&GridLayoutGroup::GetConstraint, &GridLayoutGroup::SetConstraint>("constraint"),
    Property<&GridLayoutGroup::ConstraintCount, &GridLayoutGroup::SetConstraintCount>("constraintCount"),
    End(),
};

constexpr Member kElement[] = {
    Property<&LayoutElement::IgnoreLayout, &LayoutElement::SetIgnoreLayout>("ignoreLayout"),
    Property<&LayoutElement::MinWidth, &LayoutElement::SetMinWidth>("minWidth"),
    Property<&LayoutElement::MinHeight, &LayoutElement::SetMinHeight>("minHeight"),
    Property<&LayoutElement::PreferredWidth, &LayoutElement::SetPreferredWidth>("preferredWidth"),
    Property<&LayoutElement::PreferredHeight, &LayoutElement::SetPreferredHeight>("preferredHeight"),
    Property<&LayoutElement::FlexibleWidth, &LayoutElement::SetFlexibleWidth>("flexibleWidth"),
    Property<&LayoutElement::FlexibleHeight, &LayoutElement::SetFlexibleHeight>("flexibleHeight"),
    Property<&LayoutElement::LayoutPriority, &LayoutElement::SetLayoutPriority>("layoutPriority"),
    End(),
};

// The two directions are set independently, with values that scripts find under
// Engine.ContentSizeFitter.FitMode.
constexpr Member kContentFitter[] = {
    Property<&ContentSizeFitter::HorizontalFit, &ContentSizeFitter::SetHorizontalFit>("horizontalFit"),
    Property<&ContentSizeFitter::VerticalFit, &ContentSizeFitter::SetVerticalFit>("verticalFit"),
    End(),
};

constexpr Member kAspectFitter[] = {
    Property<&AspectRatioFitter::GetAspectMode, &AspectRatioFitter::SetAspectMode>("aspectMode"),
    Property<&AspectRatioFitter::AspectRatio, &AspectRatioFitter::SetAspectRatio>("aspectRatio"),
    End(),
};

constexpr Member kNone[] = {
    End(),
};

// Being constexpr, this lets the tables below be built at compile time. E is deduced per entry, so
// mixing two enums in one table would still compile.
template <class E>
constexpr EnumValue Value(const char* name, E value) {
    return {name, static_cast<std::int64_t>(value)};
}

using engine::TextAnchor;
// The numbers come from the C++ enumerators, not from the position in the table, so reordering
// entries here leaves script values unchanged.
constexpr EnumValue kAnchors[] = {
    Value("UpperLeft", TextAnchor::UpperLeft),     Value("UpperCenter", TextAnchor::UpperCenter),
    Value("UpperRight", TextAnchor::UpperRight),   Value("MiddleLeft", TextAnchor::MiddleLeft),
    Value("MiddleCenter", TextAnchor::MiddleCenter), Value("MiddleRight", TextAnchor::MiddleRight),
    Value("LowerLeft", TextAnchor::LowerLeft),     Value("LowerCenter", TextAnchor::LowerCenter),
    Value("LowerRight", TextAnchor::LowerRight),   {nullptr, 0},
};

constexpr EnumValue kCorners[] = {
    Value("UpperLeft", GridLayoutGroup::Corner::UpperLeft), Value("UpperRight", GridLayoutGroup::Corner::UpperRight),
    Value("LowerLeft", GridLayoutGroup::Corner::LowerLeft), Value("LowerRight", GridLayoutGroup::Corner::LowerRight),
    {nullptr, 0},
};

constexpr EnumValue kAxes[] = {
    Value("Horizontal", GridLayoutGroup::Axis::Horizontal),
    Value("Vertical", GridLayoutGroup::Axis::Vertical),
    {nullptr, 0},
};

constexpr EnumValue kConstraints[] = {
    Value("Flexible", GridLayoutGroup::Constraint::Flexible),
    Value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount),
    Value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount),
    {nullptr, 0},
};

constexpr EnumValue kFitModes[] = {
    Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained),
    Value("MinSize", ContentSizeFitter::FitMode::MinSize),
    Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize),
    {nullptr, 0},
};

// None is an ordinary value with a name of its own; only the entry whose name is null closes the
// table.
constexpr EnumValue kAspectModes[] = {
    Value("None", AspectRatioFitter::AspectMode::None),
    Value("WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight),
    Value("HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth),
    Value("FitInParent", AspectRatioFitter::AspectMode::FitInParent),
    Value("EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent),
    {nullptr, 0},
};

}  // namespace

// Classes follow inheritance: LayoutGroup, then Line, then the concrete groups. An enum nested in
// a class comes after it, because its script path, such as Engine.GridLayoutGroup.Corner, runs
// through the class's name. TextAnchor sits directly under Engine, so it can go first.
void OpenLayout(LuaState& lua) {
    RegisterEnum<TextAnchor>(lua, "Engine", "TextAnchor", kAnchors);
    RegisterClass<LayoutGroup, engine::Behaviour>(lua, "Engine", "LayoutGroup", kGroup);
    RegisterClass<Line, LayoutGroup>(lua, "Engine", "HorizontalOrVerticalLayoutGroup", kLine);
    RegisterClass<engine::HorizontalLayoutGroup, Line>(lua, "Engine", "HorizontalLayoutGroup", kNone);
    RegisterClass<engine::VerticalLayoutGroup, Line>(lua, "Engine", "VerticalLayoutGroup", kNone);
    RegisterClass<GridLayoutGroup, LayoutGroup>(lua, "Engine", "GridLayoutGroup", kGrid);
    RegisterEnum<GridLayoutGroup::Corner>(lua, "Engine.GridLayoutGroup", "Corner", kCorners);
    RegisterEnum<GridLayoutGroup::Axis>(lua, "Engine.GridLayoutGroup", "Axis", kAxes);
    RegisterEnum<GridLayoutGroup::Constraint>(lua, "Engine.GridLayoutGroup", "Constraint", kConstraints);
    RegisterClass<LayoutElement, engine::Behaviour>(lua, "Engine", "LayoutElement", kElement);
    RegisterClass<ContentSizeFitter, engine::Behaviour>(lua, "Engine", "ContentSizeFitter", kContentFitter);
    RegisterEnum<ContentSizeFitter::FitMode>(lua, "Engine.ContentSizeFitter", "FitMode", kFitModes);
    RegisterClass<AspectRatioFitter, engine::Behaviour>(lua, "Engine", "AspectRatioFitter", kAspectFitter);
    RegisterEnum<AspectRatioFitter::AspectMode>(lua, "Engine.AspectRatioFitter", "AspectMode", kAspectModes);
}

}  // namespace engine::lua
