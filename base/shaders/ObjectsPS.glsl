#version 120
// Car paint: the colour map lit by the sun and a light at the eye, the environment cube map
// reflected by the map's alpha (the paint's reflectivity), a soft sun shadow, lamp emission,
// fog, and the screen motion into the second draw buffer for the motion blur.
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float MaxFogFactor;
uniform sampler2D decal0;         // colour map, alpha = reflectivity
uniform samplerCube decal1;       // environment cube map
uniform sampler3D decal2;         // noise
uniform sampler2DShadow decal3;   // sun shadow map
uniform sampler2D decal4;         // transparency map: the glass pass's alpha
uniform vec4 DistortShadowTexel;  // screen / 64 (noise tiling), shadow-map texel
uniform mat3 matr2;               // eye-space to world rotation, for the reflection vector
uniform float SpeedScale;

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
    float angle = texture3D(decal2, vec3(screen * DistortShadowTexel.xy, 0.5)).g * 6.2831853;
    vec2 along = vec2(cos(angle), sin(angle)) * 1.5 * DistortShadowTexel.zw;
    vec2 across = vec2(-along.y, along.x);
    float lit = shadow2D(decal3, projected + vec3(along, 0.0)).r;
    lit += shadow2D(decal3, projected - vec3(along, 0.0)).r;
    lit += shadow2D(decal3, projected + vec3(across, 0.0)).r;
    lit += shadow2D(decal3, projected - vec3(across, 0.0)).r;
    return lit * 0.25;
#endif
}

vec4 ScreenMotion()
{
    if (ClipNow.w <= 0.0 || ClipBefore.w <= 0.0)
        return vec4(0.5, 0.5, 0.0, 1.0);
    vec2 motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    return vec4(clamp(0.5 + motion * 2.0 * SpeedScale, 0.0, 1.0), 0.0, 1.0);
}

void main()
{
    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;
    vec3 normal = normalize(EyeNormal);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    vec3 toLamp = normalize(gl_LightSource[1].position.xyz - EyePosition);
    float shadow = SunShadow(screen);

    vec4 paint = texture2D(decal0, gl_TexCoord[0].st);
    float diffuse = max(dot(normal, toSun), 0.0) * shadow;
    float sunGloss = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 48.0) * shadow;
    float lampGloss = pow(max(dot(normal, normalize(toLamp + toEye)), 0.0), 12.0) * 0.2;
    vec3 colour = paint.rgb * gl_Color.rgb * (matAmbient + matDiffuse * diffuse);

    float facing = 1.0 - max(dot(normal, toEye), 0.0);
    float reflectivity = paint.a * mix(0.3, 1.0, facing * facing * facing);
    vec3 environment = textureCube(decal1, matr2 * reflect(-toEye, normal)).rgb;
    colour = mix(colour, environment, reflectivity * 0.6);
    colour += vec3(matSpecular * (sunGloss + lampGloss));
    colour += paint.rgb * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));

    gl_FragData[0] = vec4(colour, texture2D(decal4, gl_TexCoord[0].st).a * gl_Color.a);
    gl_FragData[1] = ScreenMotion();
}
