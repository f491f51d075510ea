#version 300 es
// One particle as a quad that faces the camera: per instance its centre and
// size, its colour, its spin, which picture it is and how much it glows.
in vec2 a_corner;
in vec4 i_posSize;  // world centre and size across
in vec4 i_color;
in vec4 i_look;     // x: spin in radians, y: sprite, z: glow (how much it adds rather than covers)

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
uniform vec2 u_fogRange;  // start and end distance; end <= start: no fog

out vec2 v_uv;
out vec4 v_color;
flat out int v_sprite;
out float v_fog;
out float v_glow;

void main() {
    float c = cos(i_look.x);
    float s = sin(i_look.x);
    vec2 turned = vec2(c * a_corner.x - s * a_corner.y, s * a_corner.x + c * a_corner.y);
    v_uv = a_corner;
    v_color = i_color;
    v_sprite = int(i_look.y + 0.5);
    v_glow = i_look.z;
    v_fog = 0.0;
    vec3 world = i_posSize.xyz + (u_cameraRight * turned.x + u_cameraUp * turned.y) * (0.5 * i_posSize.w);
    if (u_fogRange.y > u_fogRange.x)
        v_fog = smoothstep(u_fogRange.x, u_fogRange.y, length(i_posSize.xyz - u_cameraPos));
    gl_Position = u_viewProj * vec4(world, 1.0);
}
