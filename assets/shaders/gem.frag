#version 300 es
// The gem: flat facets with crisp edges, the sky mirrored in them, a strong
// fresnel rim, a sun glint that moves as the stone turns, and light bent through
// the body a little differently per colour, so its edges catch a hint of fire.
precision highp float;

uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;        // the way the light travels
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

// The sky's gradient as the sky pass draws it, without its clouds.
vec3 Sky(vec3 dir) {
    if (dir.y >= 0.0) return mix(u_horizon, u_skyTop, pow(dir.y, 0.55));
    return mix(u_horizon, u_ground, smoothstep(0.0, 0.3, -dir.y));
}

// A steady number in 0..1 for each facet, from its normal.
float FacetShade(vec3 n) {
    vec3 q = floor(n * 6.0 + 0.5);
    return fract(sin(dot(q, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

void main() {
    // The facet's own normal from the surface's slope on screen: flat per facet
    // whatever normals the mesh carries, cut faces included.
    vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
    vec3 toEye = normalize(u_cameraPos - v_world);
    if (dot(n, toEye) < 0.0) n = -n;
    float facing = clamp(dot(n, toEye), 0.0, 1.0);

    vec3 body = v_color.rgb;
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    // Facets alternate between deep and bright, as a cut stone does.
    float shade = 0.5 + 0.75 * FacetShade(n);
    vec3 lit = body * (u_sunColor * sun * 0.6 + ambient * 0.9) * shade;

    // Light through the stone: the view ray bent by a slightly different index
    // for red, green and blue reads the sky at slightly different heights.
    vec3 eyeRay = -toEye;
    vec3 inner = vec3(Sky(refract(eyeRay, n, 1.0 / 2.30)).r,
                      Sky(refract(eyeRay, n, 1.0 / 2.42)).g,
                      Sky(refract(eyeRay, n, 1.0 / 2.56)).b);
    vec3 color = lit * mix(vec3(1.0), inner * 1.3, 0.3);

    // Fresnel: grazing facets mirror the sky, and the rim lights up.
    float fresnel = 0.06 + 0.94 * pow(1.0 - facing, 4.0);
    vec3 mirrored = Sky(reflect(eyeRay, n));
    color = mix(color, mirrored, fresnel * 0.6);
    color += body * 0.45 * pow(1.0 - facing, 2.0);
    // Fire at the edges: a faint spectrum that turns with the facet's angle.
    vec3 spectrum = 0.5 + 0.5 * cos(6.2832 * (facing * 1.7 + vec3(0.0, 0.33, 0.67)));
    color += spectrum * 0.12 * pow(1.0 - facing, 1.5);

    // The sun's glint: a small bright core in a soft sheen, so that facets
    // flash in turn as the stone turns.
    float toward = max(dot(reflect(u_sunDir, n), toEye), 0.0);
    color += u_sunColor * (pow(toward, 48.0) * 1.6 + pow(toward, 6.0) * 0.3);

    color += v_emission;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(color, u_fogColor, fog), 1.0);
}
