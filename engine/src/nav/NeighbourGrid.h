#pragma once
// Internal: finds the agents near a point, seen from above.
//
// Rebuilt every step from the agents' positions: a dense grid over the
// ground they cover, its cells in rows, the items sorted into one array by
// cell. A query reads one contiguous run of that array per row of cells it
// touches, instead of chasing lists through memory. Cells are half as wide
// as the farthest anyone looks, so a query reads at most 5 rows of 5 cells,
// about two thirds of the ground that 3 x 3 cells as wide as the range cover.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lb {

class NeighbourGrid {
public:
    struct Item {
        float x, y, z;
        float height;
        float range;  // how far it looks for others; free for callers that need none
        int id;
    };

    /// Puts `items` into the grid; queries reach up to `maxRange` around a point.
    void Build(const std::vector<Item>& items, float maxRange);

    /// Calls `visit(item)` for each item within `range` (seen from above,
    /// range <= maxRange) of (x, z), each once; an item is looked at only if
    /// its cell is touched by the square around the range, so `visit` gets
    /// farther ones too, and checks the distance itself.
    template <class Visit>
    void ForEachNear(float x, float z, float range, Visit&& visit) const {
        if (m_sorted.empty()) return;
        if (!(range <= m_maxRange)) range = m_maxRange;
        const int x0 = Column(x - range), x1 = Column(x + range);
        const int z0 = Row(z - range), z1 = Row(z + range);
        if (x1 < 0 || x0 >= m_columns || z1 < 0 || z0 >= m_rows) return;
        const int from = std::max(x0, 0), to = std::min(x1, m_columns - 1);
        for (int cz = std::max(z0, 0); cz <= std::min(z1, m_rows - 1); ++cz) {
            const size_t row = size_t(cz) * size_t(m_columns);
            const uint32_t end = m_start[row + size_t(to) + 1];
            for (uint32_t i = m_start[row + size_t(from)]; i < end; ++i) visit(m_sorted[i]);
        }
    }

    /// Calls `visit(k, item)` for each item k after item `self` (in the
    /// order of items()) whose cell is touched by the square around item
    /// `self` that reaches maxRange. With every item asking for those after
    /// it, each pair no farther apart than maxRange is met once: the rows
    /// before its own, and the items before it in its own row, come earlier
    /// in the order.
    template <class Visit>
    void ForEachAfter(size_t self, Visit&& visit) const {
        const Item& me = m_sorted[self];
        const int from = std::max(Column(me.x - m_maxRange), 0);
        const int to = std::min(Column(me.x + m_maxRange), m_columns - 1);
        const int own = std::clamp(Row(me.z), 0, m_rows - 1);
        const int last = std::min(Row(me.z + m_maxRange), m_rows - 1);
        for (int cz = own; cz <= last; ++cz) {
            const size_t row = size_t(cz) * size_t(m_columns);
            uint32_t i = m_start[row + size_t(from)];
            if (cz == own) i = std::max(i, uint32_t(self + 1));
            const uint32_t end = m_start[row + size_t(to) + 1];
            for (; i < end; ++i) visit(size_t(i), m_sorted[i]);
        }
    }

    /// The items, cell by cell, the cells row by row: nearby items come
    /// near each other.
    const std::vector<Item>& items() const { return m_sorted; }

private:
    // Cell coordinates of a position; outside the grid they run past its
    // edges (-1, or the count), which the query clips.
    int Column(float x) const { return Cell((x - m_minX) * m_invCell, m_columns); }
    int Row(float z) const { return Cell((z - m_minZ) * m_invCell, m_rows); }
    static int Cell(float scaled, int count) {
        // Positions are checked to be sane before they reach the crowd; the
        // limits keep the conversion defined whatever comes. Within them the
        // value is not negative, so truncating is flooring (and a floor
        // call costs more than the rest of the query's setup).
        if (!(scaled >= 0)) return -1;
        if (scaled >= float(count)) return count;
        return int(scaled);
    }

    float m_maxRange = 0;
    float m_minX = 0, m_minZ = 0;
    float m_invCell = 1;
    int m_columns = 0, m_rows = 0;
    std::vector<uint32_t> m_start;     // per cell, row by row, into m_sorted; one more at the end
    std::vector<uint32_t> m_cellOf;    // scratch for Build
    std::vector<uint32_t> m_fill;      // scratch for Build
    std::vector<Item> m_sorted;
};

}  // namespace lb
