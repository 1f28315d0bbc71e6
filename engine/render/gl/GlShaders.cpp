#include "engine/render/gl/GlShaders.h"

namespace engine::glshaders {

const char* const MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
// World to shadow map texture space (x, y and depth in 0..1).
uniform mat4 uShadowMatrix;
// Receivers look up the map a little off their surface, along the normal, so a lit face
// never shadows itself.
uniform float uShadowOffset;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec3 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    vWorld = world.xyz;
    vec3 n = normalize(vNormal);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
}
)";

const char* const MESH_FRAGMENT = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec3 vShadow;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform vec3 uEye;
uniform vec3 uFogColor;
// Start distance and 1 / (end - start); zero turns fog off.
uniform vec2 uFog;
uniform highp sampler2DShadow uShadowMap;
// One texel of the map, and where shadows fade out: start distance and 1 / length; a zero
// texel turns shadows off.
uniform float uShadowTexel;
uniform vec2 uShadowFade;
out vec4 fragColor;

float Sunlit(float facing, float eyeDistance) {
    if (uShadowTexel <= 0.0 || facing <= 0.0) return 1.0;
    if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    // Four filtered taps a texel apart: a soft edge about three texels wide.
    float d = uShadowTexel;
    float lit = texture(uShadowMap, vShadow + vec3(-d, -d, 0.0));
    lit += texture(uShadowMap, vShadow + vec3(d, -d, 0.0));
    lit += texture(uShadowMap, vShadow + vec3(-d, d, 0.0));
    lit += texture(uShadowMap, vShadow + vec3(d, d, 0.0));
    float fade = clamp((eyeDistance - uShadowFade.x) * uShadowFade.y, 0.0, 1.0);
    return mix(lit * 0.25, 1.0, fade);
}

void main() {
    vec3 n = normalize(vNormal);
    float eyeDistance = distance(vWorld, uEye);
    float facing = dot(n, uToSun);
    vec3 light = uAmbient + uSunColor * max(facing, 0.0) * Sunlit(facing * uLit, eyeDistance);
    vec3 color = vColor.rgb * mix(vec3(1.0), light, uLit);
    float fog = smoothstep(0.0, 1.0, (eyeDistance - uFog.x) * uFog.y);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* const DEPTH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* const DEPTH_FRAGMENT = R"(
void main() {}
)";

const char* const SKY_VERTEX = R"(
// The view ray through the screen's centre and the steps to its right and top edges.
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vRay = uForward + corner.x * uRight + corner.y * uUp;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* const SKY_FRAGMENT = R"(
in vec3 vRay;
uniform vec4 uTop;
uniform vec4 uHorizon;
// How far up (sine of the elevation) the top edge of the screen looks.
uniform float uTopSine;
out vec4 fragColor;
void main() {
    float t = clamp(normalize(vRay).y / uTopSine, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, t), 1.0);
}
)";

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

const char* const SCREEN_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

}  // namespace engine::glshaders
