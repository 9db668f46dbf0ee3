#version 120
// Car paint for slower machines: one jittered shadow tap, no light at the eye, a flat
// reflection weight.
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float MaxFogFactor;
uniform sampler2D decal0;
uniform samplerCube decal1;
uniform sampler3D decal2;
uniform sampler2DShadow decal3;
uniform sampler2D decal4;
uniform vec4 DistortShadowTexel;
uniform mat3 matr2;
uniform float SpeedScale;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ShadowCoord;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;
    vec3 normal = normalize(EyeNormal);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);

    float shadow = 1.0;   // with shadows off the map is cleared: everything is lit
#ifndef SUN_SHADOWS_OFF
    if (ShadowCoord.w > 0.0) {
        vec3 projected = ShadowCoord.xyz / ShadowCoord.w;
        vec2 jitter = texture3D(decal2, vec3(screen * DistortShadowTexel.xy, 0.5)).gb - 0.5;
        if (all(greaterThanEqual(projected.xy, vec2(0.0))) && all(lessThanEqual(projected.xy, vec2(1.0))))
            shadow = shadow2D(decal3, projected + vec3(jitter * DistortShadowTexel.zw, 0.0)).r;
    }
#endif

    vec4 paint = texture2D(decal0, gl_TexCoord[0].st);
    float diffuse = max(dot(normal, toSun), 0.0) * shadow;
    float gloss = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 32.0) * shadow;
    vec3 colour = paint.rgb * gl_Color.rgb * (matAmbient + matDiffuse * diffuse);
    vec3 environment = textureCube(decal1, matr2 * reflect(-toEye, normal)).rgb;
    colour = mix(colour, environment, paint.a * 0.4) + vec3(matSpecular * gloss) + paint.rgb * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));

    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = vec4(colour, texture2D(decal4, gl_TexCoord[0].st).a * gl_Color.a);
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0 * SpeedScale, 0.0, 1.0), 0.0, 1.0);
}
