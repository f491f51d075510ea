#version 300 es
// The particle pictures, drawn from the quad's corner coordinates (-1..1) alone,
// so that no texture is needed: a soft dot, a four-pointed sparkle, a bubble's
// ring with its highlight and a lumpy smoke puff. The output is
// premultiplied: a glowing particle keeps its light but covers less behind it.
precision mediump float;

uniform vec3 u_fogColor;

in vec2 v_uv;
in vec4 v_color;
flat in int v_sprite;
in float v_fog;
in float v_glow;
out vec4 o_color;

const int c_sparkle = 1;
const int c_bubble = 2;
const int c_smoke = 3;

// Coverage and how far the colour goes to white, for each picture.
vec2 SoftDot(float r) {
    // Flat in the middle for mist and droplets; a hot white core only where it adds light (fire).
    float a = 1.0 - smoothstep(0.25, 1.0, r);
    return vec2(a * a, v_glow * 0.8 * exp(-r * r * 16.0));
}

vec2 Sparkle(vec2 p, float r) {
    vec2 q = abs(p);
    float rays = max(exp(-q.x * 22.0) * (1.0 - q.y), exp(-q.y * 22.0) * (1.0 - q.x));
    vec2 d = abs(vec2(p.x + p.y, p.x - p.y)) * 0.7071;
    float diagonals = 0.45 * max(exp(-d.x * 26.0) * max(0.0, 1.0 - 1.6 * d.y), exp(-d.y * 26.0) * max(0.0, 1.0 - 1.6 * d.x));
    float core = exp(-r * r * 14.0);
    float a = clamp(rays + diagonals + core + 0.25 * exp(-r * r * 3.0), 0.0, 1.0);
    return vec2(a, clamp(core * 0.9 + rays * 0.15, 0.0, 1.0));
}

vec2 Bubble(vec2 p, float r) {
    float ring = exp(-pow((r - 0.78) * 8.0, 2.0));
    float fill = 0.18 * (1.0 - smoothstep(0.7, 0.86, r));
    vec2 h = p - vec2(-0.32, 0.34);
    float highlight = exp(-dot(h, h) * 40.0);
    float a = clamp(ring * 0.9 + fill + highlight, 0.0, 1.0);
    return vec2(a, clamp(highlight + ring * 0.35, 0.0, 1.0));
}

vec2 Smoke(vec2 p, float r) {
    // Three overlapping blobs make the edge lumpy, as a puff of dust is.
    float a = 0.0;
    a = max(a, exp(-dot(p - vec2(-0.25, -0.1), p - vec2(-0.25, -0.1)) * 5.0));
    a = max(a, exp(-dot(p - vec2(0.28, -0.05), p - vec2(0.28, -0.05)) * 6.0));
    a = max(a, exp(-dot(p - vec2(0.0, 0.28), p - vec2(0.0, 0.28)) * 5.5));
    a *= 1.0 - smoothstep(0.8, 1.0, r);
    return vec2(a * 0.9, 0.15 * exp(-dot(p - vec2(-0.1, 0.3), p - vec2(-0.1, 0.3)) * 6.0));
}

void main() {
    float r = length(v_uv);
    if (r > 1.0) discard;
    vec2 look = v_sprite == c_sparkle ? Sparkle(v_uv, r)
                : v_sprite == c_bubble  ? Bubble(v_uv, r)
                : v_sprite == c_smoke   ? Smoke(v_uv, r)
                                        : SoftDot(r);
    float alpha = look.x * v_color.a;
    // Hot centres go to a warm white, not a cold one.
    vec3 color = mix(v_color.rgb, vec3(1.0, 0.96, 0.82), look.y);
    o_color = vec4(mix(color, u_fogColor, v_fog) * alpha, alpha * (1.0 - v_glow));
}
