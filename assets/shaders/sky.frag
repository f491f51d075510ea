#version 300 es
// The sky by the height of each view ray: the top colour straight up, easing
// into the warm horizon, and a pale ground colour below it, with a few soft
// cloud bands just above the horizon so that the sky is never a flat fill.
precision highp float;

uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_skyTop;
uniform vec3 u_horizon;
uniform vec3 u_ground;

in vec2 v_ndc;
out vec4 o_color;

void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float up = dir.y;
    vec3 color;
    if (up >= 0.0) {
        color = mix(u_horizon, u_skyTop, pow(up, 0.55));
        // Soft bands of cloud, strongest a little above the horizon, none straight up.
        float around = atan(dir.x, dir.z);
        float band = smoothstep(0.02, 0.12, up) * (1.0 - smoothstep(0.12, 0.35, up));
        float puff = 0.5 + 0.5 * sin(around * 7.0 + sin(around * 3.0) * 2.0);
        color = mix(color, vec3(1.0), 0.35 * band * puff * puff);
    } else {
        color = mix(u_horizon, u_ground, smoothstep(0.0, 0.3, -up));
    }
    o_color = vec4(color, 1.0);
}
