#version 300 es
// A flat quad on the ground under each object that asks for a blob shadow.
in vec2 a_corner;
in vec4 i_shadow;   // centre on the ground, radius
in vec4 i_fade;     // opacity

uniform mat4 u_viewProj;

out vec2 v_local;
out float v_opacity;

void main() {
    v_local = a_corner;
    v_opacity = i_fade.x;
    vec3 world = i_shadow.xyz + vec3(a_corner.x, 0.0, a_corner.y) * i_shadow.w;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
