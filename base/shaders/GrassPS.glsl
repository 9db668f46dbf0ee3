#version 120
// Grass: the tuft picture cut out at half alpha, brightened by the light preset's ambient and
// darkened at the roots, fading into the fog.
uniform sampler2D decal;
uniform float ambient;

varying vec3 EyePosition;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec4 tuft = texture2D(decal, gl_TexCoord[0].st);
    if (tuft.a < 0.5)
        discard;
    float roots = mix(0.6, 1.0, clamp(gl_TexCoord[0].t * 1.5, 0.0, 1.0));
    vec3 colour = tuft.rgb * gl_Color.rgb * ambient * roots;
    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, fog);

    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = vec4(colour, tuft.a * gl_Color.a);
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0, 0.0, 1.0), 0.0, 1.0);
}
