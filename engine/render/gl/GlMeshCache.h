/// GPU copies of meshes (vertex array, vertex and index buffers), uploaded on first draw.
///
/// Entries are keyed by the mesh's address and checked against a weak reference, so a new
/// mesh at a freed mesh's address is uploaded afresh. A mesh whose array sizes change is
/// uploaded again; changing values in place at the same sizes is not noticed: make a new
/// Mesh for new geometry.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        bool drawable = false;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The uploaded mesh; nullptr when it can't be drawn (a Warning is logged once per mesh).
    const Entry* Get(const std::shared_ptr<Mesh>& mesh);
    /// Frees entries whose mesh is gone.
    void Sweep();
    /// Forgets every entry without touching GL (its context is already gone).
    void Abandon() { entries.clear(); }
    size_t Size() const { return entries.size(); }

private:
    void Upload(Entry& entry, const Mesh& mesh);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> entries;
};

}  // namespace engine
