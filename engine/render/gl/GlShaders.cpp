/*
 * Holds the GLSL source the GL programs are built from, as vertex and fragment texts that meet
 * through outputs and inputs of the same name and type, so a change to one side has to be made on
 * the other. The mesh pair does its lighting per vertex and leaves the shadow lookup and the fog
 * blend to the fragment stage. FULL_SCREEN_VERTEX supplies the view ray for both the sky and the
 * edge filter, and both of those call Backdrop, so BACKDROP has to be placed ahead of them.
 * Attribute locations are fixed in the text and must agree with the vertex arrays that feed them.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::glshaders {

// Everything that varies linearly across a triangle is worked out per vertex: the software
// rasteriser spends most of a frame in fragment shaders. Lighting per vertex suits meshes of
// flat faces and coarse curves; fog and shadow fading go by depth along the view, which
// interpolates exactly.
const char* const MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform vec3 uEye;
uniform vec3 uViewForward;
// Fog and shadow fading: each a start depth and 1 / length (zero: never).
uniform vec4 uFades;
// World to shadow map texture space (x, y and depth in 0..1).
uniform mat4 uShadowMatrix;
// Receivers look up the map a little off their surface, along the normal, so a lit face
// never shadows itself.
uniform float uShadowOffset;
// Packed four to a slot: the rasteriser sets up and interpolates whole slots per triangle.
out vec4 vBase;    // lit colour without shadow, alpha
out vec4 vSun;     // the sun's share of it, fog amount
out vec4 vShadow;  // shadow map position, shadow fade amount
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec3 sun = aColor.rgb * uSunColor * (max(dot(n, uToSun), 0.0) * uLit);
    vec3 ambient = aColor.rgb * mix(vec3(1.0), uAmbient, uLit);
    float depth = dot(world.xyz - uEye, uViewForward);
    vec2 fades = (vec2(depth) - uFades.xz) * uFades.yw;
    vBase = vec4(ambient + sun, aColor.a);
    vSun = vec4(sun, fades.x);
#ifdef SHADOWS
    vShadow = vec4((uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz, fades.y);
#else
    vShadow = vec4(0.0);
#endif
}
)";

// Shadow takes light away: vBase arrives fully lit and `shade` removes part of vSun. If the four
// taps add up to 2.0, shade is 1 - 2.0 * 0.25 = 0.5, so half of the sun's share goes and the
// ambient part stays. A position outside 0..1 on any axis makes `inside` zero there and stays lit,
// and an unlit mesh has no sun share to lose. The fog amount is clamped before the smoothstep
// curve, which turns 0.25 into 0.15625; alpha is not fogged.
const char* const MESH_FRAGMENT = R"(
in vec4 vBase;
in vec4 vSun;
in vec4 vShadow;
uniform vec3 uFogColor;
#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
out vec4 fragColor;

void main() {
    vec3 color = vBase.rgb;
#ifdef SHADOWS
    // Four filtered taps a texel apart: a soft edge about three texels wide. Branch-free,
    // since the software rasteriser runs both sides of a branch anyway.
    float d = uShadowTexel;
    vec3 at = vShadow.xyz;
    float lit = texture(uShadowMap, at + vec3(-d, -d, 0.0));
    lit += texture(uShadowMap, at + vec3(d, -d, 0.0));
    lit += texture(uShadowMap, at + vec3(-d, d, 0.0));
    lit += texture(uShadowMap, at + vec3(d, d, 0.0));
    vec3 inside = step(vec3(0.0), at) * step(at, vec3(1.0));
    float shade = (1.0 - lit * 0.25) * inside.x * inside.y * inside.z;
    color -= vSun.rgb * shade * (1.0 - clamp(vShadow.w, 0.0, 1.0));
#endif
    float fog = clamp(vSun.w, 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    fragColor = vec4(mix(color, uFogColor, fog), vBase.a);
}
)";

// Locations 0 and 2 match MESH_VERTEX, so the same vertex and instance data can feed both
// programs; the matrix takes up locations 2 to 5. GlShadowMap looks up uViewProjection by name, so
// renaming it here breaks the shadow pass.
const char* const DEPTH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Depth is written without any help from the shader, and the shadow map's framebuffer has no
// colour buffer, so there is nothing to output.
const char* const DEPTH_FRAGMENT = R"(
void main() {}
)";

// Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one counter-clockwise
// triangle that covers the whole screen, with vUv running 0..1 over the visible part. With z and w
// both 1 the depth comes out as exactly 1, so against a depth buffer cleared to 1 it passes
// GL_LEQUAL but not GL_LESS.
const char* const FULL_SCREEN_VERTEX = R"(
// The view ray through the screen's centre and the steps to its right and top edges.
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vRay = uForward + corner.x * uRight + corner.y * uUp;
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The ray is normalised per fragment because interpolation does not keep its length, and only a
// unit ray's y is the sine of its elevation. With uTopSine 0.5, a ray of sine 0.25 gives t = 0.5,
// halfway between the two colours. uTopSine is a divisor and has to be above zero.
const char* const BACKDROP = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
// How far up (sine of the elevation) the top edge of the screen looks.
uniform float uTopSine;
vec3 Backdrop(vec3 ray) {
    float t = clamp(normalize(ray).y / uTopSine, 0.0, 1.0);
    return mix(uHorizon, uTop, t);
}
)";

// Does not compile by itself: Backdrop and its uniforms come from the BACKDROP text.
const char* const SKY_FRAGMENT = R"(
in vec3 vRay;
out vec4 fragColor;
void main() {
    fragColor = vec4(Backdrop(vRay), 1.0);
}
)";

// Maps pixels to clip space without flipping y, which keeps the origin at the bottom left: on a
// target 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. The three attributes follow the order
// of GlScreenBatch::Vertex: two floats of position, two of texture coordinate, four of colour.
const char* const SCREEN_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// uFullColor picks the meaning of the texel: at 0 its red channel scales alpha alone, so a colour
// of alpha 0.8 over red 0.5 comes out at alpha 0.4 with its rgb untouched; at 1 all four channels
// are multiplied. Being a uniform it holds for a whole draw call, so glyphs and pictures cannot
// share one.
const char* const SCREEN_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uFullColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = mix(vec4(vColor.rgb, vColor.a * t.r), vColor * t, uFullColor);
}
)";

// Where the picture's brightness changes sharply, blend along the edge rather than across
// it: the brightness gradient, turned a quarter, points along the edge, and the nearer the
// edge lies to a pixel row or column the further along it the blend reaches (the longer a
// stair step is). Flat areas and soft gradients come out exactly as drawn.
const char* const EDGE_FILTER_FRAGMENT = R"(
in vec3 vRay;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
// Furthest reach along an edge, in pixels.
const float REACH = 6.0;
// Below this contrast (of the brightest nearby) nothing is blended.
const float CONTRAST = 0.125;
const float MIN_CONTRAST = 0.04;
// The scene holds colour already multiplied by coverage over nothing; what it leaves
// uncovered shows the backdrop, which barely changes over the filter's reach.
vec3 backdrop;
vec3 Over(vec4 c) { return c.rgb + backdrop * (1.0 - c.a); }
// Whole pixels are read without filtering, which costs a quarter of a filtered lookup.
ivec2 last;
vec3 Pixel(ivec2 at) { return Over(texelFetch(uScene, clamp(at, ivec2(0), last), 0)); }
vec3 Between(vec2 uv) { return Over(texture(uScene, uv)); }
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    backdrop = Backdrop(vRay);
    last = textureSize(uScene, 0) - 1;
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 centre = Pixel(at);
    float m = Luma(centre);
    float n = Luma(Pixel(at + ivec2(0, 1)));
    float s = Luma(Pixel(at - ivec2(0, 1)));
    float e = Luma(Pixel(at + ivec2(1, 0)));
    float w = Luma(Pixel(at - ivec2(1, 0)));
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));

    vec2 along = vec2(s - n, e - w);
    // Small enough that a faint edge is not stretched to the full reach.
    float damp = max((n + s + e + w) * 0.03125, 0.0078125);
    float scale = 1.0 / (min(abs(along.x), abs(along.y)) + damp);
    vec2 reach = clamp(along * scale, vec2(-REACH), vec2(REACH)) * uTexel;

    vec3 inner = 0.5 * (Between(vUv - reach * (1.0 / 6.0)) + Between(vUv + reach * (1.0 / 6.0)));
    vec3 outer = inner * 0.5 + 0.25 * (Between(vUv - reach * 0.5) + Between(vUv + reach * 0.5));
    // The wide blend ran off the edge into something else: keep the narrow one.
    float lOuter = Luma(outer);
    vec3 smoothed = (lOuter < lo || lOuter > hi) ? inner : outer;
    float edge = step(max(MIN_CONTRAST, hi * CONTRAST), hi - lo);
    fragColor = vec4(mix(centre, smoothed, edge), 1.0);
}
)";

}  // namespace engine::glshaders
