#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lb::math {

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(const Vec3& d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

Vec3 ToEuler(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry(yaw) * Rx(pitch) * Rz(roll); columns are the images of x, y, z.
    const float sp = std::clamp(-m[2].y, -1.0f, 1.0f);
    const float pitch = std::asin(sp);
    float yaw, roll;
    if (std::abs(sp) < 0.99999f) {
        yaw = std::atan2(m[2].x, m[2].z);
        roll = std::atan2(m[0].y, m[1].y);
    } else {
        // Looking straight up or down: yaw and roll share one axis, keep roll 0.
        yaw = std::atan2(-m[0].z, m[0].x);
        roll = 0;
    }
    return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float flen = glm::length(forward);
    if (flen < 1e-9f) return Identity();
    const Vec3 z = forward / flen;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: any perpendicular right will do; keep it stable.
        x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
        if (glm::length(x) < 1e-6f) x = kRight;
    }
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    const float d = std::abs(glm::dot(a, b));
    if (d > 0.999999f) return 0.0f;
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = b;
    if (glm::dot(a, b) < 0) bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
           a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    // Within the step, `to` is reached without the angle itself (an arc
    // cosine, the dearest part of a turn a frame): the angle between the two
    // is twice acos(|dot|), and cos(h) <= 1 - h^2/2 + h^4/24, so a dot at
    // least that (with a hair to spare for rounding) is within the step.
    const float half = maxDegrees * (0.5f * kDeg2Rad);
    if (half > 0 && half < 1.0f) {
        const float h2 = half * half;
        const float within = 1.0f - h2 * 0.5f + h2 * h2 * (1.0f / 24.0f) + 1e-6f;
        if (std::abs(glm::dot(from, to)) >= within) return to;
    }
    const float angle = Angle(from, to);
    if (angle == 0.0f || angle <= maxDegrees) return to;
    return Slerp(from, to, maxDegrees / angle);
}

float Angle(const Vec3& a, const Vec3& b) {
    // Dot products in double: in float the squared lengths overflow past about
    // 1e19 (giving NaN) and round away angles under a few hundredths of a degree.
    const glm::dvec3 da(a), db(b);
    const double root = std::sqrt(glm::dot(da, da) * glm::dot(db, db));
    if (root < 1e-15) return 0.0f;
    const double c = std::clamp(glm::dot(da, db) / root, -1.0, 1.0);
    return float(std::acos(c) * (180.0 / 3.14159265358979323846));
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return Lerp(a, b, t);
    const Vec3 da = a / la, db = b / lb;
    const float len = la + (lb - la) * t;
    const float c = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float theta = std::acos(c);
    if (theta < 1e-5f) return glm::normalize(da + (db - da) * t) * len;
    Vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about any axis perpendicular to a.
        axis = glm::cross(da, std::abs(da.y) < 0.9f ? kUp : kRight);
    }
    const Quat r = glm::angleAxis(theta * t, glm::normalize(axis));
    return (r * da) * len;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Magnitude(const Vec3& v) { return glm::length(v); }
Vec3 Normalize(const Vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float l = glm::length(v);
    // A negative limit would flip the vector; no length is below zero.
    maxLength = std::max(maxLength, 0.0f);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

int32_t SaturatingToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t RoundToEvenInt(double v) {
    if (std::isnan(v)) return 0;
    // nearbyint follows the default rounding mode, which is to-nearest-even.
    return SaturatingToInt(std::nearbyint(v));
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t s = int64_t(a) + int64_t(b);
    return int32_t(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

float DampFloat(float current, float target, float& velocity, float dampTime, float deltaTime) {
    // Written as !(x > 0) so a NaN time keeps or jumps instead of spreading NaN.
    if (!(deltaTime > 0.0f)) return current;
    if (!(dampTime > 0.0f)) {
        velocity = 0.0f;
        return target;
    }
    // Exact solution of a critically damped spring over the step, so the
    // result depends on elapsed time and not on how it was cut into frames.
    const double omega = 2.0 / dampTime;
    const double x0 = double(current) - double(target);
    const double v0 = velocity;
    const double t = deltaTime;
    const double e = std::exp(-omega * t);
    const double x = (x0 + (v0 + omega * x0) * t) * e;
    const double v = (v0 - omega * (v0 + omega * x0) * t) * e;
    velocity = float(v);
    return float(double(target) + x);
}

std::string FormatFloat(float v) {
    if (v == 0.0f) return "0";  // also folds -0
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", double(v));
    return buf;
}

std::string FormatVec3(const Vec3& v) {
    return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.z);
}

}  // namespace lb::math
