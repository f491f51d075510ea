#version 300 es
// The atlas holds distances to each glyph's edge (higher inside): the fill is
// where the distance passes the edge, the outline the ring out to a lower value.
// Both edges are softened over about a pixel of the screen, so the text is crisp
// at any size.
precision highp float;

uniform sampler2D u_atlas;
uniform vec2 u_edges;       // the glyph's edge and the outline's outer edge, as values in 0..1
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;    // start and end distance; end <= start: no fog

in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_outline;

out vec4 o_color;

void main() {
    float d = texture(u_atlas, v_uv).a;
    float soft = max(fwidth(d) * 0.7, 1.0 / 255.0);
    float fill = smoothstep(u_edges.x - soft, u_edges.x + soft, d);
    float ink = smoothstep(u_edges.y - soft, u_edges.y + soft, d);
    vec3 rgb = mix(v_outline.rgb, v_color.rgb, fill);
    float alpha = ink * mix(v_outline.a, v_color.a, fill);
    if (alpha < 0.004) discard;
    float fog = 0.0;
    if (u_fogRange.y > u_fogRange.x)
        fog = smoothstep(u_fogRange.x, u_fogRange.y, length(v_world - u_cameraPos));
    o_color = vec4(mix(rgb, u_fogColor, fog), alpha);
}
