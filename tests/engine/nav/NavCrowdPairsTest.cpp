// The crowd keeps the pairs of agents that may be neighbours from one step
// to the next and finds them again only once someone has moved far enough:
// stepped side by side with a crowd that finds them afresh every step, it
// moves every agent to the same place at the same speed, step for step.
#include "NavCrowd.h"
#include "NavMeshDetour.h"
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lb {
namespace {

using test::NavGeometryBuilder;

struct Walker {
    Vec3 start, goal;
    NavAgentParams params;
};

// Plans `w`'s way in `crowd` and hands it over; false when there is none.
bool Send(NavCrowd& crowd, const NavMesh& mesh, int index, const Walker& w) {
    const NavMesh::Detour& d = mesh.detour();
    dtPolyRef from = 0, to = 0;
    Vec3 start, goal;
    if (!d.Nearest(w.start, Vec3(1, 2, 1), from, start) ||
        !d.Nearest(w.goal, Vec3(1, 2, 1), to, goal))
        return false;
    std::vector<dtPolyRef> path;
    const NavMesh::Detour::PathResult found = d.FindPath(from, start, to, goal, path);
    if (found.count == 0) return false;
    const int kept = std::min(found.count, NavCrowd::kMaxCorridor);
    crowd.SetPath(index, path.data(), kept, found.end, to, goal);
    return true;
}

TEST(CrowdPairsTest, KeptPairsMoveTheCrowdAsPairsFoundAfreshEveryStep) {
    NavGeometryBuilder b;
    b.Floor(-20, -20, 20, 20)
        .Wall(-0.2f, -20, 0.2f, -2)
        .Wall(-0.2f, 2, 0.2f, 20)
        .Box({8, 1, 8}, {3, 2, 3});
    auto mesh = test::BuildMesh(b.Take());
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();

    // Two groups bound through the same gap from either side, a crowd that
    // crosses them, and fast walkers among slow ones: pairs come and go in
    // every step, some agents move much more than others, and the ones at
    // the gap are packed tight.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Walker> walkers;
    for (int i = 0; i < 48; ++i) {
        Walker w;
        const float side = i % 2 ? 1.0f : -1.0f;
        w.start = Vec3(side * (10 + 6 * u(rng)), 0, 8 * u(rng));
        w.goal = Vec3(-side * (10 + 6 * u(rng)), 0, 8 * u(rng));
        if (i % 6 == 0) std::swap(w.start.x, w.start.z);
        w.params.radius = 0.3f + 0.1f * float(i % 3);
        w.params.height = 1.8f;
        w.params.maxSpeed = i % 5 == 0 ? 4.0f : 1.5f;
        w.params.maxAcceleration = 8.0f;
        walkers.push_back(w);
    }

    NavCrowd kept(*mesh, 64), fresh(*mesh, 64);
    for (NavCrowd* crowd : {&kept, &fresh})
        for (size_t i = 0; i < walkers.size(); ++i) {
            dtPolyRef ref = 0;
            Vec3 at;
            ASSERT_TRUE(d.Nearest(walkers[i].start, Vec3(1, 2, 1), ref, at));
            const int index = crowd->Add(ref, at, walkers[i].params);
            ASSERT_EQ(index, int(i));
            ASSERT_TRUE(Send(*crowd, *mesh, index, walkers[i]));
        }
    dtPolyRef aside = 0;
    Vec3 asidePoint;
    ASSERT_TRUE(d.Nearest(Vec3(19, 0, -19), Vec3(1, 2, 1), aside, asidePoint));

    const float dt = 1.0f / 60;
    float closest = 1e9f;
    for (int step = 0; step < 900; ++step) {
        // An agent in and out again: the crowd's list changed, and the
        // pairs are found again.
        fresh.Remove(fresh.Add(aside, asidePoint, walkers[0].params));
        kept.Update(dt);
        fresh.Update(dt);
        for (size_t i = 0; i < walkers.size(); ++i) {
            const Vec3 p = kept.Position(int(i)), q = fresh.Position(int(i));
            ASSERT_EQ(p.x, q.x) << "agent " << i << ", step " << step;
            ASSERT_EQ(p.y, q.y) << "agent " << i << ", step " << step;
            ASSERT_EQ(p.z, q.z) << "agent " << i << ", step " << step;
            const Vec3 v = kept.Velocity(int(i)), w = fresh.Velocity(int(i));
            ASSERT_EQ(v.x, w.x) << "agent " << i << ", step " << step;
            ASSERT_EQ(v.z, w.z) << "agent " << i << ", step " << step;
            for (size_t j = i + 1; j < walkers.size(); ++j)
                closest = std::min(closest, test::FlatDistance(p, kept.Position(int(j))));
        }
        // Now and then one is put somewhere else at once.
        if (step % 150 == 75) {
            const int who = step % 48;
            dtPolyRef ref = 0;
            Vec3 at;
            ASSERT_TRUE(d.Nearest(Vec3(u(rng) * 15, 0, u(rng) * 15), Vec3(1, 2, 1), ref, at));
            for (NavCrowd* crowd : {&kept, &fresh}) {
                crowd->Teleport(who, ref, at);
                ASSERT_TRUE(Send(*crowd, *mesh, who, walkers[size_t(who)]));
            }
        }
    }
    // The crowd was packed: agents came within touching distance.
    EXPECT_LT(closest, 0.9f);
}

}  // namespace
}  // namespace lb
