// Shader sources. Every stage sticks to what GLSL 3.30 and GLSL ES 3.00 share: in/out,
// layout locations on vertex inputs, plain uniforms, texture(), texelFetch(), dFdx/dFdy, gl_VertexID.
#include "backends/gl/GlShaders.h"

namespace Backends {

std::string ShaderPrefix(bool openGlEs) {
    return openGlEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Variants by defines: LIT (light and ambient), RIM (with LIT: light along the silhouette),
// TEXTURED, SMOOTH (normals from the mesh; flat ones come from each face), FOG (distance
// fog). Interpolants cost the rasteriser's set-up per triangle, so each variant passes only
// what it uses; and the software rasteriser runs both sides of a branch, even on a uniform,
// so what a material leaves out is left out of its variant rather than skipped by an if.
//
// Colours arrive as authored (sRGB). Lighting and fog work in linear light: the surface
// colour is decoded, lit (the light uniforms are linear already), passed through a tone
// curve that leaves everything up to 0.8 alone and rolls off above it, and encoded again,
// so that a colour facing the key light shows as itself rather than blown out.
const char* const MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uColor;
out vec4 vColor;
#if defined(LIT) || defined(FOG)
out vec3 vWorld;
#ifndef TEXTURED
// Untextured, the colour is decoded to linear light here, once a vertex rather than once a
// pixel: a low-poly face has one colour at all its corners, so it comes out the same.
#define LINEAR_COLOUR 1
vec3 ToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
#endif
#endif
#ifdef SMOOTH
uniform mat3 uNormalMatrix;
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if defined(LIT) || defined(FOG)
    vWorld = world.xyz;
#endif
#ifdef SMOOTH
    vNormal = uNormalMatrix * aNormal;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = uColor * aColor;
#ifdef LINEAR_COLOUR
    vColor.rgb = ToLinear(vColor.rgb);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const MeshFragmentShader = R"(
in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SMOOTH
in vec3 vNormal;
#endif
#if defined(LIT) || defined(FOG)
in vec3 vWorld;
uniform vec3 uCameraPosition;
#endif
#ifdef LIT
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#endif
#ifdef RIM
uniform vec3 uRimColor;
uniform float uRimPower;
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform vec3 uCameraForward;
uniform float uFogStart;
uniform float uFarPlane;
#endif
vec3 ToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
// 1.055 c^(1/2.4) - 0.055 from three square roots (within a quarter of an 8-bit step over
// the curve's whole power segment); the rasteriser's pow costs a logarithm and an
// exponential per channel and pixel, a square root one instruction.
vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
vec3 Tone(vec3 c) {
    const float knee = 0.8;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#if (defined(LIT) || defined(FOG)) && !defined(TEXTURED)
    vec3 colour = base.rgb;
#else
    vec3 colour = ToLinear(base.rgb);
#endif
#ifdef LIT
    vec3 toCamera = normalize(uCameraPosition - vWorld);
#ifdef SMOOTH
    vec3 n = vNormal;
#else
    vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
#endif
    n = length(n) > 0.0 ? normalize(n) : toCamera;
    if (dot(n, toCamera) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    colour *= ambient + uLightColor * diffuse;
#ifdef RIM
    colour += uRimColor * pow(1.0 - max(dot(n, toCamera), 0.0), uRimPower) * 0.7;
#endif
    colour = Tone(colour);
#endif
#ifdef FOG
    float depth = dot(vWorld - uCameraPosition, uCameraForward) / uFarPlane;
    float fog = clamp((depth - uFogStart) / max(1.0 - uFogStart, 1e-4), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog);
#endif
#if defined(LIT) || defined(FOG)
    fragColor = vec4(ToSrgb(colour), base.a);
#else
    fragColor = base;
#endif
}
)";

// Pushes each vertex out along its smoothed normal by uWidth pixels on the screen, so the
// stroke keeps one width at any distance.
const char* const OutlineVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec3 aSmoothNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
    vec4 clipNormal = uViewProjection * vec4(mat3(uModel) * aSmoothNormal, 0.0);
    // The direction the projected point moves as the vertex moves along its normal.
    vec2 dir = (clipNormal.xy * clip.w - clip.xy * clipNormal.w) * uViewport;
    float len = length(dir);
    if (uWidth > 0.0 && len > 1e-8 && clip.w > 0.0)
        clip.xy += dir / len * uWidth * 2.0 / uViewport * clip.w;
    gl_Position = clip;
}
)";

const char* const SolidFragmentShader = R"(
out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

const char* const CompositeVertexShader = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The source has the target's size, the camera's pixels at their own place in it.
const char* const GrayscaleFragmentShader = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform float uAmount;
void main() {
    vec4 c = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c.rgb, vec3(grey), uAmount), c.a);
}
)";

const char* const Draw2DVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage textures (glyph pages, R8) scale the vertex colour's alpha.
const char* const Draw2DFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uCoverage;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uCoverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

}  // namespace Backends
