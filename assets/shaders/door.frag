#version 300 es
// A see-through panel that reads from afar: the colour deepening from a pale top
// to a rich foot, a bright rim a little inside its edge and a soft diagonal sheen.
// It is shaded by place on the panel (its first UV set runs 0..1 across and up),
// and lit only gently so that it never turns grey in its own shadow.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

void main() {
    vec3 n = normalize(v_normal);
    vec3 base = v_color.rgb;
    vec3 top = mix(base, vec3(1.0), 0.4);
    vec3 colour = mix(base * 0.85, top, smoothstep(0.0, 1.0, v_uv.y));
    // The rim: distance to the nearest edge, in panel shares.
    float edge = min(min(v_uv.x, 1.0 - v_uv.x), min(v_uv.y, 1.0 - v_uv.y));
    float rim = smoothstep(0.045, 0.03, edge) * smoothstep(0.0, 0.012, edge);
    float sheen = smoothstep(0.06, 0.0, abs(v_uv.x + v_uv.y * 0.6 - 0.62)) * 0.35;
    float light = 0.75 + 0.25 * max(dot(n, -u_sunDir), 0.0);
    vec3 lit = colour * light * (0.55 + 0.45 * u_sunColor) + u_skyAmbient * 0.1 + v_emission;
    lit = mix(lit, vec3(1.0), max(rim, sheen));
    float alpha = clamp(v_color.a + rim * 0.6 + sheen * 0.3, 0.0, 1.0);
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), alpha);
}
