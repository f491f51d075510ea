#version 300 es
// Polished metal (a polisher's chrome, a press's rod): the sky mirrored in the
// surface, tinted by the metal's colour, a crisp sun highlight and a bright rim,
// so that even a face in shade reads as shiny rather than grey.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_skyTop;
uniform vec3 u_horizon;
uniform vec3 u_ground;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

vec3 Sky(vec3 dir) {
    if (dir.y >= 0.0) return mix(u_horizon, u_skyTop, pow(dir.y, 0.55));
    return mix(u_horizon, u_ground, smoothstep(0.0, 0.3, -dir.y));
}

void main() {
    vec3 n = normalize(v_normal);
    vec3 toEye = normalize(u_cameraPos - v_world);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    vec3 mirrored = Sky(reflect(-toEye, n));
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 diffuse = v_color.rgb * (u_sunColor * sun + ambient);
    vec3 colour = mix(diffuse, mirrored * v_color.rgb * 1.15, 0.55);
    float toward = max(dot(reflect(u_sunDir, n), toEye), 0.0);
    colour += u_sunColor * (pow(toward, 40.0) * 1.2 + pow(toward, 4.0) * 0.15);
    colour += vec3(0.35) * pow(1.0 - facing, 3.0) + v_emission;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(colour, u_fogColor, fog), v_color.a);
}
