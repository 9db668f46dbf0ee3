#version 120
// Leaves: light wraps round the crown (half-lambert), so the shaded side is never black; the
// alpha test after this program cuts the leaves out.
uniform float matAmbient;
uniform float MaxFogFactor;
uniform sampler2D decal;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec4 leaves = texture2D(decal, gl_TexCoord[0].st);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    float wrapped = dot(normalize(EyeNormal), toSun) * 0.5 + 0.5;
    vec3 colour = leaves.rgb * gl_Color.rgb * (matAmbient + (1.0 - matAmbient) * wrapped);
    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));

    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = vec4(colour, leaves.a * gl_Color.a);
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0, 0.0, 1.0), 0.0, 1.0);
}
