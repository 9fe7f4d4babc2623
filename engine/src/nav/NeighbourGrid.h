#pragma once
// Internal: finds the agents near a point, seen from above.
//
// Rebuilt every step from the agents' positions: they are hashed by cell
// and sorted into one array by bucket, so a query reads a few short runs of
// that array instead of chasing lists through memory. Cells are at least as
// wide as the farthest anyone looks, so a query reads at most 3 x 3 cells.
#include <cstdint>
#include <vector>

namespace lb {

class NeighbourGrid {
public:
    struct Item {
        float x, y, z;
        float height;
        int id;
    };

    /// Puts `items` into the grid; queries reach up to `maxRange` around a point.
    void Build(const std::vector<Item>& items, float maxRange);

    /// Calls `visit(item)` for each item within `range` (seen from above,
    /// range <= maxRange) of (x, z), each once; an item is looked at only if
    /// it shares a bucket with a cell the range touches, so `visit` gets
    /// farther ones too, and checks the distance itself.
    template <class Visit>
    void ForEachNear(float x, float z, float range, Visit&& visit) const {
        if (m_sorted.empty()) return;
        if (!(range <= m_maxRange)) range = m_maxRange;
        const int x0 = CellOf(x - range), x1 = CellOf(x + range);
        const int z0 = CellOf(z - range), z1 = CellOf(z + range);
        uint32_t seen[9];
        int nseen = 0;
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) {
                const uint32_t b = Bucket(cx, cz);
                bool again = false;
                for (int k = 0; k < nseen; ++k) again = again || seen[k] == b;
                if (again) continue;
                if (nseen < 9) seen[nseen++] = b;
                for (uint32_t i = m_start[b]; i < m_start[b + 1]; ++i) visit(m_sorted[i]);
            }
    }

private:
    int CellOf(float v) const;
    uint32_t Bucket(int cx, int cz) const {
        const uint32_t h = uint32_t(cx) * 73856093u ^ uint32_t(cz) * 19349663u;
        return h & m_mask;
    }

    float m_maxRange = 0;
    float m_invCell = 1;
    uint32_t m_mask = 0;
    std::vector<uint32_t> m_start;  // per bucket, into m_sorted; one more at the end
    std::vector<uint32_t> m_bucketOf;  // scratch for Build
    std::vector<uint32_t> m_fill;      // scratch for Build
    std::vector<Item> m_sorted;
};

}  // namespace lb
