#pragma once
// World conventions: x right, y up, z forward; angles in degrees at every API
// boundary. A rotation by +θ about y turns forward (+z) toward right (+x); by
// +θ about x it turns forward toward −y. Euler angles compose as
// yaw(y) · pitch(x) · roll(z).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace lb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

/// Identity rotation.
Quat Identity();
/// Rotation from Euler angles in degrees, composed yaw(y) · pitch(x) · roll(z).
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees (x in -90..90 or 0..360 wrapped to 0..360, y and z in 0..360).
Vec3 ToEuler(const Quat& q);
/// Rotation by `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotates `from` toward `to` by at most `maxDegrees`; reaches `to` exactly when close enough.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Spherical interpolation of rotations, t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Normalised linear interpolation of rotations, t clamped to 0..1 (shortest way).
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Angle in degrees between two rotations: the smallest rotation taking one to the other, 0..180.
float Angle(const Quat& a, const Quat& b);

/// Angle in degrees between two directions, 0..180; 0 when either is (nearly) zero.
float Angle(const Vec3& a, const Vec3& b);
/// Spherical interpolation of vectors: the direction turns by angle, the length
/// goes linearly; t clamped to 0..1.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
/// Linear interpolation, t clamped to 0..1.
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);
/// Moves `current` toward `target` by at most `maxDelta` (units), never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
/// Length of a vector.
float Magnitude(const Vec3& v);
/// Unit vector, or zero for a (nearly) zero vector.
Vec3 Normalize(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
/// Vector with its length limited to `maxLength`.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);

/// Nearest integer, halves to the even neighbour (12.5 -> 12, 37.5 -> 38).
/// Values outside the 32-bit range saturate at its limits; NaN gives 0.
int32_t RoundToEvenInt(double v);
/// Converts a float to int32 without undefined behaviour: truncates toward
/// zero, saturates outside the range, NaN gives 0.
int32_t SaturatingToInt(double v);
/// a + b, saturated at the 32-bit limits.
int32_t SaturatingAdd(int32_t a, int32_t b);

/// Step of a value damped toward `target`: critically damped spring with
/// `dampTime` seconds of smoothing, advanced by `deltaTime`. `velocity` carries
/// the rate between calls. Frame-rate independent: many small steps and few
/// large ones land close together. A damp time of 0 jumps to the target.
float DampFloat(float current, float target, float& velocity, float dampTime, float deltaTime);

/// Text form used by logs and the console: up to 6 significant digits.
std::string FormatFloat(float v);
/// "X Y Z" with FormatFloat for each part.
std::string FormatVec3(const Vec3& v);

}  // namespace math
}  // namespace lb
