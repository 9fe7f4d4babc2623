#pragma once
// Internal: an agent's polygon corridor, the polygons from the one it stands
// in to the one its path ends in, with its position and the path's end.
//
// It keeps its corridor as Detour's path corridor does and answers alike
// (the tests hold the two side by side), with one difference in where
// things lie: the polygon the agent stands in and whether it comes again
// further on are kept in the corridor itself, next to the position. A move
// that stays in that polygon, which is nearly every move of a step, then
// never reads the polygon list, a block of its own that a thousand agents'
// steps would otherwise each fetch from memory.
#include <DetourNavMesh.h>

#include <memory>

class dtNavMeshQuery;
class dtQueryFilter;

namespace lb {

class PortalMemo;

class NavCorridor {
public:
    /// A shortcut or a local search rewrites at most this many polygons of
    /// the corridor's head.
    static constexpr int kShortcutPolys = 32;

    /// Room for `maxPath` polygons; false when that is not a positive count.
    bool Init(int maxPath);

    /// Only polygon `ref`; the agent, and the path's end, at `pos`.
    void Reset(dtPolyRef ref, const float* pos);
    /// The polygons `path` (count clipped to the room), ending at `target`;
    /// the position stays.
    void SetCorridor(const float* target, const dtPolyRef* path, int count);

    /// Up to `maxCorners` straight-path corners from the position toward the
    /// end, those nearer than a centimetre at the start dropped, none past an
    /// off-mesh link. Returns how many. The portals are read through `memo`
    /// where given (see StraightPath.h).
    int FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                    const dtNavMeshQuery* query, const dtQueryFilter* filter,
                    PortalMemo* memo = nullptr) const;
    /// Shortcuts the head of the corridor where a ray toward `next`, at most
    /// `range` long, crosses open mesh.
    void OptimizePathVisibility(const float* next, float range, const dtNavMeshQuery* query,
                                const dtQueryFilter* filter);
    /// A short local search for a better start of the corridor; true when it
    /// changed it. Needs at least three polygons.
    bool OptimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
    /// Moves the position toward `pos` over the surface, the corridor's head
    /// following; false, leaving all as it was, when the move fails.
    bool MovePosition(const float* pos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    /// Moves the end toward `pos` over the surface, the corridor's tail
    /// following; false when the move fails.
    bool MoveTargetPosition(const float* pos, const dtNavMeshQuery* query,
                            const dtQueryFilter* filter);

    const float* pos() const { return m_pos; }
    const float* target() const { return m_target; }
    /// The polygon the agent stands in; 0 without one.
    dtPolyRef firstPoly() const { return m_count ? m_first : 0; }
    dtPolyRef lastPoly() const { return m_count ? m_path[m_count - 1] : 0; }
    const dtPolyRef* path() const { return m_path.get(); }
    int pathCount() const { return m_count; }

private:
    // After every change of the list: its head copied, and whether it comes again.
    void NoteHead();

    float m_pos[3] = {};
    float m_target[3] = {};
    dtPolyRef m_first = 0;
    int m_count = 0;
    int m_room = 0;
    bool m_firstRepeats = false;
    std::unique_ptr<dtPolyRef[]> m_path;
};

}  // namespace lb
