#version 300 es
// paint.comp's stamp as a pass, for devices without compute (WebGL 2). The pass is
// alpha-blended over the map (colour by the output's alpha plus the old by what is
// left; alpha added as coverage), so the output is the paint with the stamp's
// strength as its alpha: the same texels come out as the kernel writes. Keep the
// two alike.
precision highp float;

uniform vec4 PaintColor;
uniform vec4 PaintCenter;
uniform float PaintExponent;
uniform vec2 u_targetSize;  // the map's size in texels

out vec4 o_color;

const float c_faint = 1.0 / 256.0;

void main() {
    vec2 uv = gl_FragCoord.xy / u_targetSize;
    float reach = clamp(1.0 - distance(uv, PaintCenter.xy), 0.0, 1.0);
    float strength = reach > 0.0 ? clamp(PaintColor.a, 0.0, 1.0) * pow(reach, max(PaintExponent, 0.0)) : 0.0;
    if (strength < c_faint) discard;
    o_color = vec4(PaintColor.rgb, strength);
}
