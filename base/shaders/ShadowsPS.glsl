#version 120
// Only depth is kept; the holes of fences and leaves cast no shadow.
uniform sampler2D decal;

void main()
{
    vec4 material = texture2D(decal, gl_TexCoord[0].st);
    if (material.a < 0.5)
        discard;
    gl_FragColor = material;
}
