/*
 * Exposes a set of test types to Lua so that scripts can exercise the binder. Constant tables pair
 * C++ members and enum values with their script names, and OpenBoundTypes passes each table to a
 * register call along with the path and name scripts will use. The tables carry no length, so each
 * one closes with an end entry. Small free functions stand in where a member cannot be bound
 * directly.
 */
#include "tests/engine/lua/BoundTypes.hpp"

#include "engine/lua/Binder.hpp"
#include "engine/lua/LuaState.hpp"

namespace hub::test {

using namespace engine::lua;

namespace {

// Describe is overloaded, so its address alone does not pick a function. Each wrapper fixes one
// signature, and the table gathers the four under one script name, to be chosen by argument count
// and type.
std::string Describe0(const Gadget& g) { return g.Describe(); }
std::string DescribeInt(const Gadget& g, int times) { return g.Describe(times); }
std::string DescribeText(const Gadget& g, std::string_view text) { return g.Describe(text); }
std::string DescribeThree(const Gadget& g, int a, float b, std::string_view c) { return g.Describe(a, b, c); }
std::string GadgetText(const Gadget& g) { return "Gadget<" + g.Label() + ">"; }

// Gadgets are created as shared pointers, from nothing, a size, or a label and size, so C++ can
// keep one that a script made. The label has a getter and a setter, while secret has only a
// getter. Measure joins two differently named functions that differ only in taking an int or a
// float.
constexpr Member kGadget[] = {
    New<MakeShared<Gadget>, MakeShared<Gadget, int>, MakeShared<Gadget, std::string, int>>(),
    Method<&Describe0, &DescribeInt, &DescribeText, &DescribeThree>("Describe"),
    Method<&Gadget::Sum>("Sum"),
    Method<&Gadget::Words>("Words"),
    Method<&Gadget::Fail>("Fail"),
    Method<&Gadget::Maybe>("Maybe"),
    Method<&Gadget::Fire>("Fire"),
    Property<&Gadget::Label, &Gadget::SetLabel>("label"),
    Property<&Gadget::Secret>("secret"),
    Field<&Gadget::size>("size"),
    Field<&Gadget::serial>("serial"),
    Field<&Gadget::mode>("mode"),
    Field<&Gadget::offset>("offset"),
    Field<&Gadget::onFire>("onFire"),
    Field<&Gadget::onText>("onText"),
    StaticField<&Gadget::created>("created"),
    StaticField<&Gadget::kLimit>("kLimit"),
    Function<&Gadget::Twice>("Twice"),
    Function<&Gadget::Keep>("Keep"),
    Function<&Gadget::Kept>("Kept"),
    Method<&Gadget::Check>("Check"),
    Function<&Gadget::Measure, &Gadget::MeasureFloat>("Measure"),
    Function<&Gadget::Whole>("Whole"),
    Function<&Gadget::Joined>("Joined"),
    Function<&Gadget::Pairs>("Pairs"),
    Function<&Gadget::Labels>("Labels"),
    Function<&Gadget::Announce>("Announce"),
    Function<&Gadget::AllowedFlags>("AllowedFlags"),
    Function<&Gadget::Allow>("Allow"),
    ToString<&GadgetText>(),
    End(),
};

// The values 0, 3 and 7 have gaps, so they are taken from the enum and not from the position in
// the table. The empty entry marks the end.
constexpr EnumValue kMode[] = {
    {"Idle", static_cast<int>(Mode::Idle)},
    {"Running", static_cast<int>(Mode::Running)},
    {"Done", static_cast<int>(Mode::Done)},
    {},
};

// Each value is a single bit, so a combination such as Read with Write is 3 and has no entry of
// its own. The numbers are written out here and must be kept equal to those in Flags.
constexpr EnumValue kFlags[] = {
    {"None", 0}, {"Read", 1}, {"Write", 2}, {"Share", 4}, {},
};

// Self and Same pass raw Probe pointers out and in, so a script can check that an object keeps its
// identity across the border.
constexpr Member kProbe[] = {
    Method<&Probe::Poke>("Poke"),
    Method<&Probe::Raise>("Raise"),
    Method<&Probe::Self>("Self"),
    Method<&Probe::Same>("Same"),
    Field<&Probe::pokes>("pokes"),
    EventField<&Probe::changed>("changed"),
    End(),
};

// Holds nothing; it only gives RegisterClass a distinct type to attach a free function to.
struct HookTag {};
void CallHook() {
    // Calling an empty std::function throws, so without a hook set this does nothing.
    if (hook) hook();
}
constexpr Member kHook[] = {
    Function<&CallHook>("Hook"),
    End(),
};

}  // namespace

// Gadget is registered before Mode and Check because both are placed inside it by their path.
void OpenBoundTypes(LuaState& lua) {
    RegisterClass<Gadget>(lua, "Test.Kit", "Gadget", kGadget);
    RegisterEnum<Mode>(lua, "Test.Kit.Gadget", "Mode", kMode);
    RegisterEnum<Flags>(lua, "Test.Kit", "Flags", kFlags);
    // Registered after the class: the delegate type and the method Check share the name.
    RegisterDelegate<std::function<bool(int)>>(lua, "Test.Kit.Gadget", "Check");
    // Behaviour is named as the base type here; the other classes are registered without one.
    RegisterClass<Probe, engine::Behaviour>(lua, "Test", "Probe", kProbe);
    RegisterDelegate<std::function<int(int)>>(lua, "System", "Func_int_int");
    // The class itself is called Test, the name the other paths begin with, so scripts find Hook
    // next to Kit and Probe.
    RegisterClass<HookTag>(lua, "", "Test", kHook);
}

}  // namespace hub::test
