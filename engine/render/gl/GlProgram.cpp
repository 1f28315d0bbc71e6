/*
 * Compiles a vertex and a fragment shader body, links them and keeps the resulting program. Build
 * stops at the first failing step, releases what it had made and passes the log back through
 * `error`. An earlier program is replaced only after the new one links, so a failed rebuild leaves
 * it usable.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine {

namespace {

const char* DESKTOP_HEADER = "#version 330 core\n";
const char* ES_HEADER = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating null; at least one zeroed char keeps the result a
    // valid empty string when there is no log.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

GLuint Compile(GLenum type, std::string_view body, bool es, std::string& error) {
    // The version directive must come first in the source, so bodies must not carry their own.
    std::string source = std::string(es ? ES_HEADER : DESKTOP_HEADER) + std::string(body);
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id) glDeleteProgram(id);
}

bool GlProgram::Build(std::string_view vertexBody, std::string_view fragmentBody, bool es,
                      std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, es, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, es, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps attached shaders alive, so this only marks them to go when it does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // Uniform locations fetched from the old program have to be looked up again.
    if (id) glDeleteProgram(id);
    id = program;
    return true;
}

}  // namespace engine
