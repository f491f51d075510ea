#version 300 es
// The paint stamp drawn as a pass where compute is missing: one triangle over the map.
in vec2 a_corner;

void main() {
    gl_Position = vec4(a_corner, 0.0, 1.0);
}
