#version 120
// The menu scene: its pictures under a baked light map (mid grey leaves them as painted),
// with a touch of the sun so the shapes read.
uniform sampler2D decal;      // the picture
uniform sampler2D decal2;     // the light map, on the second coordinate set

varying vec3 EyePosition;
varying vec3 EyeNormal;

void main()
{
    vec4 picture = texture2D(decal, gl_TexCoord[0].st);
    vec3 lightMap = texture2D(decal2, gl_TexCoord[1].st).rgb * 2.0;
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    float sun = 0.85 + 0.15 * max(dot(normalize(EyeNormal), toSun), 0.0);
    gl_FragColor = vec4(picture.rgb * gl_Color.rgb * lightMap * sun, picture.a * gl_Color.a);
}
