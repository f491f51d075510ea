#version 300 es
// A quad facing the camera behind each glowing gem, set back so that the stone
// hides its middle and the light rims the stone.
in vec2 a_corner;
in vec4 i_center;   // the gem's centre; w: its radius
in vec4 i_color;    // its colour; a: how strongly it glows

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_right;
uniform vec3 u_up;

out vec2 v_local;
out vec4 v_color;
out float v_seed;

void main() {
    float r = i_center.w;
    vec3 toGem = i_center.xyz - u_cameraPos;
    float distance = max(length(toGem), 1e-3);
    float back = r * 0.9;
    vec3 center = i_center.xyz + toGem / distance * back;
    // Grown by as much as setting it back shrinks it on screen.
    float size = r * 2.1 * (distance + back) / distance;
    v_local = a_corner;
    v_color = i_color;
    v_seed = float(gl_InstanceID) * 0.618;
    gl_Position = u_viewProj * vec4(center + (u_right * a_corner.x + u_up * a_corner.y) * size, 1.0);
}
