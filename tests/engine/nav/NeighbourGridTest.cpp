// The crowd's neighbour grid against a plain search of every item: each
// item within range is visited exactly once, wherever the query stands and
// however far apart the items are.
#include "NeighbourGrid.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lb {
namespace {

struct GridCase {
    const char* name;
    int items;
    float spread;    // items lie in a square this wide around the origin
    float clusterAt;  // and this share of them on one spot (a crossing)
    float maxRange;
};

class NeighbourGridTest : public ::testing::TestWithParam<GridCase> {};

// The case's items over its square, its share of them on one spot.
std::vector<NeighbourGrid::Item> Scatter(const GridCase& c, std::mt19937& rng) {
    std::uniform_real_distribution<float> at(-c.spread * 0.5f, c.spread * 0.5f);
    std::uniform_real_distribution<float> share(0, 1);
    std::vector<NeighbourGrid::Item> items;
    for (int i = 0; i < c.items; ++i) {
        const bool clustered = share(rng) < c.clusterAt;
        items.push_back({clustered ? 3.0f : at(rng), 0, clustered ? -2.0f : at(rng), 2, 0, i});
    }
    return items;
}

TEST_P(NeighbourGridTest, VisitsEveryItemInRangeOnce) {
    const GridCase& c = GetParam();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-c.spread * 0.5f, c.spread * 0.5f);
    const std::vector<NeighbourGrid::Item> items = Scatter(c, rng);
    NeighbourGrid grid;
    grid.Build(items, c.maxRange);
    ASSERT_EQ(grid.items().size(), items.size());

    std::vector<std::pair<float, float>> queries = {{3, -2},
                                                    {c.spread, c.spread},  // beyond the items
                                                    {-c.spread * 0.5f - c.maxRange * 0.5f, 0}};
    for (int q = 0; q < 40; ++q) queries.emplace_back(at(rng), at(rng));
    for (const NeighbourGrid::Item& it : items) queries.emplace_back(it.x, it.z);  // on each item

    for (const auto& [x, z] : queries) {
        for (const float range : {c.maxRange, c.maxRange * 0.3f}) {
            std::map<int, int> visits;
            grid.ForEachNear(x, z, range, [&](const NeighbourGrid::Item& o) { ++visits[o.id]; });
            std::set<int> want;
            for (const NeighbourGrid::Item& it : items) {
                const float dx = it.x - x, dz = it.z - z;
                if (dx * dx + dz * dz <= range * range) want.insert(it.id);
            }
            const std::string where = "query (" + std::to_string(x) + ", " + std::to_string(z) +
                                      ") range " + std::to_string(range);
            for (const auto& [id, n] : visits) EXPECT_EQ(n, 1) << where << ": item " << id;
            for (int id : want) EXPECT_EQ(visits.count(id), 1u) << where << ": missed item " << id;
        }
    }
}

// Every item asking for those after it meets each pair within the largest
// range exactly once, and never an item with itself.
TEST_P(NeighbourGridTest, MeetsEveryPairInRangeOnceFromItsFirstItem) {
    const GridCase& c = GetParam();
    std::mt19937 rng(23);
    const std::vector<NeighbourGrid::Item> items = Scatter(c, rng);
    NeighbourGrid grid;
    grid.Build(items, c.maxRange);
    const std::vector<NeighbourGrid::Item>& sorted = grid.items();

    std::map<std::pair<int, int>, int> met;
    for (size_t i = 0; i < sorted.size(); ++i)
        grid.ForEachAfter(i, [&](size_t k, const NeighbourGrid::Item& o) {
            ASSERT_GT(k, i);
            ASSERT_EQ(o.id, sorted[k].id);
            const int a = std::min(sorted[i].id, o.id), b = std::max(sorted[i].id, o.id);
            ++met[{a, b}];
        });
    for (const auto& [pair, n] : met) EXPECT_EQ(n, 1) << pair.first << "-" << pair.second;
    int inRange = 0;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const float dx = items[i].x - items[j].x, dz = items[i].z - items[j].z;
            if (dx * dx + dz * dz > c.maxRange * c.maxRange) continue;
            ++inRange;
            EXPECT_EQ(met.count({items[i].id, items[j].id}), 1u) << "missed " << i << "-" << j;
        }
    if (c.clusterAt > 0) {
        EXPECT_GT(inRange, 0) << "a case with a crowded spot has pairs to find";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, NeighbourGridTest,
    ::testing::Values(GridCase{"OneItem", 1, 0, 0, 4.2f},
                      GridCase{"YardOfAThousand", 1000, 200, 0.1f, 4.2f},
                      GridCase{"AllOnOneSpot", 50, 0, 1, 4.2f},
                      GridCase{"FarApartWidensTheCells", 300, 1.0e6f, 0.05f, 2},
                      GridCase{"TinyRange", 200, 10, 0, 0.01f}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(NeighbourGridEmptyTest, AnEmptyGridVisitsNothing) {
    NeighbourGrid grid;
    grid.Build({}, 4);
    int visits = 0;
    grid.ForEachNear(0, 0, 4, [&](const NeighbourGrid::Item&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace lb
