#include "NeighbourGrid.h"

#include <cmath>

namespace lb {

void NeighbourGrid::Build(const std::vector<Item>& items, float maxRange) {
    m_maxRange = std::max(maxRange, 1e-3f);
    m_sorted.clear();
    m_columns = m_rows = 0;
    m_start.assign(1, 0);
    if (items.empty()) return;
    float maxX = items[0].x, maxZ = items[0].z;
    m_minX = items[0].x;
    m_minZ = items[0].z;
    for (const Item& it : items) {
        m_minX = std::min(m_minX, it.x);
        m_minZ = std::min(m_minZ, it.z);
        maxX = std::max(maxX, it.x);
        maxZ = std::max(maxZ, it.z);
    }
    // A crowd spread far apart gets wider cells, so that the grid stays
    // about as large as the crowd (a wider cell is still a right answer,
    // only a looser one).
    const double most = std::max(1024.0, 4.0 * double(items.size()));
    float cell = m_maxRange * 0.5f;
    double columns = 1, rows = 1;
    for (int widen = 0; widen < 64; ++widen, cell *= 2) {
        m_invCell = 1.0f / cell;
        columns = std::floor(double((maxX - m_minX) * m_invCell)) + 1;
        rows = std::floor(double((maxZ - m_minZ) * m_invCell)) + 1;
        if (columns * rows <= most) break;
    }
    if (!(columns * rows <= most)) {
        // Only a position beyond any sense gets here: one cell holds all.
        columns = rows = 1;
        m_invCell = 0;
    }
    m_columns = int(columns);
    m_rows = int(rows);

    const size_t cells = size_t(m_columns) * size_t(m_rows);
    m_start.assign(cells + 1, 0);
    m_cellOf.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const int cx = std::clamp(Column(items[i].x), 0, m_columns - 1);
        const int cz = std::clamp(Row(items[i].z), 0, m_rows - 1);
        const uint32_t c = uint32_t(size_t(cz) * size_t(m_columns) + size_t(cx));
        m_cellOf[i] = c;
        ++m_start[c + 1];
    }
    for (size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_sorted.resize(items.size());
    // Fill each cell's run in item order, using the next free slot per cell.
    std::vector<uint32_t>& next = m_fill;
    next.assign(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < items.size(); ++i) m_sorted[next[m_cellOf[i]]++] = items[i];
}

}  // namespace lb
