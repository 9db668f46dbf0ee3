#version 120
// Track props lit by the sun with a soft shadow, their own glow by emissive, fog and screen
// motion. Nothing is bound for them past the noise unit, so no glow map is read.
uniform float LightNow;          // 1 while the sun lights the layer
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;
uniform float MaxFogFactor;
uniform sampler2D decal;         // material colour
uniform sampler2DShadow decal2;  // sun shadow map
uniform sampler3D decal3;        // noise
uniform vec4 DistortShadowTexel;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ShadowCoord;
varying vec4 ClipNow;
varying vec4 ClipBefore;

float SunShadow(vec2 screen)
{
#ifdef SUN_SHADOWS_OFF
    return 1.0;   // with shadows off the map is cleared: everything is lit
#else
    if (ShadowCoord.w <= 0.0)
        return 1.0;
    vec3 projected = ShadowCoord.xyz / ShadowCoord.w;
    if (any(lessThan(projected.xy, vec2(0.0))) || any(greaterThan(projected.xy, vec2(1.0))))
        return 1.0;
    float angle = texture3D(decal3, vec3(screen * DistortShadowTexel.xy, 0.25)).g * 6.2831853;
    vec2 along = vec2(cos(angle), sin(angle)) * 1.5 * DistortShadowTexel.zw;
    vec2 across = vec2(-along.y, along.x);
    float lit = shadow2D(decal2, projected + vec3(along, 0.0)).r;
    lit += shadow2D(decal2, projected - vec3(along, 0.0)).r;
    lit += shadow2D(decal2, projected + vec3(across, 0.0)).r;
    lit += shadow2D(decal2, projected - vec3(across, 0.0)).r;
    return lit * 0.25;
#endif
}

void main()
{
    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;
    vec3 normal = normalize(EyeNormal);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    float sun = SunShadow(screen) * LightNow;

    vec4 material = texture2D(decal, gl_TexCoord[0].st);
    float diffuse = max(dot(normal, toSun), 0.0) * sun;
    float gloss = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 8.0 + shininess) * sun;
    vec3 colour = material.rgb * gl_Color.rgb * (matAmbient + matDiffuse * diffuse) + vec3(matSpecular * gloss);
    colour += material.rgb * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));

    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = vec4(colour, material.a * gl_Color.a);
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0, 0.0, 1.0), 0.0, 1.0);
}
