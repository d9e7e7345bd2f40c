/*
 * Keeps the shader source as string constants, with parts of the bodies switched by #defines
 * placed ahead of them. Each vertex string links with the fragment string after it through the
 * names and types of their in and out variables, so both sides must change together. Surface
 * colours turn linear in the vertex shader and texture colours in the fragment shader; light,
 * emission and fog are then combined in linear, and ToDisplay runs last. Particles and UI skip
 * both conversions and write their colours as given. GH_COMMON brings its own precision lines,
 * while GH_GAMMA_FIT relies on the shader around it for them.
 */
#include "platform/render/gl/GlShaders.h"

namespace gh::GlShaders {

// Shared by every fragment shader: precision, sRGB and fog.
#define GH_COMMON                                                                            \
  "precision highp float;\n"                                                                 \
  "precision highp int;\n"                                                                   \
  "vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n"                    \
  "vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }\n"            \
  "uniform vec4 uFog;\n" /* mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end */    \
  "uniform vec3 uFogColour;\n"                                                               \
  "float FogFactor(float d) {\n"                                                             \
  "  if (uFog.x < 0.5) return 1.0;\n"                                                        \
  "  if (uFog.x < 1.5) return clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);\n" \
  "  if (uFog.x < 2.5) return clamp(exp(-uFog.y * d), 0.0, 1.0);\n"                          \
  "  float e = uFog.y * d;\n"                                                                \
  "  return clamp(exp(-e * e), 0.0, 1.0);\n"                                                 \
  "}\n"

// Gamma 2.2 both ways from square roots for the surface and sky shaders: within a tenth of
// a level (to linear) and one level (to display) of the powers, at a fraction of their cost
// per pixel.
#define GH_GAMMA_FIT                                                            \
  "vec3 ToLinear(vec3 c) {\n"                                                   \
  "  c = clamp(c, 0.0, 1.0);\n"                                                 \
  "  return c * c * (0.43098 + 0.74702 * sqrt(c) - 0.17826 * c);\n"             \
  "}\n"                                                                         \
  "vec3 ToDisplay(vec3 c) {\n"                                                  \
  "  c = clamp(c, 0.0, 1.0);\n"                                                 \
  "  vec3 s = sqrt(c);\n"                                                       \
  "  return clamp(-0.05116 * c + 0.95503 * s + 0.09551 * sqrt(s), 0.0, 1.0);\n" \
  "}\n"

// The surface programs come in variants chosen by #defines that GlSurfacePrograms puts
// before the body: a software rasteriser runs both sides of every branch, so work a view
// does not need is compiled out rather than skipped at run time.
//   UNLIT        base colour only
//   TEXTURED     samples the main texture (otherwise it is white)
//   SHADOWS      samples the sun's shadow map
//   LOCAL_LIGHTS how many point and spot lights (a constant, so the loop unrolls and
//                reads its uniforms directly instead of gathering them per pixel)
//   SIMPLE       cheaper lighting for the lowest levels: reflections of the source's
//                up/side/down light rather than of its cube
//   FOG_MODE     0 off, 1 linear, 2 exponential, 3 exponential squared
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aInstanceColour;
layout(location = 9) in vec4 aInstanceParams;
layout(location = 10) in vec4 aInstanceEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uMainST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
flat out vec4 vParams;  // per instance: no need to interpolate
flat out vec3 vEmission;
out vec4 vShadow;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // The cofactor matrix transforms normals under any scale; its sign follows mirrors.
  vec3 c0 = cross(m[1], m[2]);
  vec3 c1 = cross(m[2], m[0]);
  vec3 c2 = cross(m[0], m[1]);
  float mirror = dot(m[0], c0) < 0.0 ? -1.0 : 1.0;
  vNormal = (c0 * aNormal.x + c1 * aNormal.y + c2 * aNormal.z) * mirror;
  vWorld = world.xyz;
  vUv = aUv * uMainST.xy + uMainST.zw;
  // Colours go linear here, once per vertex rather than once per pixel.
  vec4 colour = aColour * aInstanceColour;
  vColour = vec4(ToLinear(colour.rgb), colour.a);
  vParams = aInstanceParams;
  vEmission = ToLinear(aInstanceEmission.rgb);
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// LOCAL_LIGHTS may not exceed MAX_LIGHTS, which repeats kMaxLights by hand. Specular multiplies by
// PI because diffuse leaves out its 1/PI, so one light colour serves both terms. Roughness stops
// at 0.04, since at zero a2 would vanish and the peak of a highlight would be 0/0. A local light
// fades to exactly nothing at its range: halfway there q is 0.5, window 0.9375, and atten 0.879 /
// 7.25, about 0.12. SunShadow averages four hardware comparisons half a texel off centre, and a
// point outside the map counts as lit. Fog comes after emission, so glowing surfaces fade too.
const char* const kSurfaceFragment = R"(
precision highp float;
precision highp int;
#define MAX_LIGHTS 8
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;     // linear
flat in vec4 vParams;    // metallic, glossiness, receives shadows, unused
flat in vec3 vEmission;  // linear
in vec4 vShadow;
uniform sampler2D uMainTex;
uniform samplerCube uEnv;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uSunDir;      // where sunlight travels
uniform vec3 uSunColour;   // 0 without a sun
uniform vec2 uShadowTexel;
uniform vec4 uLightPos[MAX_LIGHTS];     // xyz, range
uniform vec4 uLightColour[MAX_LIGHTS];  // rgb x intensity, 1 for spots
uniform vec4 uLightDir[MAX_LIGHTS];     // xyz, cos outer
uniform float uLightInner[MAX_LIGHTS];  // cos inner
uniform vec3 uAmbientUp;
uniform vec3 uAmbientHorizon;
uniform vec3 uAmbientDown;
uniform vec3 uReflectUp;       // the reflection source's light from above, the side, below
uniform vec3 uReflectHorizon;
uniform vec3 uReflectDown;
uniform vec3 uReflectTop;      // its gradient's own colours: top, horizon, ground
uniform vec3 uReflectMiddle;
uniform vec3 uReflectBottom;
uniform float uEnvIntensity;
uniform float uEnvMaxLod;
uniform vec4 uFog;            // mode, density, start, end
uniform vec3 uFogColourLinear;
out vec4 fragColour;

const float PI = 3.14159265;

)" GH_GAMMA_FIT R"(

float FogFactor(float d) {
#if FOG_MODE == 1
  return clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
  return clamp(exp(-uFog.y * d), 0.0, 1.0);
#elif FOG_MODE == 3
  float e = uFog.y * d;
  return clamp(exp(-e * e), 0.0, 1.0);
#else
  return 1.0;
#endif
}

vec3 Ambient(vec3 n) {
  return n.y > 0.0 ? mix(uAmbientHorizon, uAmbientUp, n.y) : mix(uAmbientHorizon, uAmbientDown, -n.y);
}

// GGX distribution times the Smith visibility term, for one light.
vec3 Specular(vec3 n, vec3 v, vec3 l, vec3 f0, float a) {
  vec3 h = normalize(v + l);
  float noh = max(dot(n, h), 0.0);
  float nov = max(dot(n, v), 1e-4);
  float nol = max(dot(n, l), 1e-4);
  float a2 = a * a;
  float d = noh * noh * (a2 - 1.0) + 1.0;
  float D = a2 / (PI * d * d);
  float k = a * 0.5;
  float V = 0.25 / ((nov * (1.0 - k) + k) * (nol * (1.0 - k) + k));
  float x = 1.0 - max(dot(v, h), 0.0);
  float x2 = x * x;
  vec3 F = f0 + (1.0 - f0) * (x2 * x2 * x);
  return D * V * F * PI;
}

vec3 EnvBrdf(vec3 f0, float roughness, float nov) {
  const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
  const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
  vec4 r = roughness * c0 + c1;
  float a004 = min(r.x * r.x, exp2(-9.28 * nov)) * r.x + r.y;
  vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
  return f0 * ab.x + ab.y;
}

#ifdef SHADOWS
float SunShadow() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (vParams.z < 0.5 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
  return s * 0.25;
}
#else
float SunShadow() { return 1.0; }
#endif

void main() {
#ifdef TEXTURED
  vec4 tex = texture(uMainTex, vec2(vUv.x, 1.0 - vUv.y));
  vec4 base = vec4(vColour.rgb * ToLinear(tex.rgb), clamp(vColour.a * tex.a, 0.0, 1.0));
#else
  vec4 base = vec4(vColour.rgb, clamp(vColour.a, 0.0, 1.0));
#endif
#if FOG_MODE != 0
  float dist = length(vWorld - uEye);
#endif
  vec3 colour;
#ifdef UNLIT
  colour = base.rgb;
#else
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uEye - vWorld);
  if (!gl_FrontFacing) n = -n;
  float metallic = clamp(vParams.x, 0.0, 1.0);
  float roughness = clamp(1.0 - vParams.y, 0.04, 1.0);
  float a = roughness * roughness;
  vec3 diffuse = base.rgb * (1.0 - metallic);
  vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
  float nov = max(dot(n, v), 1e-4);
  vec3 l = -uSunDir;
  float sunNol = max(dot(n, l), 0.0);
  colour = (diffuse + Specular(n, v, l, f0, a)) * uSunColour * sunNol * SunShadow();
#if LOCAL_LIGHTS > 0
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    vec3 toLight = uLightPos[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float range = uLightPos[i].w;
    float q = d / range;
    float window = clamp(1.0 - q * q * q * q, 0.0, 1.0);
    float atten = window * window / (1.0 + 25.0 * q * q);
    if (uLightColour[i].w > 0.5)
      atten *= smoothstep(uLightDir[i].w, uLightInner[i], dot(-l, uLightDir[i].xyz));
    float nol = max(dot(n, l), 0.0);
    colour += (diffuse + Specular(n, v, l, f0, a)) * uLightColour[i].rgb * nol * atten;
  }
#endif
  colour += diffuse * Ambient(n);
  vec3 r = reflect(-v, n);
#ifdef SIMPLE
  // The reflection source's gradient stands in for its cube: sharp on smooth surfaces,
  // its blurred light on rough ones.
  vec3 sharp = r.y >= 0.0 ? mix(uReflectMiddle, uReflectTop, sqrt(max(r.y, 0.0)))
                          : mix(uReflectMiddle, uReflectBottom, min(-r.y * 3.0, 1.0));
  vec3 soft = r.y > 0.0 ? mix(uReflectHorizon, uReflectUp, r.y)
                        : mix(uReflectHorizon, uReflectDown, -r.y);
  vec3 env = mix(sharp, soft, roughness);
#else
  vec3 env = textureLod(uEnv, r, roughness * uEnvMaxLod).rgb;
#endif
  colour += env * EnvBrdf(f0, roughness, nov) * uEnvIntensity;
  colour += vEmission;
#endif
#if FOG_MODE != 0
  colour = mix(uFogColourLinear, colour, FogFactor(dist));
#endif
  fragColour = vec4(ToDisplay(colour), base.a);
}
)";

// Reads the model matrix from locations 4 to 7, the same ones kSurfaceVertex uses, so one instance
// layout can feed both; moving an attribute means moving it in both shaders. The four attributes
// are the matrix's columns, the last being the translation: with no rotation or scale and aModel3
// = (5, 0, 0, 1), the vertex (1, 2, 3) lands at (6, 2, 3). The vertex goes to world space first
// and through uViewProj second, as on the surface side. GlShadowPass fills uViewProj with the
// sun's matrix rather than a camera's, so the depth that results is measured along the sunlight.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The colour written here carries no information: the depth comes from gl_Position by way of the
// rasteriser, and that is what the shadow pass clears and tests. Nothing is discarded and no
// texture is read, so a caster blocks the sun with its whole geometry, even where its texture or
// colour is transparent. Leaving out discard and gl_FragDepth also lets the GPU reject hidden
// fragments before running the shader. The precision line has to stay, because GLSL ES gives
// fragment shaders no default precision for floats and the output would not compile without it.
const char* const kDepthFragment = R"(
precision highp float;
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// A full-screen triangle at the far plane. PANORAMA picks the picture sky over the
// gradient one (two programs, so neither pays for the other's work).
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;  // the far plane point, homogeneous: interpolates exactly across the screen
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The divide by vFar.w happens per pixel because only the homogeneous point interpolates linearly.
// The gradient climbs by square root, so d.y = 0.25 is already halfway to uTop, while below the
// horizon uGround is reached in full at d.y = -1/3. The SIMPLE reflections in kSurfaceFragment use
// the same curve and must change with it, or reflections stop matching the sky. The uSunSize test
// also guards smoothstep, whose result is undefined when both cosines are equal, as at size 0. The
// last smoothstep fades the sun across the horizon, and exposure applies before ToDisplay clamps.
const char* const kSkyFragment = R"(
precision highp float;
precision highp int;
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uTop;        // linear
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTowardsSun;
uniform vec3 uSunColour;
uniform float uSunSize;
uniform vec2 uSunCos;     // cos(size), cos(0.7 size)
uniform float uExposure;
uniform sampler2D uPanoramaTex;
out vec4 fragColour;
const float PI = 3.14159265;
)" GH_GAMMA_FIT R"(
void main() {
  vec3 d = normalize(vFar.xyz / vFar.w - uEye);
  vec3 c;
#ifdef PANORAMA
  float u = atan(d.z, d.x) / (2.0 * PI) + 0.5;
  float v = asin(clamp(d.y, -1.0, 1.0)) / PI + 0.5;
  c = ToLinear(texture(uPanoramaTex, vec2(u, 1.0 - v)).rgb);
#else
  c = d.y >= 0.0 ? mix(uHorizon, uTop, sqrt(max(d.y, 0.0)))
                 : mix(uHorizon, uGround, min(-d.y * 3.0, 1.0));
#endif
  if (uSunSize > 0.0) {
    float ca = dot(d, uTowardsSun);
    float disc = smoothstep(uSunCos.x, uSunCos.y, ca);
    float g = max(ca, 0.0);
    g *= g; g *= g; g *= g; g *= g; g *= g; g *= g;  // to the 64th
    c += uSunColour * (disc * 4.0 + g * 0.25) * smoothstep(-0.02, 0.02, d.y);
  }
  fragColour = vec4(ToDisplay(c * uExposure), 1.0);
}
)";

// Particles take their fog per vertex: a billboard is small against the fog's distances.
// PUFF draws the untextured soft puff.
const char* const kParticleVertex = GH_COMMON R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColour;
out float vFog;
void main() {
  vUv = aUv;
  vColour = aColour;
  vFog = FogFactor(length(aPosition - uEye));
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColour;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColour;
uniform int uAdditive;
out vec4 fragColour;
void main() {
#ifdef PUFF
  // The soft round puff of particles without a texture, worked out rather than sampled.
  float a = clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
  vec4 c = clamp(vColour, 0.0, 1.0) * vec4(1.0, 1.0, 1.0, a * a * (3.0 - 2.0 * a));
#else
  vec4 c = clamp(vColour, 0.0, 1.0) * texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
#endif
  vec3 rgb = uAdditive == 1 ? c.rgb * vFog : mix(uFogColour, c.rgb, vFog);
  fragColour = vec4(rgb, c.a);
}
)";

// UI quads. GLYPHS picks the distance-field text program over the tinted image one: runs
// of each kind draw with their own, so no pixel samples both textures.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aClip;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColour;
out vec4 vClip;
void main() {
  vUv = aUv;
  vColour = aColour;
  vClip = aClip;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vClip holds the lowest x and y, then the highest, in frame pixels counted from the bottom left
// as gl_FragCoord is. Pixels are tested at their centres: at scale 1 a clip from 10 to 20 keeps
// columns 10 to 19. The corners of a quad must carry equal clips, since the value is interpolated.
// For glyphs, w follows how fast the distance changes per pixel: a change of 0.1 gives w = 0.075,
// so alpha rises from 0 at 0.425 to 1 at 0.575. The 1e-3 floor keeps the two smoothstep edges
// apart where the distance is flat.
const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColour;
in vec4 vClip;
uniform sampler2D uImage;
uniform sampler2D uGlyphs;
uniform vec2 uPixelScale;  // frame pixels per gl_FragCoord pixel
out vec4 fragColour;
void main() {
  vec2 p = gl_FragCoord.xy * uPixelScale;
  if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
  vec2 uv = vec2(vUv.x, 1.0 - vUv.y);
  vec4 c = clamp(vColour, 0.0, 1.0);
#ifdef GLYPHS
  // Distance-field glyphs: 0.5 is the edge; smooth over about one screen pixel.
  float d = texture(uGlyphs, uv).a;
  float w = max(fwidth(d) * 0.75, 1e-3);
  c.a *= smoothstep(0.5 - w, 0.5 + w, d);
#else
  c *= texture(uImage, uv);
#endif
  if (c.a <= 0.0) discard;
  fragColour = c;
}
)";

}  // namespace gh::GlShaders
