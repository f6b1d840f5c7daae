/*
 * Implements the checked component access, lengths, comparisons, angles, hashing and text of the
 * double vector. Indexer reads and writes both end in Get and Set, which reject an index outside 0
 * to 2. Arithmetic follows floating-point rules without special cases, so a zero length shows up
 * as not-a-number results instead of an exception.
 */
#include "geometry/Vector3Double.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace Net3dBool {

namespace {

constexpr const char* kTypeName = "Net3dBool.Vector3Double";

// The verb tells a failed read from a failed write in the message.
std::out_of_range IndexError(const char* verb) {
    return std::out_of_range(std::string(verb) + " index of " + kTypeName + " is out of range.");
}

// A not-a-number value fails both comparisons and is returned unchanged.
double Pick(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

// Values after the third are ignored.
Vector3Double::Vector3Double(std::span<const double> values) {
    if (values.size() < 3) throw std::out_of_range("a Vector3Double needs at least three values");
    x = values[0];
    y = values[1];
    z = values[2];
}

double Vector3Double::Get(int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw IndexError("Get");
    }
}

void Vector3Double::Set(int index, double value) {
    switch (index) {
        case 0: x = value; break;
        case 1: y = value; break;
        case 2: z = value; break;
        default: throw IndexError("Set");
    }
}

double Vector3Double::MaxComponent() const { return std::max({x, y, z}); }
double Vector3Double::MinComponent() const { return std::min({x, y, z}); }
double Vector3Double::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3Double Vector3Double::normalized() const {
    const double length = magnitude();
    return {x / length, y / length, z / length};
}

Vector3Double Vector3Double::ComponentMin(const Vector3Double& a, const Vector3Double& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3Double Vector3Double::ComponentMax(const Vector3Double& a, const Vector3Double& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// On equal lengths Min returns right and Max returns left, so together they still give back both
// vectors.
Vector3Double Vector3Double::Min(const Vector3Double& left, const Vector3Double& right) {
    return left.sqrMagnitude() < right.sqrMagnitude() ? left : right;
}

Vector3Double Vector3Double::Max(const Vector3Double& left, const Vector3Double& right) {
    return left.sqrMagnitude() >= right.sqrMagnitude() ? left : right;
}

Vector3Double Vector3Double::Clamp(const Vector3Double& vec, const Vector3Double& min, const Vector3Double& max) {
    return {Pick(vec.x, min.x, max.x), Pick(vec.y, min.y, max.y), Pick(vec.z, min.z, max.z)};
}

// The cross product's length is twice the triangle's area, so epsilon bounds an area, not a
// distance or an angle. Coinciding points count as collinear.
bool Vector3Double::Collinear(const Vector3Double& a, const Vector3Double& b, const Vector3Double& c, double epsilon) {
    return Cross(b - a, c - a).magnitude() < epsilon;
}

// Unsigned, from 0 to pi, so swapping the arguments changes nothing. The lengths are divided out
// and the inputs need not be unit vectors, but a zero vector gives not-a-number.
double Vector3Double::AngleInRadian(const Vector3Double& first, const Vector3Double& second) {
    return std::acos(Dot(first, second) / (first.magnitude() * second.magnitude()));
}

double Vector3Double::Angle(const Vector3Double& first, const Vector3Double& second) {
    return AngleInRadian(first, second) * 180.0 / std::numbers::pi;
}

bool Vector3Double::Equals(const Vector3Double& other, double tolerance) const {
    // Both bounds are strict, so a tolerance of 0 rejects even identical values; use the exact
    // overload for that.
    const auto within = [tolerance](double a, double b) { return a > b - tolerance && a < b + tolerance; };
    return within(x, other.x) && within(y, other.y) && within(z, other.z);
}

std::string Vector3Double::ToString() const {
    std::string text(1, '(');
    text.append(DoubleText(x)).append(", ").append(DoubleText(y)).append(", ").append(DoubleText(z));
    return text.append(1, ')');
}

std::size_t Vector3Double::GetHashCode() const {
    const std::hash<double> hash;
    std::size_t seed = hash(x);
    // The shifts of the running seed make the result depend on component order. Vectors that
    // compare equal with == hash equally, since std::hash does so for equal doubles.
    for (double value : {y, z}) seed ^= hash(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::string DoubleText(double value) {
    // The longest shortest-form double takes 24 characters, so the buffer suffices. to_chars
    // writes no terminator, hence the string is built from the two pointers.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

}  // namespace Net3dBool
