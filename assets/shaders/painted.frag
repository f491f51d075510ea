#version 300 es
// A surface with a paint map: lit as lit.frag lights, its colour the paint over the
// base colour. The map holds the paint's colour already weighted by its coverage
// (the stamps composite "over" from a clear map), its alpha the coverage. The
// vertices carry the mesh's second UV set, which addresses the map.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;        // the way the light travels
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;      // start and end distance; end <= start: no fog
uniform sampler2D u_colorMap;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

out vec4 o_color;

void main() {
    vec4 paint = texture(u_colorMap, v_uv);
    vec3 base = paint.rgb + v_color.rgb * (1.0 - clamp(paint.a, 0.0, 1.0));
    vec3 n = normalize(v_normal);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = base * (u_sunColor * sun + ambient) + v_emission;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(lit, u_fogColor, fog), 1.0);
}
