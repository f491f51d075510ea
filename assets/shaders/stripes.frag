#version 300 es
// Warning stripes: bands of the instance's colour and near-black, slanting across
// the world, lit as the plain surfaces are. For what must read as danger at once
// (a hazard's base, a crusher's head).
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

void main() {
    vec3 n = normalize(v_normal);
    float band = fract((v_world.x + v_world.y) * 1.6);
    float dark = smoothstep(0.47, 0.53, band) * (1.0 - smoothstep(0.97, 1.0, band));
    vec3 colour = mix(v_color.rgb, vec3(0.08, 0.08, 0.1), dark);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = colour * (u_sunColor * sun + ambient) + v_emission * (1.0 - dark);
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), v_color.a);
}
