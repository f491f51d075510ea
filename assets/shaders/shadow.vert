#version 300 es
// A quad on the ground under each object that asks for a blob shadow, across the
// object's up axis.
in vec2 a_corner;
in vec4 i_center;   // on the ground; w: opacity
in vec4 i_across;   // half the quad along the object's right
in vec4 i_along;    // half the quad along the object's forward

uniform mat4 u_viewProj;

out vec2 v_local;
out float v_opacity;

void main() {
    v_local = a_corner;
    v_opacity = i_center.w;
    vec3 world = i_center.xyz + i_across.xyz * a_corner.x + i_along.xyz * a_corner.y;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
