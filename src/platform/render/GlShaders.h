#pragma once

// GLSL 3.30 sources of the renderer's programs.
namespace sd::glsl {

// Lighting is worked out per vertex: the level's low-poly faces are flat, so a directional
// light gives the same colour there as per pixel, and a software rasteriser shades far fewer
// values. What varies inside a face (texture, shadow, fog) stays per pixel.
inline constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
uniform vec3 uLightDir;     // where the light travels, unit length
uniform vec3 uLightColor;
uniform vec3 uEye;
uniform vec3 uViewForward;  // the camera's forward axis, unit length
uniform vec2 uFog;          // start, 1 / (end - start), metres
out vec2 vUv;
out vec3 vDirect;  // the sun's light on this vertex, before shadowing
// Where the shadow map is read (0 to 1 across it) and the depth to test there, less the bias
// that keeps faces from shadowing themselves: grazing light needs more.
out vec3 vLight;
// Fog is linear in the distance along the view axis, which is linear across a face: the
// vertices work it out (clamped, so exact but for a face that crosses where it starts or ends).
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float facing = max(dot(n, -uLightDir), 0.0);
    vDirect = uLightColor * facing;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vLight = (uLightViewProj * world).xyz * 0.5 + 0.5;
    vLight.z -= 0.0008 + 0.005 * (1.0 - facing);
    vFog = clamp((dot(world.xyz - uEye, uViewForward) - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSceneFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vDirect;
in vec3 vLight;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2D uShadowMap;  // still and moving casters in one map
uniform int uShadows;          // 1: the shadow map is read
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 oColor;

void main() {
    vec4 base = uColor * texture(uMainTex, vUv);
    vec3 direct = vDirect;
    if (uShadows != 0 && all(greaterThan(vLight, vec3(0.0))) && all(lessThan(vLight, vec3(1.0)))) {
        if (vLight.z > texture(uShadowMap, vLight.xy).r) direct *= 0.35;
    }
    vec3 lit = base.rgb * (uAmbient + direct);
    oColor = vec4(mix(lit, uFogColor, vFog), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A triangle over the whole screen; each pixel's view ray picks the gradient colour. The ray
// to the far plane is linear across the screen, so the vertices work it out.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
    float t = clamp(vDir.y * inversesqrt(dot(vDir, vDir)), 0.0, 1.0);
    oColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace sd::glsl
