#version 300 es
// Water (or mud) in a basin: rings of ripples that run outwards over time bend
// the surface normal, so the sun glints and the sky's colour shift across it.
// The ripples' strength is the emission's length (0 keeps mud heavy and dull);
// the colour and opacity are the instance's.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_skyTop;
uniform float u_seconds;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

// Slopes of rings spreading from a centre, fading with distance.
vec2 Ripple(vec2 p, vec2 centre, float speed) {
    vec2 d = p - centre;
    float r = length(d) + 1e-4;
    float phase = r * 7.0 - u_seconds * speed;
    return d / r * cos(phase) * exp(-r * 0.35);
}

void main() {
    float strength = length(v_emission);
    vec2 p = v_world.xz;
    vec2 slope = Ripple(p, vec2(0.7, 0.4) + floor(p / 6.0) * 6.0, 3.0) +
                 0.6 * Ripple(p, vec2(3.6, 4.1) + floor(p / 6.0) * 6.0, 2.3) +
                 0.25 * vec2(sin(p.x * 3.1 + u_seconds * 1.7), cos(p.y * 2.7 - u_seconds * 1.3));
    vec3 n = normalize(normalize(v_normal) + vec3(slope.x, 0.0, slope.y) * 0.35 * strength);
    vec3 toEye = normalize(u_cameraPos - v_world);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 half_ = normalize(toEye - u_sunDir);
    float glint = pow(max(dot(n, half_), 0.0), 60.0) * strength;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 lit = v_color.rgb * (u_sunColor * (0.35 + 0.65 * sun) + mix(u_groundAmbient, u_skyAmbient, 0.7));
    lit = mix(lit, u_skyTop, fresnel * 0.5 * min(strength, 1.0)) + u_sunColor * glint;
    float alpha = clamp(v_color.a + glint + fresnel * 0.3, 0.0, 1.0);
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), alpha);
}
