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

/// A full-screen gradient drawn from gl_VertexID alone (no vertex buffer): the horizon colour
/// at and below the horizon, the top colour at the top of the screen. Drawn at the far
/// plane, so only where nothing else is.
extern const char* const SKY_VERTEX;
extern const char* const SKY_FRAGMENT;

/// Screen-space triangles in pixels: position, texture coordinate and colour per vertex;
/// the texture's red channel is coverage (a white texel draws a plain colour).
extern const char* const SCREEN_VERTEX;
extern const char* const SCREEN_FRAGMENT;

}  // namespace engine::glshaders
