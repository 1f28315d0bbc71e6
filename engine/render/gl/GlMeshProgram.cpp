#include "engine/render/gl/GlMeshProgram.h"

#include "engine/render/gl/GlShaders.h"

namespace engine {

bool GlMeshProgram::Build(bool es, std::string& error) {
    for (int shadowed = 0; shadowed < 2; ++shadowed) {
        Variant& v = variants[shadowed];
        const std::string fragment =
            std::string(shadowed ? "#define SHADOWS 1\n" : "") + glshaders::MESH_FRAGMENT;
        if (!v.program.Build(glshaders::MESH_VERTEX, fragment, es, error)) return false;
        const GlProgram& p = v.program;
        v.viewProjection = p.Uniform("uViewProjection");
        v.toSun = p.Uniform("uToSun");
        v.sunColor = p.Uniform("uSunColor");
        v.ambient = p.Uniform("uAmbient");
        v.lit = p.Uniform("uLit");
        v.eye = p.Uniform("uEye");
        v.viewForward = p.Uniform("uViewForward");
        v.fades = p.Uniform("uFades");
        v.fogColor = p.Uniform("uFogColor");
        v.shadowMatrix = p.Uniform("uShadowMatrix");
        v.shadowOffset = p.Uniform("uShadowOffset");
        v.shadowMap = p.Uniform("uShadowMap");
        v.shadowTexel = p.Uniform("uShadowTexel");
    }
    return true;
}

void GlMeshProgram::Abandon() {
    for (Variant& v : variants) v.program.Abandon();
}

void GlMeshProgram::Begin(const Frame& f, int shadowUnit) {
    picked = f.shadowMatrix ? 1 : 0;
    const Variant& v = variants[picked];
    v.program.Use();
    glUniformMatrix4fv(v.viewProjection, 1, GL_FALSE, f.viewProjection.m);
    glUniform3f(v.toSun, f.toSun.x, f.toSun.y, f.toSun.z);
    glUniform3f(v.sunColor, f.sunColor.r, f.sunColor.g, f.sunColor.b);
    glUniform3f(v.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform3f(v.eye, f.eye.x, f.eye.y, f.eye.z);
    glUniform3f(v.viewForward, f.viewForward.x, f.viewForward.y, f.viewForward.z);
    glUniform3f(v.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
    // A zero rate keeps a fade at its start value, below zero: none.
    const float fogRate = f.fogLength > 0 ? 1 / f.fogLength : 0;
    const float fadeRate = f.shadowFadeLength > 0 ? 1 / f.shadowFadeLength : 0;
    glUniform4f(v.fades, f.fogLength > 0 ? f.fogStart : 1, fogRate, f.shadowFadeStart, fadeRate);
    if (!f.shadowMatrix) {
        glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, Mat4::Identity().m);
        return;
    }
    glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, f.shadowMatrix->m);
    glUniform1f(v.shadowOffset, f.shadowOffset);
    glUniform1f(v.shadowTexel, f.shadowTexel);
    glUniform1i(v.shadowMap, shadowUnit);
}

}  // namespace engine
