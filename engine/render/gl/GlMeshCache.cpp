/*
 * Keeps a vertex array and two buffers on the GPU for each drawable mesh. Get decides whether an
 * entry is new or stale and Upload copies the data, while Free releases the GL objects for a
 * rebuild, a sweep or destruction. These steps need a current GL context.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : entries) Free(entry);
}

// Zeroing the names makes a second call harmless and leaves the entry ready for Upload.
void GlMeshCache::Free(Entry& entry) {
    if (entry.vertexBuffer) glDeleteBuffers(1, &entry.vertexBuffer);
    if (entry.indexBuffer) glDeleteBuffers(1, &entry.indexBuffer);
    if (entry.vao) glDeleteVertexArrays(1, &entry.vao);
    entry.vao = entry.vertexBuffer = entry.indexBuffer = 0;
}

const GlMeshCache::Entry* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    auto [it, added] = entries.try_emplace(mesh.get());
    Entry& entry = it->second;
    bool stale = !added && (entry.source.expired() || entry.source.lock() != mesh ||
                            entry.vertexCount != mesh->positions.size() ||
                            entry.indexCount != mesh->indices.size());
    // Sizes and verdict are recorded even for a mesh that can't be drawn, so later calls return
    // nullptr without another warning until the sizes change.
    if (added || stale) {
        Free(entry);
        entry.source = mesh;
        entry.vertexCount = mesh->positions.size();
        entry.indexCount = mesh->indices.size();
        entry.drawable = mesh->IsDrawable();
        // Upload reads a normal for every position, so it relies on this check.
        if (entry.drawable) {
            Upload(entry, *mesh);
        } else {
            Log::Warning("mesh '" + mesh->name +
                         "' is not drawn: its normals, indices or positions do not match");
        }
    }
    return entry.drawable ? &entry : nullptr;
}

void GlMeshCache::Upload(Entry& entry, const Mesh& mesh) {
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        const Vec3& n = mesh.normals[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &entry.vao);
    glGenBuffers(1, &entry.vertexBuffer);
    glGenBuffers(1, &entry.indexBuffer);
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    const GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // The index buffer binding is stored in the vertex array, so it is made while that array is
    // bound, and the array is unbound before a later binding can replace it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void GlMeshCache::Sweep() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            // The iterator to the removed entry is no longer valid; erase hands back the next one.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
