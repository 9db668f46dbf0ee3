#version 120
#extension GL_ARB_texture_rectangle : enable
// Nine-tap gaussian of the showroom picture along texOffset, one pixel a step; run twice in
// each direction it gives the frosted backdrop of the menu cards.
uniform vec2 texOffset;
uniform sampler2DRect decal;

const float kWeights[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);

void main()
{
    vec2 here = gl_TexCoord[0].st;
    vec4 sum = texture2DRect(decal, here) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 offset = texOffset * float(i);
        sum += (texture2DRect(decal, here + offset) + texture2DRect(decal, here - offset)) * kWeights[i];
    }
    gl_FragColor = sum;
}
