#pragma once
// Small navigation scenes built from boxes and floor quads, and a world that
// holds one with its agents.
#include "support/TestWorld.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/NavGeometry.h"

#include "NavMeshDetour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace lb::test {

/// Triangles wound so that cross(b - a, c - a) points out of the solid.
class NavGeometryBuilder {
public:
    /// A single-sided quad facing up, from (x0, z0) to (x1, z1) at height y.
    NavGeometryBuilder& Floor(float x0, float z0, float x1, float z1, float y = 0,
                              NavArea area = NavArea::Walkable) {
        const int a = Vertex({x0, y, z0}), b = Vertex({x1, y, z0});
        const int c = Vertex({x1, y, z1}), d = Vertex({x0, y, z1});
        // (d - a) x (c - a) points up for this layout.
        Triangle(a, d, c, area);
        Triangle(a, c, b, area);
        return *this;
    }
    /// A closed axis-aligned box, `size` long, with its centre at `center`.
    NavGeometryBuilder& Box(const Vec3& center, const Vec3& size,
                            NavArea area = NavArea::Walkable) {
        const Vec3 h = size * 0.5f;
        int v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = Vertex(center +
                          Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                        {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (auto& f : faces) {
            Triangle(v[f[0]], v[f[1]], v[f[2]], area);
            Triangle(v[f[0]], v[f[2]], v[f[3]], area);
        }
        return *this;
    }
    /// A wall box standing on y = 0 from (x0, z0) to (x1, z1).
    NavGeometryBuilder& Wall(float x0, float z0, float x1, float z1, float height = 3.0f,
                             NavArea area = NavArea::Walkable) {
        return Box({(x0 + x1) / 2, height / 2, (z0 + z1) / 2},
                   {std::fabs(x1 - x0), height, std::fabs(z1 - z0)}, area);
    }
    NavGeometry Take() { return std::move(m_geometry); }
    const NavGeometry& geometry() const { return m_geometry; }

private:
    int Vertex(const Vec3& v) {
        m_geometry.vertices.push_back(v);
        return int(m_geometry.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c, NavArea area) {
        m_geometry.indices.insert(m_geometry.indices.end(), {a, b, c});
        m_geometry.areas.push_back(area);
    }
    NavGeometry m_geometry;
};

/// A mesh of `geometry` with the default settings; a failed build fails the
/// test that asked for it (and gives null).
inline std::unique_ptr<NavMesh> BuildMesh(const NavGeometry& geometry) {
    std::string error;
    auto mesh = NavMesh::Build(geometry, {}, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

/// A 40 x 40 m rolling floor cut into rooms and passages: corridors of
/// many polygons, corners to steer by, walls to slide along, and heights
/// that a move over the ground must follow.
inline std::unique_ptr<NavMesh> RollingRooms() {
    NavGeometryBuilder b;
    b.Wall(-10.2f, -20, -9.8f, 8, 4)
        .Wall(-0.2f, -8, 0.2f, 20, 4)
        .Wall(9.8f, -20, 10.2f, 12, 4)
        .Wall(-20, 12.8f, -14, 13.2f, 4)
        .Box({5, 0.5f, -12}, {3, 1, 3})
        .Box({-15, 0.5f, 0}, {2, 1, 6});
    NavGeometry g = b.Take();
    constexpr int kSteps = 20;
    const int first = int(g.vertices.size());
    for (int j = 0; j <= kSteps; ++j)
        for (int i = 0; i <= kSteps; ++i) {
            const float x = -20 + 2.0f * float(i), z = -20 + 2.0f * float(j);
            g.vertices.emplace_back(x, 0.6f * std::sin(x / 6) * std::cos(z / 7), z);
        }
    auto at = [&](int i, int j) { return first + j * (kSteps + 1) + i; };
    for (int j = 0; j < kSteps; ++j)
        for (int i = 0; i < kSteps; ++i) {
            const int a = at(i, j), bb = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            g.indices.insert(g.indices.end(), {a, d, c, a, c, bb});
            g.areas.insert(g.areas.end(), {NavArea::Walkable, NavArea::Walkable});
        }
    return BuildMesh(g);
}

/// A point of RollingRooms() near a random place of its floor, and its
/// polygon; false where none is near.
inline bool RandomRoomsPoint(const NavMesh::Detour& d, std::mt19937& rng, float* p,
                             dtPolyRef& ref) {
    std::uniform_real_distribution<float> u(-19, 19);
    Vec3 point;
    if (!d.Nearest(Vec3(u(rng), 0, u(rng)), Vec3(2, 4, 2), ref, point)) return false;
    p[0] = point.x;
    p[1] = point.y;
    p[2] = point.z;
    return true;
}

/// A world whose scene has a navigation mesh, and helpers for its agents.
class NavWorld {
public:
    TestWorld world;

    Scene& scene() { return world.scene(); }
    NavMeshSystem& nav() { return *NavMeshSystem::Of(scene()); }

    void Build(NavGeometry geometry, const NavMeshSettings& settings = {}) {
        std::string error;
        ASSERT_TRUE(nav().Build(geometry, settings, error)) << error;
    }

    NavMeshAgent* AddAgent(const std::string& name, const Vec3& position, float speed = 3.5f) {
        GameObject* o = scene().CreateObject(name);
        o->transform().SetPosition(position);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->speed = speed;
        return a;
    }

    /// Runs frames until `done` holds or `seconds` of game time passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds,
                  const std::function<void()>& eachFrame = {}) {
        const double until = world.time.time() + seconds;
        while (world.time.time() < until) {
            world.Frame();
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }

    /// Runs until the agent stands still (speed below 1 cm/s) with its path done.
    bool RunUntilAtRest(NavMeshAgent& a, float seconds) {
        return RunUntil(
            [&] {
                return math::Magnitude(a.velocity()) < 0.01f &&
                       a.remainingDistance() <= a.stoppingDistance + 0.1f;
            },
            seconds);
    }
};

inline float FlatDistance(const Vec3& a, const Vec3& b) {
    return math::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
}

}  // namespace lb::test
