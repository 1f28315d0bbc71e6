/// GLSL bodies of the backend's programs, written in the subset desktop 3.3 core and ES 3.0
/// share (the version header is added by GlProgram).
#pragma once

namespace engine::glshaders {

/// Instanced meshes: per-vertex position and normal, per-instance model matrix, normal
/// matrix and colour; lit by one directional light plus ambient, or unlit; faded into the
/// fog colour with depth. Built with "#define SHADOWS" ahead of the fragment body, the sun's
/// part is shadowed through a depth map.
extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;

/// Depth alone, for the shadow map: the mesh program's positions and model matrices.
extern const char* const DEPTH_VERTEX;
extern const char* const DEPTH_FRAGMENT;

/// A full-screen triangle from gl_VertexID alone (no vertex buffer), at the far plane: the
/// view ray (vRay, from uForward, uRight and uUp) and the screen position (vUv, 0..1).
extern const char* const FULL_SCREEN_VERTEX;
/// `vec3 Backdrop(vec3 ray)`, put in front of a fragment body: the horizon colour (uHorizon)
/// at and below the horizon, rising to uTop at the top of the screen (uTopSine).
extern const char* const BACKDROP;
/// The backdrop where nothing else is drawn (with the depth test at the far plane).
extern const char* const SKY_FRAGMENT;

/// Screen-space triangles in pixels: position, texture coordinate and colour per vertex;
/// the texture's red channel is coverage (a white texel draws a plain colour).
extern const char* const SCREEN_VERTEX;
extern const char* const SCREEN_FRAGMENT;

/// Copies the scene texture (uScene: colour multiplied by coverage, one texel per pixel;
/// uTexel is one texel's size) over the backdrop, its hard edges smoothed.
extern const char* const EDGE_FILTER_FRAGMENT;

}  // namespace engine::glshaders
