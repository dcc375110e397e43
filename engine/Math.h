/*
 * Supplies the vector, rotation and colour values for 3D work, with angles taken and returned in
 * degrees and turned to radians only for the trigonometry. Quat builds on Vec3: AngleAxis makes
 * single turns, Euler multiplies three of them, and LookRotation finds a pitch and yaw to give to
 * Euler. Degenerate input to the normalising functions yields a zero vector or the identity
 * instead of a division by zero.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// The upper bound is applied last, so `hi` wins if the bounds are crossed; a NaN `v` comes back as
// NaN.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a + (b - a) * t with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) = default;

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
    Vec3 Normalized() const {
        float len = Length();
        // A vector too short to have a dependable direction becomes exactly zero, which
        // LookRotation tests for.
        return len > 1e-12f ? *this / len : Vec3{};
    }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

// Rotations are unit quaternions; Euler angles are degrees applied in the order Z, X, Y
// (roll, then pitch, then yaw), the usual convention for a first-person camera.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        // A quaternion holds half the angle: 90 degrees about y gives roughly {0, 0.707, 0,
        // 0.707}.
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts on a vector first, so swapping factors changes the rotation.
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // The rotation whose forward axis points along `direction` with no roll; identity for a
    // zero direction.
    static Quat LookRotation(Vec3 direction);
    // Degrees in 0..360, the inverse of Euler() for the usual ranges.
    Vec3 EulerAngles() const;

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
    // With 90 degrees about y and v = {0, 0, 1}, t is {1.414, 0, 0}; t * w adds {1, 0, 0} and the
    // last cross product adds {0, 0, -1}, giving {1, 0, 0}.
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::Cross(u, t);
    }
    // Negating the vector part inverts a rotation only at unit length; normalise first if the
    // quaternion has drifted.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 1e-12f ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }
    // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
    static Quat Lerp(Quat a, Quat b, float t);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Compares components, so q and -q differ here although they turn vectors alike.
    friend bool operator==(Quat a, Quat b) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    friend bool operator==(Color a, Color b) = default;
};

inline Vec3 Quat::EulerAngles() const {
    // Inverse of yaw * pitch * roll.
    float sinPitch = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN; such values become
    // exactly 90 degrees up or down.
    float pitch = std::abs(sinPitch) >= 1.0f ? std::copysign(kPi / 2, sinPitch) : std::asin(sinPitch);
    float yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float roll = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
        float d = std::fmod(deg, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

inline Quat Quat::LookRotation(Vec3 direction) {
    Vec3 f = direction.Normalized();
    if (Vec3::Dot(f, f) == 0) return Identity();
    float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    // A positive pitch tips the forward z axis down, hence the minus: {0, 1, 0} gives pitch -90.
    // The clamp keeps a rounded f.y within asin's domain.
    float pitch = -std::asin(Clamp(f.y, -1, 1)) * kRadToDeg;
    return Euler(pitch, yaw, 0);
}

inline Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one end when the dot product is negative avoids
    // blending the long way round.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    // A straight blend cuts inside the unit sphere: halfway from identity to a 90 degree turn its
    // length is about 0.924, so it is scaled back to 1.
    return r.Normalized();
}

}  // namespace engine
