#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {
class LuaState;
}

namespace hub::test {

enum class Mode { Idle = 0, Running = 3, Done = 7 };

// A bit set, as permission flags are.
enum class Flags : std::int64_t { None = 0, Read = 1, Write = 2, Share = 4 };

// A plain class scripts create with New and share with C++ (shared storage).
class Gadget {
public:
    Gadget() = default;
    explicit Gadget(int size) : size(size) {}
    Gadget(std::string label, int size) : size(size), label_(std::move(label)) {}

    // Overloads told apart by count and by type.
    std::string Describe() const { return "gadget " + label_; }
    std::string Describe(int times) const { return "int:" + std::to_string(times); }
    std::string Describe(std::string_view text) const { return "text:" + std::string(text); }
    std::string Describe(int a, float b, std::string_view c) const {
        return std::to_string(a) + "/" + std::to_string(static_cast<int>(b * 10)) + "/" + std::string(c);
    }
    int Sum(const std::vector<int>& values) const {
        int total = 0;
        for (int v : values) total += v;
        return total;
    }
    std::vector<std::string> Words() const { return {"a", "b", label_}; }
    void Fail() const { throw std::runtime_error("gadget broke"); }
    std::optional<int> Maybe(bool give) const { return give ? std::optional<int>(5) : std::nullopt; }

    const std::string& Label() const { return label_; }
    void SetLabel(const std::string& label) { label_ = label; }
    int Secret() const { return 42; }

    // Calls the delegate a script put in, with a value.
    int Fire(int value) const { return onFire ? onFire(value) : -1; }

    int size = 0;
    const int serial = 9;
    Mode mode = Mode::Idle;
    engine::Vector3 offset;
    std::function<int(int)> onFire;
    std::function<void(std::string)> onText;

    // A method whose name is also a nested delegate type of the class.
    std::string Check(int v) const { return "checked " + std::to_string(v); }
    // Told apart only by the number's kind.
    static std::string Measure(int v) { return "int " + std::to_string(v); }
    static std::string MeasureFloat(float v) { return "float " + std::to_string(static_cast<int>(v * 100)); }
    static int Whole(int v) { return v; }
    static std::string Joined(const std::map<std::string, std::string>& map) {
        std::string text;
        for (const auto& [k, v] : map) text += k + "=" + v + ";";
        return text;
    }
    static std::map<std::string, std::string> Pairs() { return {{"a", "1"}, {"b", "two"}}; }
    static std::string Labels(const std::vector<std::shared_ptr<Gadget>>& gadgets) {
        std::string text;
        for (const auto& g : gadgets) text += g->Label() + ";";
        return text;
    }
    static void Announce(const std::function<void(std::vector<std::string>)>& listener) {
        if (listener) listener({"x", "y"});
    }
    static Flags AllowedFlags() { return allowed; }
    static void Allow(Flags flags) { allowed = flags; }
    static inline Flags allowed = Flags::None;

    static inline int created = 0;
    static constexpr int kLimit = 100;
    static int Twice(int v) { return v * 2; }
    // What C++ keeps of a script's gadget.
    static inline std::shared_ptr<Gadget> kept;
    static void Keep(std::shared_ptr<Gadget> gadget) { kept = std::move(gadget); }
    static std::shared_ptr<Gadget> Kept() { return kept; }

private:
    std::string label_ = "plain";
};

// A behaviour with an event and a few members, as engine components are bound.
class Probe : public engine::Behaviour {
public:
    int Poke(int amount) {
        pokes += amount;
        return pokes;
    }
    void Raise(int value) { changed.Invoke(value); }
    Probe* Self() { return this; }
    bool Same(Probe* other) const { return other == this; }

    int pokes = 0;
    engine::Event<int> changed;
};

// Test.Hook(): calls whatever the test put here (to act from inside a Lua call).
inline std::function<void()> hook;

void OpenBoundTypes(engine::lua::LuaState& lua);

}  // namespace hub::test
