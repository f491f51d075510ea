#version 300 es
// One sun, an ambient running from the sky's colour above to a warm bounce
// below, the object's own glow, and fog into the horizon colour.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;        // the way the light travels
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;      // start and end distance; end <= start: no fog

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

void main() {
    vec3 n = normalize(v_normal);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = v_color.rgb * (u_sunColor * sun + ambient) + v_emission;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), v_color.a);
}
