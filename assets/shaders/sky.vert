#version 300 es
// One triangle over the whole screen, at the far plane.
in vec2 a_corner;
out vec2 v_ndc;

void main() {
    v_ndc = a_corner;
    gl_Position = vec4(a_corner, 1.0, 1.0);
}
