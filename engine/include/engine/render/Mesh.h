#pragma once
#include "engine/render/Primitives.h"

namespace lb::render {

/// A mesh on the GPU: one vertex array with position, normal and uv.
class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GpuMesh(GpuMesh&& o) noexcept;
    GpuMesh& operator=(GpuMesh&& o) noexcept;

    void Draw() const;
    bool empty() const { return m_count == 0; }

private:
    void Release();
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
    int m_count = 0;
};

}  // namespace lb::render
