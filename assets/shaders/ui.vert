#version 300 es
// The UI's triangles come already in clip space; each carries its texture
// coordinate, its colour and which texture it reads.
in vec4 a_positionUv;
in vec4 a_color;
in vec4 a_style;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_style;

void main() {
    v_uv = a_positionUv.zw;
    v_color = a_color;
    v_style = a_style;
    gl_Position = vec4(a_positionUv.xy, 0.0, 1.0);
}
