/// The mesh program in its two builds, with and without shadow lookups, and the per-frame
/// values both read: only what receives shadows pays for looking them up.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/math/Vec.h"
#include "engine/render/Mat4.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlMeshProgram {
public:
    struct Frame {
        Mat4 viewProjection;
        Vec3 eye, viewForward, toSun;
        Color sunColor, ambient, fogColor;
        /// Depth along the view where fog starts, and its length (0: no fog).
        float fogStart = 0, fogLength = 0;
        /// World to shadow map texture space; nullptr draws without shadows.
        const Mat4* shadowMatrix = nullptr;
        float shadowOffset = 0, shadowTexel = 0;
        /// Depth where shadows start fading out, and over how far.
        float shadowFadeStart = 0, shadowFadeLength = 1;
    };

    /// Builds both variants; false with `error` set when a shader fails.
    bool Build(bool es, std::string& error);
    /// Forgets the programs without touching GL (its context is already gone).
    void Abandon();

    /// Sets `frame`'s values on the variants it can use and makes the one without shadows
    /// current; `shadowUnit` is the texture unit holding the shadow map.
    void Begin(const Frame& frame, int shadowUnit);
    /// Makes a variant current: with shadow lookups when `shadowed` and the frame has a map.
    void Use(bool shadowed);
    /// 1 lights what follows by the sun and ambient, 0 draws its plain colour.
    void SetLit(float lit) const { glUniform1f(variants[picked].lit, lit); }

private:
    struct Variant {
        GlProgram program;
        GLint viewProjection = -1, toSun = -1, sunColor = -1, ambient = -1, lit = -1;
        GLint eye = -1, viewForward = -1, fades = -1, fogColor = -1;
        GLint shadowMatrix = -1, shadowOffset = -1, shadowMap = -1, shadowTexel = -1;
    };
    Variant variants[2];  // without, with shadows
    int picked = 0;
    bool shadows = false;
};

}  // namespace engine
