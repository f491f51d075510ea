#version 300 es
// Every mesh object: per-vertex position, normal and UV; per-instance model
// matrix, colour and glow, so that repeated meshes share one draw.
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 i_model0;
in vec4 i_model1;
in vec4 i_model2;
in vec4 i_model3;
in vec4 i_color;
in vec4 i_emission;

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;

out vec3 v_world;
out vec3 v_view;     // from the camera: small numbers, so their slopes on screen stay exact far down the track
out vec3 v_local;    // in the object's own space
out vec3 v_localView;  // from the camera, in the object's own space
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose keeps normals upright on stretched boxes.
    mat3 toLocal = inverse(mat3(model));
    v_normal = transpose(toLocal) * a_normal;
    v_local = a_position;
    v_localView = a_position - toLocal * (u_cameraPos - model[3].xyz);
    v_world = world.xyz;
    v_view = world.xyz - u_cameraPos;
    v_uv = a_uv;
    v_color = i_color;
    v_emission = i_emission.rgb;
    gl_Position = u_viewProj * world;
}
