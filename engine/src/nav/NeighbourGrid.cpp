#include "NeighbourGrid.h"

#include <algorithm>
#include <cmath>

namespace lb {

int NeighbourGrid::CellOf(float v) const {
    // Positions are checked to be sane before they reach the crowd; the clamp
    // keeps the conversion defined whatever comes.
    const float c = std::floor(v * m_invCell);
    return int(std::clamp(c, -1.0e9f, 1.0e9f));
}

void NeighbourGrid::Build(const std::vector<Item>& items, float maxRange) {
    m_maxRange = std::max(maxRange, 1e-3f);
    m_invCell = 1.0f / m_maxRange;
    // About two buckets an item keeps the runs short.
    uint32_t buckets = 16;
    while (buckets < items.size() * 2) buckets *= 2;
    m_mask = buckets - 1;
    m_start.assign(buckets + 1, 0);
    m_bucketOf.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t b = Bucket(CellOf(items[i].x), CellOf(items[i].z));
        m_bucketOf[i] = b;
        ++m_start[b + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) m_start[b + 1] += m_start[b];
    m_sorted.resize(items.size());
    // Fill each bucket's run in item order, using the next-free slot per bucket.
    std::vector<uint32_t>& next = m_fill;
    next.assign(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < items.size(); ++i) m_sorted[next[m_bucketOf[i]]++] = items[i];
}

}  // namespace lb
