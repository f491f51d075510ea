#version 300 es
// The gem: flat facets with crisp edges, the sky mirrored in them, a strong
// fresnel rim, a sun glint that moves as the stone turns, and light bent through
// the body a little differently per colour, so its edges catch a hint of fire.
// Once its cut is finished, small polished facets from its normal map; while a
// cut is under way, the lines where the cut planes meet it.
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

uniform mat4 u_toLocal;       // world to the gem's own space
uniform vec4 u_localCenter;   // the middle of its mesh, own space; w: the radius around it
uniform float u_glow;         // its emission, 0..1
uniform float u_polish;       // 1 with a normal map bound, else 0
uniform float u_time;
uniform vec4 u_lineColor;
uniform vec2 u_lineWidths;    // world thickness of the designed lines, of the live ones; 0: off
uniform float u_planeCount;
uniform vec4 u_designed[10];  // unit normal, distance from the origin
uniform vec4 u_live[10];
uniform sampler2D u_normalMap;

in vec3 v_world;
in vec3 v_view;
in vec3 v_local;
in vec3 v_localView;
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

// A steady number in 0..1 for each facet, from its normal: smooth in the normal,
// so the slight wobble of a normal taken from screen slopes far from the origin
// never flips a facet's shade, yet quick enough that facets ten degrees apart
// differ.
float FacetShade(vec3 n) {
    return 0.5 + 0.25 * (sin(dot(n, vec3(23.1, 17.7, 29.3))) + sin(dot(n, vec3(-19.4, 27.9, 13.1))));
}

// Where a direction falls in the octahedral normal map (as CutNormalMap::Encode).
vec2 Octahedral(vec3 d) {
    d /= abs(d.x) + abs(d.y) + abs(d.z);
    vec2 p = d.xz;
    if (d.y < 0.0) p = (1.0 - abs(p.yx)) * vec2(p.x >= 0.0 ? 1.0 : -1.0, p.y >= 0.0 ? 1.0 : -1.0);
    return p * 0.5 + 0.5;
}

// What the eye sees through a facet: the pavilion's facets below, eight around
// and three rings out from the middle, as a star seen through the table; the ray
// bent into the stone shifts the star as the stone turns. Some facets mirror the
// light back, some are dark. Returns a brightness for the body's colour; y: how
// much of it is white fire.
vec2 InnerFacets() {
    vec3 n = normalize(cross(dFdx(v_localView), dFdy(v_localView)));
    if (dot(n, v_localView) > 0.0) n = -n;
    vec3 local = (v_local - u_localCenter.xyz) / u_localCenter.w;
    vec3 inward = normalize(refract(normalize(v_localView), n, 1.0 / 2.42));
    vec2 p = local.xz + inward.xz * 0.45;
    float ring = floor(min(length(p) * 3.2, 2.999));
    float sector = floor(atan(p.y, p.x) / 6.2832 * 8.0 + 0.5 * mod(ring, 2.0));
    float h = fract(sin(sector * 12.9898 + ring * 78.233) * 43758.5453);
    return vec2(mix(0.2, 1.45, h), pow(h, 6.0));
}

// How much of this pixel a cut line covers: where the plane meets the stone,
// `width` thick in the world but never thinner than about two pixels, with
// a soft edge one pixel wide. A facet lying in the plane is a cut face, not a line.
float LineCover(vec4 plane, float width, vec3 n) {
    // Measured from the camera, whose own distance to the plane is one number for
    // the whole draw, so the slope on screen stays smooth far down the track.
    float along = dot(plane.xyz, v_view);
    float d = abs(along + (dot(plane.xyz, u_cameraPos) - plane.w));
    float pixel = max(fwidth(along), 1e-6);
    float half_ = max(width * 0.5, pixel);
    float across = smoothstep(0.03, 0.12, 1.0 - abs(dot(n, plane.xyz)));
    return (1.0 - smoothstep(half_ - pixel * 0.5, half_ + pixel * 0.5, d)) * across;
}

void main() {
    // The facet's own normal from the surface's slope on screen: flat per facet
    // whatever normals the mesh carries, cut faces included.
    vec3 facet = normalize(cross(dFdx(v_view), dFdy(v_view)));
    vec3 toEye = normalize(u_cameraPos - v_world);
    if (dot(facet, toEye) < 0.0) facet = -facet;
    vec3 n = facet;
    float shade = 0.35 + 0.95 * FacetShade(n);

    // The finished cut: each facet splits into the small polished facets of the
    // map, each leaning its own way and with its own shade.
    float sparkle = 0.0;
    if (u_polish > 0.5) {
        vec4 texel = texture(u_normalMap, Octahedral(normalize(v_local - u_localCenter.xyz)));
        vec3 small = normalize(transpose(mat3(u_toLocal)) * (texel.rgb * 2.0 - 1.0));
        n = normalize(facet * 0.5 + small * 0.5);
        if (dot(n, toEye) < 0.05) n = normalize(n + toEye * (0.05 - dot(n, toEye)));
        shade = 0.55 + 0.95 * mix(FacetShade(facet), texel.a, 0.75);
        sparkle = texel.a;
    }
    float facing = clamp(dot(n, toEye), 0.0, 1.0);

    // A pale stone is mostly what it mirrors and shows inside, so its own colour
    // is kept low: white would burn out and lose its facets.
    float pale = 1.0 - (max(v_color.r, max(v_color.g, v_color.b)) - min(v_color.r, min(v_color.g, v_color.b)));
    vec3 body = v_color.rgb * (1.0 - 0.4 * pale * pale);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    // Facets alternate between deep and bright, as a cut stone does.
    vec3 lit = body * (u_sunColor * sun * 0.6 + ambient * 0.9) * shade;

    // Light through the stone: the view ray bent by a slightly different index
    // for red, green and blue reads the sky at slightly different heights.
    vec3 eyeRay = -toEye;
    vec3 inner = vec3(Sky(refract(eyeRay, n, 1.0 / 2.30)).r,
                      Sky(refract(eyeRay, n, 1.0 / 2.42)).g,
                      Sky(refract(eyeRay, n, 1.0 / 2.56)).b);
    vec3 color = lit * mix(vec3(1.0), inner * 1.3, 0.3);
    // Facets turned to the eye show the inside of the stone, grazing ones the world.
    vec2 inside = InnerFacets();
    vec3 seen = (body * inside.x + vec3(inside.y) * 0.5) * (u_sunColor * 0.5 + u_skyAmbient * 1.1);
    color = mix(color, seen * mix(vec3(1.0), inner * 1.3, 0.3), 0.55 * facing);

    // Fresnel: grazing facets mirror the sky, and the rim lights up.
    float fresnel = 0.06 + 0.94 * pow(1.0 - facing, 4.0);
    vec3 mirrored = Sky(reflect(eyeRay, n));
    color = mix(color, mirrored, fresnel * 0.6);
    color += body * 0.45 * pow(1.0 - facing, 2.0);
    // Fire at the edges: a faint spectrum that turns with the facet's angle.
    vec3 spectrum = 0.5 + 0.5 * cos(6.2832 * (facing * 1.7 + vec3(0.0, 0.33, 0.67)));
    // A pale stone shows more of it, as a diamond does.
    color += spectrum * (0.1 + 0.25 * pale) * pow(1.0 - facing, 1.2);

    // The sun's glint: a small bright core in a soft sheen, so that facets
    // flash in turn as the stone turns.
    float toward = max(dot(reflect(u_sunDir, n), toEye), 0.0);
    color += u_sunColor * (pow(toward, 48.0) * 1.6 + pow(toward, 6.0) * 0.3);
    // A polished stone: brighter for its many small mirrors, its facets' edges lit.
    // One small facet in eight or so mirrors the light full on, and twinkles.
    color = mix(color, color * 1.1 + mirrored * 0.1, u_polish);
    float twinkle = 0.6 + 0.4 * sin(u_time * 3.0 + sparkle * 40.0);
    color += vec3(0.45) * smoothstep(0.84, 0.96, sparkle) * twinkle * u_polish;

    // The glow: the body lit from within, and now and then a facet flashing white,
    // more often the more it glows and once it is polished.
    color += v_emission * (0.2 + 0.5 * pow(1.0 - facing, 2.0));
    float flash = pow(max(sin(u_time * 2.3 + FacetShade(facet) * 6.2832 + sparkle * 61.0), 0.0), 40.0);
    color += vec3(flash) * (0.25 * u_glow + 0.5 * u_polish * (0.3 + u_glow));

    // The cut lines: the designed ones solid in the line colour with a faint
    // glow beside them; the live ones, which follow the laser, with a hot white
    // core that shimmers.
    int planes = int(u_planeCount + 0.5);
    for (int i = 0; i < 10; ++i) {
        if (i >= planes) break;
        if (u_lineWidths.x > 0.0) {
            float halo = LineCover(u_designed[i], u_lineWidths.x * 3.0, facet) * 0.35;
            float line = LineCover(u_designed[i], u_lineWidths.x, facet);
            color = mix(color, u_lineColor.rgb, max(line, halo));
        }
        if (u_lineWidths.y > 0.0) {
            float line = LineCover(u_live[i], u_lineWidths.y, facet);
            float core = LineCover(u_live[i], u_lineWidths.y * 0.35, facet);
            vec3 hot = mix(u_lineColor.rgb * 1.25, vec3(1.0), core * (0.55 + 0.25 * sin(u_time * 14.0)));
            color = mix(color, hot, line);
        }
    }

    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(color, u_fogColor, fog), 1.0);
}
