#version 300 es
// A soft halo in the gem's colour, whitened toward its middle, and four glints
// that each flash once at a spot of the rim, then come back somewhere else.
precision highp float;

uniform float u_time;

in vec2 v_local;
in vec4 v_color;
in float v_seed;

out vec4 o_color;

float Hash(float n) { return fract(sin(n * 12.9898 + 4.1414) * 43758.5453); }

// A four-pointed star at q = 0: two thin crossed rays and a round core.
float Star(vec2 q) {
    float rays = 0.012 / (abs(q.x * q.y) + 0.012) * max(1.0 - length(q), 0.0);
    return rays + exp(-dot(q, q) * 40.0);
}

void main() {
    float d = length(v_local);
    // Deep in the gem's colour at the rim, paler toward the middle the stone hides.
    float halo = pow(max(1.0 - d, 0.0), 3.5);
    vec3 tint = mix(v_color.rgb, vec3(1.0), 0.1 + 0.3 * halo);
    vec3 color = tint * halo * 0.55;
    for (int k = 0; k < 4; ++k) {
        float cycle = u_time * 0.8 + float(k) * 0.25 + v_seed;
        float n = floor(cycle);
        float flash = sin(3.14159 * fract(cycle));
        float angle = Hash(n * 7.13 + float(k) * 1.7 + v_seed) * 6.2832;
        float radius = 0.36 + 0.12 * Hash(n * 3.1 + float(k) + v_seed);
        vec2 q = (v_local - vec2(cos(angle), sin(angle)) * radius) * 6.0;
        color += vec3(1.0) * Star(q) * flash * flash * flash;
    }
    // Strength squared: the gem's resting glow is a faint rim, a polished one a halo.
    o_color = vec4(color * v_color.a * v_color.a, 1.0);
}
