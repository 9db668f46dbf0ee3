#version 120
#extension GL_ARB_texture_rectangle : enable
// Gaussian blur of the smoke layer along texOffset (in source pixels), five linear-filtered
// taps standing for nine. The first direction also shrinks the layer to the small target, so
// the taps reach between the source pixels it skips.
uniform vec2 texOffset;
uniform sampler2DRect decal;

void main()
{
    vec2 here = gl_TexCoord[0].st;
    vec2 near = texOffset * 1.3846154;
    vec2 far = texOffset * 3.2307692;
    vec4 sum = texture2DRect(decal, here) * 0.2270270;
    sum += (texture2DRect(decal, here + near) + texture2DRect(decal, here - near)) * 0.3162162;
    sum += (texture2DRect(decal, here + far) + texture2DRect(decal, here - far)) * 0.0702703;
    gl_FragColor = sum;
}
