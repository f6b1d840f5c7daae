/*
 * Defines the double-precision vector that the planes, rays and solids compute with. Most
 * arithmetic is inline and returns new values; the named functions hold the formulas and the
 * operators mostly forward to them. Indexing a non-const vector yields a small proxy that routes
 * reads through Get and writes through Set, so both are range-checked. Results are not guarded
 * against zero divisors: infinities and not-a-number values pass on to the caller.
 */
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <string>

namespace Net3dBool {

// A three-component double vector. Unlike the engine's float vectors, `==` is exact and
// normalising a zero vector gives not-a-number components: the toolkit's callers rely on both.
struct Vector3Double {
    // Zero by default, so a default-constructed vector can start a sum, as Solid::getMean does.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector3Double right;
    static const Vector3Double up;
    static const Vector3Double forward;
    static const Vector3Double zero;
    static const Vector3Double One;
    static const Vector3Double PositiveInfinity;
    static const Vector3Double NegativeInfinity;
    static constexpr std::size_t SizeInBytes = 3 * sizeof(double);

    constexpr Vector3Double() = default;
    constexpr Vector3Double(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Elements 0, 1 and 2; a shorter array raises std::out_of_range.
    explicit Vector3Double(std::span<const double> values);

    // Writes through the indexer check the index the same way reads do, with their own message.
    class ComponentRef {
    public:
        // Nothing is checked when the proxy is made; a bad index raises only once the proxy is
        // read or assigned.
        ComponentRef(Vector3Double& owner, int index) : owner_(owner), index_(index) {}
        operator double() const { return owner_.Get(index_); }
        ComponentRef& operator=(double value) {
            owner_.Set(index_, value);
            return *this;
        }

    private:
        // A reference, so the proxy must not outlive its vector. Declaring a variable with auto
        // from v[0] keeps this link and not a copied number: it reads the component's value at the
        // time of use.
        Vector3Double& owner_;
        int index_;
    };

    // Chosen for const vectors and returns a plain double; the overload below serves the others.
    double operator[](int index) const { return Get(index); }
    ComponentRef operator[](int index) { return {*this, index}; }
    double Get(int index) const;
    void Set(int index, double value);

    double MaxComponent() const;
    double MinComponent() const;
    double magnitude() const;
    // Avoids the square root, which is enough to compare lengths, as Min and Max do.
    constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3Double normalized() const;
    // Changes this vector, whereas the static Normalize below leaves its argument alone and
    // returns the result.
    void Normalize() { *this = normalized(); }
    std::array<double, 3> ToArray() const { return {x, y, z}; }

    static constexpr Vector3Double Add(const Vector3Double& a, const Vector3Double& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    static constexpr Vector3Double Subtract(const Vector3Double& a, const Vector3Double& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    static constexpr Vector3Double Multiply(const Vector3Double& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
    // Component by component, not a dot or cross product: (1, 2, 3) times (2, 2, 2) is (2, 4, 6).
    static constexpr Vector3Double Multiply(const Vector3Double& v, const Vector3Double& w) {
        return {v.x * w.x, v.y * w.y, v.z * w.z};
    }
    // Divides each component directly, so the result is correctly rounded per component, unlike
    // the reciprocal form in operator/.
    static constexpr Vector3Double Divide(const Vector3Double& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
    static constexpr Vector3Double Divide(const Vector3Double& v, const Vector3Double& w) {
        return {v.x / w.x, v.y / w.y, v.z / w.z};
    }

    friend constexpr Vector3Double operator+(const Vector3Double& a, const Vector3Double& b) { return Add(a, b); }
    friend constexpr Vector3Double operator-(const Vector3Double& a, const Vector3Double& b) { return Subtract(a, b); }
    friend constexpr Vector3Double operator-(const Vector3Double& v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3Double operator*(const Vector3Double& v, double s) { return Multiply(v, s); }
    friend constexpr Vector3Double operator*(double s, const Vector3Double& v) { return Multiply(v, s); }
    friend constexpr Vector3Double operator*(const Vector3Double& v, const Vector3Double& w) { return Multiply(v, w); }
    // Scales by the reciprocal, which can differ from Divide in the last bit.
    friend constexpr Vector3Double operator/(const Vector3Double& v, double s) { return Multiply(v, 1.0 / s); }
    friend constexpr Vector3Double operator/(double s, const Vector3Double& v) { return {s / v.x, s / v.y, s / v.z}; }
    // The sum is complete before it is assigned, so adding a vector to itself works.
    Vector3Double& operator+=(const Vector3Double& o) { return *this = *this + o; }
    Vector3Double& operator-=(const Vector3Double& o) { return *this = *this - o; }

    static Vector3Double ComponentMin(const Vector3Double& a, const Vector3Double& b);
    static Vector3Double ComponentMax(const Vector3Double& a, const Vector3Double& b);
    // Whole vectors chosen by length, not per component.
    static Vector3Double Min(const Vector3Double& left, const Vector3Double& right);
    static Vector3Double Max(const Vector3Double& left, const Vector3Double& right);
    // Each component is limited on its own, so the direction may change. Every min component
    // should be no greater than its max; otherwise a value below min returns min, even above max.
    static Vector3Double Clamp(const Vector3Double& vec, const Vector3Double& min, const Vector3Double& max);
    static Vector3Double Normalize(const Vector3Double& vec) { return vec.normalized(); }
    // For a unit vector a this is the length of b along a, signed; Plane builds its distances on
    // it.
    static constexpr double Dot(const Vector3Double& a, const Vector3Double& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Right cross up is forward: (1,0,0) and (0,1,0) give (0,0,1). Swapping the arguments flips
    // the sign, so the order decides which way a normal built from it points.
    static constexpr Vector3Double Cross(const Vector3Double& a, const Vector3Double& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static bool Collinear(const Vector3Double& a, const Vector3Double& b, const Vector3Double& c,
                          double epsilon = 0.00001);
    // The blend is not clamped. Between x = 0 and x = 4, a blend of 0.25 gives 1 and a blend of
    // 1.5 runs past the end to 6.
    static constexpr Vector3Double Lerp(const Vector3Double& a, const Vector3Double& b, double blend) {
        return a + (b - a) * blend;
    }
    // The result may be the same object as a or b, because the value is computed in full before
    // the assignment.
    static void Lerp(const Vector3Double& a, const Vector3Double& b, double blend, Vector3Double& result) {
        result = Lerp(a, b, blend);
    }
    // Here u weighs b, v weighs c and a gets the remaining 1 - u - v. The point lies in the
    // triangle when u and v are not negative and their sum is at most 1; u = v = 1/3 gives the
    // centroid.
    static constexpr Vector3Double BaryCentric(const Vector3Double& a, const Vector3Double& b, const Vector3Double& c,
                                               double u, double v) {
        return a + (b - a) * u + (c - a) * v;
    }
    static double AngleInRadian(const Vector3Double& first, const Vector3Double& second);
    static double Angle(const Vector3Double& first, const Vector3Double& second);

    // By floating-point rules 0.0 equals -0.0, and a vector with a not-a-number component is not
    // equal even to itself.
    friend constexpr bool operator==(const Vector3Double& a, const Vector3Double& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    bool Equals(const Vector3Double& other) const { return *this == other; }
    // Strictly inside (other - tolerance, other + tolerance) on every axis.
    bool Equals(const Vector3Double& other, double tolerance) const;

    std::string ToString() const;
    std::size_t GetHashCode() const;
};

// Defined ahead of the constants because the two infinite ones are built from it.
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr Vector3Double Vector3Double::right{1.0, 0.0, 0.0};
inline constexpr Vector3Double Vector3Double::up{0.0, 1.0, 0.0};
inline constexpr Vector3Double Vector3Double::forward{0.0, 0.0, 1.0};
inline constexpr Vector3Double Vector3Double::zero{0.0, 0.0, 0.0};
inline constexpr Vector3Double Vector3Double::One{1.0, 1.0, 1.0};
inline constexpr Vector3Double Vector3Double::PositiveInfinity{kInf, kInf, kInf};
inline constexpr Vector3Double Vector3Double::NegativeInfinity{-kInf, -kInf, -kInf};

// Shortest text that reads back as the same double.
std::string DoubleText(double value);

}  // namespace Net3dBool
