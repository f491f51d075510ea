#version 300 es
// The road: a light surface in the material's colour with soft bands across it
// every few units and a dashed centre line, so that speed shows as they pass;
// pale kerbs in blocks; a white start line edged in ink; a chequered finish
// band. The mesh names each face in its first UV set (engine/spline/RoadBuilder.h):
// u is twice the part plus the share across the face, v the distance along the
// track (on the finish band, from the band's near edge).
// Lit and fogged as lit.frag lights everything else.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

const float c_surface = 0.0;
const float c_kerb = 1.0;
const float c_startLine = 2.0;
const float c_finish = 3.0;
const float c_underside = 4.0;

const float c_bandEvery = 4.0;   // world units from one band across the road to the next
const float c_dashEvery = 3.0;   // the centre line's dash and gap
const float c_kerbBlock = 1.5;   // a kerb's blocks, along
const float c_cells = 8.0;       // chequer squares across the finish band
const float c_cellLength = 0.6;  // a chequer square, along

const vec3 c_white = vec3(0.98, 0.98, 0.99);
const vec3 c_kerbTint = vec3(1.0, 0.76, 0.8);
const vec3 c_ink = vec3(0.22, 0.24, 0.34);
const vec3 c_slab = vec3(0.74, 0.72, 0.88);

// 1 inside [from, to] of a repeating coordinate, 0 outside, with edges softened
// over one pixel so that far stripes fade to grey instead of flickering.
float Band(float x, float from, float to) {
    float w = max(fwidth(x), 1e-4);
    float f = fract(x);
    return clamp((f - from) / w + 0.5, 0.0, 1.0) * clamp((to - f) / w + 0.5, 0.0, 1.0);
}

vec3 SurfaceColor(float across, float along) {
    vec3 base = v_color.rgb;
    vec3 color = mix(base, base * 0.95, Band(along / c_bandEvery, 0.0, 0.45));
    // A thin tint by each kerb, the road's edge as the eye reads it.
    float edge = 1.0 - smoothstep(0.012, 0.03, min(across, 1.0 - across));
    color = mix(color, base * 0.86, edge);
    float line = Band(across, 0.494, 0.506) * Band(along / c_dashEvery, 0.0, 0.5);
    return mix(color, c_white, line * 0.85);
}

vec3 FinishColor(float across, float along) {
    float cell = mod(floor(across * c_cells) + floor(along / c_cellLength), 2.0);
    return mix(c_white, c_ink, cell);
}

void main() {
    float part = floor(v_uv.x * 0.5 + 0.001);
    float across = clamp(v_uv.x - 2.0 * part, 0.0, 1.0);
    float along = v_uv.y;
    vec3 color;
    if (part < c_surface + 0.5) color = SurfaceColor(across, along);
    else if (part < c_kerb + 0.5) color = mix(c_white, c_kerbTint, Band(along / (2.0 * c_kerbBlock), 0.0, 0.5));
    else if (part < c_startLine + 0.5) color = c_white;
    else if (part < c_finish + 0.5) color = FinishColor(across, along);
    else if (part < c_underside + 0.5) color = c_slab * (0.9 + 0.1 * across);
    else color = c_ink;

    vec3 n = normalize(v_normal);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = color * (u_sunColor * sun + ambient) + v_emission;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), 1.0);
}
