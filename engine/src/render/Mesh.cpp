/*
 * Puts indexed triangle meshes into GL buffers and draws them. The constructor uploads the data
 * and records the vertex layout in a vertex array, so Draw only has to bind that array. Each
 * object owns its GL names, which moves hand over and Release deletes.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Gl.h"

#include <cstddef>
#include <utility>

namespace lb::render {

GpuMesh::GpuMesh(const MeshData& data) {
    // Without indices no GL objects are made, and Draw returns early on the zero count.
    if (data.indices.empty()) return;
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_ibo);
    // The vertex array records the index buffer binding, so this must happen while m_vao is bound,
    // and m_vao must be unbound before that binding changes.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    m_count = static_cast<int>(data.indices.size());
}

GpuMesh::~GpuMesh() { Release(); }

// Zeroing the names makes a second call harmless, which the move assignment and destructor rely
// on.
void GpuMesh::Release() {
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    m_vao = m_vbo = m_ibo = 0;
    m_count = 0;
}

// The source is left with zeros, so its destructor deletes nothing that now belongs here.
GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : m_vao(std::exchange(o.m_vao, 0)),
      m_vbo(std::exchange(o.m_vbo, 0)),
      m_ibo(std::exchange(o.m_ibo, 0)),
      m_count(std::exchange(o.m_count, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    // Without this check a self-move would release the buffers it is meant to keep.
    if (this != &o) {
        Release();
        m_vao = std::exchange(o.m_vao, 0);
        m_vbo = std::exchange(o.m_vbo, 0);
        m_ibo = std::exchange(o.m_ibo, 0);
        m_count = std::exchange(o.m_count, 0);
    }
    return *this;
}

// Leaves the vertex array bound. The null pointer is an offset of zero into the bound index
// buffer.
void GpuMesh::Draw() const {
    if (!m_count) return;
    glBindVertexArray(m_vao);
    glDrawElements(GL_TRIANGLES, m_count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace lb::render
