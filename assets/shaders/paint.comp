#version 310 es
// The paint map's brush: blends PaintColor into Out around PaintCenter (a point in
// the mesh's second UV set). The stamp's strength is the colour's alpha times a
// falloff, pow(1 - distance, PaintExponent): the higher the exponent, the smaller
// and sharper the brush. The stamp goes "over" what is there: colour weighted by
// its strength plus the old colour by what is left, alpha the coverage gathered.
// From a clear map the colour so stays weighted by its coverage, which is how
// painted.frag reads it. paint.frag is the same stamp as a blended pass, for
// devices without compute: keep the two alike.
precision highp float;

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(rgba16f, binding = 0) uniform writeonly highp image2D Out;
// The same texture, to read what the stamp blends into: GL ES 3.1 lets a kernel
// both read and write only single-channel 32-bit images.
layout(binding = 0) uniform highp sampler2D OutTexels;

uniform vec4 PaintColor;
uniform vec4 PaintCenter;
uniform float PaintExponent;

// Below this a stamp would only add a haze that never stops growing.
const float c_faint = 1.0 / 256.0;

void main() {
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(Out);
    if (texel.x >= size.x || texel.y >= size.y) return;
    vec2 uv = (vec2(texel) + 0.5) / vec2(size);
    float reach = clamp(1.0 - distance(uv, PaintCenter.xy), 0.0, 1.0);
    // pow is undefined at 0 to the power 0: beyond the reach there is no paint, whatever the exponent.
    float strength = reach > 0.0 ? clamp(PaintColor.a, 0.0, 1.0) * pow(reach, max(PaintExponent, 0.0)) : 0.0;
    if (strength < c_faint) return;
    vec4 was = texelFetch(OutTexels, texel, 0);
    imageStore(Out, texel, vec4(mix(was.rgb, PaintColor.rgb, strength), strength + was.a * (1.0 - strength)));
}
