#version 300 es
// Glyph quads already placed in the world on the CPU: one vertex buffer for every
// text of the frame.
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;    // the glyphs' fill
in vec4 a_outline;  // the ring around them; alpha 0 for none

uniform mat4 u_viewProj;

out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_outline;

void main() {
    v_world = a_position;
    v_uv = a_uv;
    v_color = a_color;
    v_outline = a_outline;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
