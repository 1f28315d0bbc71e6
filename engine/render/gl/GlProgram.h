/// A linked GPU shader program built from GLSL bodies shared by desktop GL 3.3 and ES 3.0:
/// only the version header differs, and it is picked when the program is built.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false and `error` holds the driver's log.
    bool Build(std::string_view vertexBody, std::string_view fragmentBody, bool es,
               std::string& error);
    /// Forgets the program without touching GL (its context is already gone).
    void Abandon() { id = 0; }

    GLuint Id() const { return id; }
    void Use() const { glUseProgram(id); }
    /// -1 when the uniform is unused or absent (setting -1 is a no-op in GL).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }

private:
    GLuint id = 0;
};

}  // namespace engine
