#version 120
// The reflection shows most at grazing angles and fades where the surface faces the viewer.
uniform sampler2D decal;

varying vec3 EyePosition;
varying vec3 EyeNormal;

void main()
{
    float facing = abs(dot(normalize(EyeNormal), normalize(-EyePosition)));
    float strength = mix(1.0, 0.25, facing);
    vec4 mirrored = texture2D(decal, gl_TexCoord[0].st);
    gl_FragColor = vec4(mirrored.rgb * gl_Color.rgb, strength * gl_Color.a);
}
