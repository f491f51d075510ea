#version 300 es
// Sprites tinted by their colour, straight alpha, blended over the world.
precision mediump float;

uniform sampler2D u_sprites;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_style;
out vec4 o_color;

void main() {
    o_color = texture(u_sprites, v_uv) * v_color;
}
