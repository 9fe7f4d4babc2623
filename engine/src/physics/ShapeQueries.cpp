/*
 * Measures distances to boxes, spheres and capsules and sweeps a sphere against them. Sweep turns
 * the query into the shape's own frame and grows the shape by the sphere's radius, so that a plain
 * ray from the sphere's centre gives the same answer. Each ray test offers its entry to a shared
 * Best, which keeps the nearest. Meshes are not handled: Distance gives infinity and Sweep gives
 * false.
 */
#include "ShapeQueries.h"

#include <algorithm>
#include <cmath>

namespace lb::shapequery {
namespace {

// All tests below work in the shape's own frame, centred on it.
struct Best {
    float t = INFINITY;
    Vec3 n{0.f};
    void Offer(float tt, const Vec3& nn) {
        // On a tie the first offer keeps its normal.
        if (tt < t) {
            t = tt;
            n = nn;
        }
    }
};

// Entry into a sphere at `c`, the origin outside it.
void RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, Best& best) {
    // Solves t² + 2bt + cc = 0, which holds only for a unit-length `d`.
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc > 0 && b > 0) return;  // outside and moving away
    const float disc = b * b - cc;
    if (disc < 0) return;
    const float t = std::max(0.f, -b - std::sqrt(disc));
    if (t > maxT) return;
    best.Offer(t, math::Normalize(m + d * t));
}

// Entry into an axis-aligned box of half extents `h` centred at `c`.
void RayBox(const Vec3& o, const Vec3& d, const Vec3& c, const Vec3& h, float maxT, Best& best) {
    // Narrows the interval in which the ray is inside all slabs so far; the last slab entered
    // gives the face. From (-3,0,0) along +x with half extents 1, x gives 2 to 4, so the hit is at
    // 2 with normal (-1,0,0).
    float tEnter = -INFINITY, tExit = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float oi = o[i] - c[i];
        if (std::abs(d[i]) < 1e-12f) {
            // Parallel to this slab: the ray is outside it for good, or the slab sets no limit.
            if (oi < -h[i] || oi > h[i]) return;
            continue;
        }
        const float inv = 1.f / d[i];
        float t0 = (-h[i] - oi) * inv, t1 = (h[i] - oi) * inv;
        float s = -1.f;  // entering through the face on the -i side
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return;
    }
    // A negative entry means the box is behind the origin or around it; neither counts as a hit.
    if (axis < 0 || tEnter < 0 || tEnter > maxT) return;
    Vec3 n(0.f);
    n[axis] = sign;
    best.Offer(tEnter, n);
}

// Entry into a capsule along `axis` through `c`: segment c ± half·axis, radius r.
void RayCapsule(const Vec3& o, const Vec3& d, const Vec3& c, int axis, float half, float r, float maxT,
                Best& best) {
    Vec3 m = o - c;
    // Dropping the axis component leaves a ray against a circle. `dp` is no longer unit length,
    // hence the `a` in the quadratic; a ray along the axis has no side to hit and is left to the
    // end spheres.
    Vec3 mp = m, dp = d;
    mp[axis] = 0;
    dp[axis] = 0;
    const float a = glm::dot(dp, dp);
    if (a > 1e-12f) {
        const float b = glm::dot(mp, dp);
        const float cc = glm::dot(mp, mp) - r * r;
        const float disc = b * b - a * cc;
        if (disc >= 0) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = m[axis] + d[axis] * t;
            if (t >= 0 && t <= maxT && along >= -half && along <= half) {
                Vec3 n = mp + dp * t;
                best.Offer(t, math::Normalize(n));
            }
        }
    }
    Vec3 end(0.f);
    end[axis] = half;
    // Whole spheres will do for the caps: each lies inside the capsule, so its entry never comes
    // before the true one.
    RaySphere(o, d, c + end, r, maxT, best);
    RaySphere(o, d, c - end, r, maxT, best);
}

float SegmentDistance(const Vec3& p, int axis, float half) {
    Vec3 q(0.f);
    q[axis] = std::clamp(p[axis], -half, half);
    return glm::length(p - q);
}

float BoxDistance(const Vec3& p, const Vec3& h) {
    // Axes within the box clamp to zero, so a point inside gives 0. With half extents 1, (4,5,0)
    // leaves (3,4,0), a distance of 5.
    return glm::length(glm::max(glm::abs(p) - h, Vec3(0.f)));
}

}  // namespace

float Distance(const ColliderShape& s, const Vec3& p) {
    // The conjugate undoes the rotation only if the quaternion is unit length.
    const Vec3 local = glm::conjugate(s.rotation) * (p - s.position);
    switch (s.kind) {
        case ColliderKind::Box: return BoxDistance(local, s.halfExtents);
        case ColliderKind::Sphere: return std::max(0.f, glm::length(local) - s.radius);
        case ColliderKind::Capsule:
            return std::max(0.f, SegmentDistance(local, s.axis, s.halfSegment) - s.radius);
        case ColliderKind::Mesh: break;
    }
    return INFINITY;
}

// `dir` must be unit length. `hit` is written only when the result is true.
bool Sweep(const ColliderShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, float radius,
           Hit& hit, bool& overlapsAtStart) {
    overlapsAtStart = false;
    if (s.kind == ColliderKind::Mesh) return false;
    const Quat inv = glm::conjugate(s.rotation);
    const Vec3 o = inv * (origin - s.position);
    const Vec3 d = inv * dir;
    const ColliderShape local = [&] {
        ColliderShape l = s;
        l.position = Vec3(0.f);
        l.rotation = Quat(1, 0, 0, 0);
        return l;
    }();
    // Touching counts as overlapping: such a collider is not reported.
    if (Distance(local, o) <= radius) {
        overlapsAtStart = true;
        return false;
    }
    Best best;
    const Vec3 zero(0.f);
    switch (s.kind) {
        case ColliderKind::Sphere: RaySphere(o, d, zero, s.radius + radius, maxDistance, best); break;
        case ColliderKind::Capsule:
            RayCapsule(o, d, zero, s.axis, s.halfSegment, s.radius + radius, maxDistance, best);
            break;
        case ColliderKind::Box: {
            const Vec3 h = s.halfExtents;
            if (radius <= 0) {
                RayBox(o, d, zero, h, maxDistance, best);
                break;
            }
            // The box grown by a sphere: three slabs grown along one axis
            // each, and a capsule along every edge.
            for (int i = 0; i < 3; ++i) {
                // These boxes cover the flat faces; the capsules below round off the edges, and
                // their end spheres the corners.
                Vec3 g = h;
                g[i] += radius;
                RayBox(o, d, zero, g, maxDistance, best);
            }
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (int su = -1; su <= 1; su += 2)
                    for (int sv = -1; sv <= 1; sv += 2) {
                        Vec3 c(0.f);
                        c[u] = su * h[u];
                        c[v] = sv * h[v];
                        RayCapsule(o, d, c, axis, h[axis], radius, maxDistance, best);
                    }
            }
            break;
        }
        case ColliderKind::Mesh: break;
    }
    // Still infinite when no test made an offer.
    if (!std::isfinite(best.t)) return false;
    hit.distance = best.t;
    // Only the normal needs turning back, as rotation leaves distances unchanged.
    hit.normal = s.rotation * best.n;
    return true;
}

}  // namespace lb::shapequery
