#version 300 es
// Dark in the middle, fading to nothing at the rim.
precision mediump float;

uniform float u_darkness;

in vec2 v_local;
in float v_opacity;
out vec4 o_color;

void main() {
    float r = length(v_local);
    float soft = 1.0 - smoothstep(0.0, 1.0, r);
    o_color = vec4(0.0, 0.0, 0.0, u_darkness * v_opacity * soft);
}
