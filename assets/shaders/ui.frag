#version 300 es
// Sprites tinted by their colour. Glyphs take their shape from the font atlas's
// distances (alpha, higher inside): the fill inside the glyph's edge, the outline
// in the ring out to the vertex's outline edge, both softened over about a screen
// pixel (more for a shadow). Straight alpha, blended over the world.
precision highp float;

uniform sampler2D u_sprites;
uniform sampler2D u_glyphs;
uniform float u_edge;      // the glyph's edge as a distance value, 0..1
uniform vec4 u_outline;    // the outline's colour

in vec2 v_uv;
in vec4 v_color;
in vec4 v_style;
out vec4 o_color;

void main() {
    if (v_style.x < 0.5) {
        o_color = texture(u_sprites, v_uv) * v_color;
        return;
    }
    float d = texture(u_glyphs, v_uv).a;
    float soft = max(fwidth(d) * 0.7, 1.0 / 255.0) * max(v_style.z, 1.0);
    float ink = smoothstep(v_style.y - soft, v_style.y + soft, d);
    if (v_style.w > 0.5) {
        o_color = vec4(v_color.rgb, v_color.a * ink);
        return;
    }
    float fill = smoothstep(u_edge - soft, u_edge + soft, d);
    o_color = vec4(mix(u_outline.rgb, v_color.rgb, fill), v_color.a * ink * mix(u_outline.a, 1.0, fill));
}
