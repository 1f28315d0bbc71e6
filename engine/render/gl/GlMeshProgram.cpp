/*
 * Compiles the mesh shader twice, plain and with shadow lookups, and feeds both the frame's
 * values. Build comes first, then Begin for a frame, then Use to switch builds between draws.
 * Begin remembers whether the frame has a shadow map, and Use falls back to the plain build when
 * it has none.
 */
#include "engine/render/gl/GlMeshProgram.h"

#include "engine/render/gl/GlShaders.h"

namespace engine {

bool GlMeshProgram::Build(bool es, std::string& error) {
    for (int shadowed = 0; shadowed < 2; ++shadowed) {
        Variant& v = variants[shadowed];
        // GlProgram puts its version header before this define, as GLSL wants #version first.
        const std::string define = shadowed ? "#define SHADOWS 1\n" : "";
        if (!v.program.Build(define + glshaders::MESH_VERTEX, define + glshaders::MESH_FRAGMENT, es,
                             error)) {
            return false;
        }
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
    shadows = f.shadowMatrix != nullptr;
    // Uniform values belong to a program, so each build needs its own copy. Without a map the
    // shadowed build is skipped, as Use can't pick it then.
    for (int shadowed = 0; shadowed <= (shadows ? 1 : 0); ++shadowed) {
        const Variant& v = variants[shadowed];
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
        // Packs fog start and rate, then shadow fade start and rate: a fog length of 40 gives a
        // rate of 0.025.
        glUniform4f(v.fades, f.fogLength > 0 ? f.fogStart : 1, fogRate, f.shadowFadeStart,
                    fadeRate);
        if (!shadowed) continue;
        glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, f.shadowMatrix->m);
        glUniform1f(v.shadowOffset, f.shadowOffset);
        glUniform1f(v.shadowTexel, f.shadowTexel);
        glUniform1i(v.shadowMap, shadowUnit);
    }
    Use(false);
}

void GlMeshProgram::Use(bool shadowed) {
    // SetLit writes through the picked build's location, so it must follow the Use whose draws it
    // is meant for.
    picked = shadowed && shadows ? 1 : 0;
    variants[picked].program.Use();
}

}  // namespace engine
