/*
 * Converts parsed template values into vectors, point lists and physics materials. Each reader
 * checks the kind of value first and returns either a complete result or nothing with `error` set,
 * so a caller never sees a half-read value. The vector readers share Numbers for length and type
 * checks, and ReadPoints builds on ReadVector2.
 */
#include "engine/physics/PhysicsFieldValues.hpp"

#include <array>

namespace engine {

namespace {

// The numbers of an array of exactly N numbers, or nothing with `error` saying what was wanted.
template <std::size_t N>
std::optional<std::array<float, N>> Numbers(const TemplateValue& value, std::string& error) {
    std::array<float, N> numbers{};
    bool fits = value.kind == TemplateValue::Kind::Array && value.items.size() == N;
    // A wrong kind or length leaves `fits` false from the start, so no item is touched; the first
    // item that is no number ends the loop.
    for (std::size_t i = 0; fits && i < N; ++i) {
        const auto number = value.items[i].kind == TemplateValue::Kind::Scalar ? value.items[i].scalar.AsFloat() : std::nullopt;
        fits = number.has_value();
        if (fits) numbers[i] = static_cast<float>(*number);
    }
    if (fits) return numbers;
    error = N == 2 ? "not an array of 2 numbers [x, y]" : "not an array of 3 numbers [x, y, z]";
    return std::nullopt;
}

}  // namespace

std::optional<Vector2> ReadVector2(const TemplateValue& value, std::string& error) {
    auto n = Numbers<2>(value, error);
    if (!n) return std::nullopt;
    return Vector2{(*n)[0], (*n)[1]};
}

std::optional<Vector3> ReadVector3(const TemplateValue& value, std::string& error) {
    auto n = Numbers<3>(value, error);
    if (!n) return std::nullopt;
    return Vector3{(*n)[0], (*n)[1], (*n)[2]};
}

std::optional<std::vector<Vector2>> ReadPoints(const TemplateValue& value, std::string& error) {
    if (value.kind != TemplateValue::Kind::Array) {
        error = "not an array of points [[x, y], ...]";
        return std::nullopt;
    }
    std::vector<Vector2> points;
    // An empty array gives an empty list, not an error; a minimum number of points is not checked
    // here.
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        auto point = ReadVector2(value.items[i], error);
        if (!point) {
            // Puts the index in front of the inner message, as in "point 1 is not an array of 2
            // numbers [x, y]".
            error = "point " + std::to_string(i) + " is " + error;
            return std::nullopt;
        }
        points.push_back(*point);
    }
    return points;
}

std::optional<PhysicsMaterial> ReadMaterial(const TemplateValue& value, std::string& error) {
    // Members the record leaves out keep their defaults, friction 0.6 and bounciness 0.
    PhysicsMaterial material;
    if (value.kind != TemplateValue::Kind::Record) {
        error = "not a record {\"friction\": f, \"bounciness\": b}";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < value.keys.size() && i < value.items.size(); ++i) {
        float* target = value.keys[i] == "friction" ? &material.friction : value.keys[i] == "bounciness" ? &material.bounciness : nullptr;
        const auto number = value.items[i].kind == TemplateValue::Kind::Scalar ? value.items[i].scalar.AsFloat() : std::nullopt;
        if (!target || !number) {
            // An unknown name is reported as such even when its value is no number either.
            error = target ? "\"" + value.keys[i] + "\" is not a number" : "unknown member \"" + value.keys[i] + "\"";
            return std::nullopt;
        }
        *target = static_cast<float>(*number);
    }
    return material;
}

}  // namespace engine
