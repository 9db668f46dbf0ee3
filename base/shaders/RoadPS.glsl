#version 120
// Road surface: the second material laid over the first by its alpha, each roughened by a
// tiling detail picture; the alpha of the result is how glossy the surface is.
uniform float LightNow;
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;
uniform float MaxFogFactor;
uniform sampler2D decal0;         // first material
uniform sampler2DShadow decal1;   // sun shadow map
uniform sampler3D decal2;         // noise
uniform sampler2D decal3;         // landscape detail
uniform sampler2D decal4;         // landscape detail
uniform sampler2D decal5;         // second material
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
    float angle = texture3D(decal2, vec3(screen * DistortShadowTexel.xy, 0.5)).g * 6.2831853;
    vec2 along = vec2(cos(angle), sin(angle)) * 1.5 * DistortShadowTexel.zw;
    vec2 across = vec2(-along.y, along.x);
    float lit = shadow2D(decal1, projected + vec3(along, 0.0)).r;
    lit += shadow2D(decal1, projected - vec3(along, 0.0)).r;
    lit += shadow2D(decal1, projected + vec3(across, 0.0)).r;
    lit += shadow2D(decal1, projected - vec3(across, 0.0)).r;
    return lit * 0.25;
#endif
}

// The blended road material; alpha is the gloss (worn tarmac shines, painted lines less).
vec4 SurfaceColour()
{
    vec4 first = texture2D(decal0, gl_TexCoord[0].st);
    vec4 second = texture2D(decal5, gl_TexCoord[1].st);
    float coarse = dot(texture2D(decal3, gl_TexCoord[0].st * 8.0).rgb, vec3(0.3333));
    float fine = dot(texture2D(decal4, gl_TexCoord[1].st * 8.0).rgb, vec3(0.3333));
    vec3 colour = mix(first.rgb, second.rgb, second.a) * (0.6 + 0.8 * mix(coarse, fine, second.a));
    return vec4(colour, mix(first.a, 0.3, second.a));
}

void main()
{
    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;
    vec3 normal = normalize(EyeNormal);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    float sun = SunShadow(screen) * LightNow;

    vec4 surface = SurfaceColour();
    float diffuse = max(dot(normal, toSun), 0.0) * sun;
    float gloss = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 16.0 + shininess) * sun;
    vec3 colour = surface.rgb * gl_Color.rgb * (matAmbient + matDiffuse * diffuse);
    colour += vec3(matSpecular * gloss * surface.a) + surface.rgb * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));

    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = vec4(colour, gl_Color.a);
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0, 0.0, 1.0), 0.0, 1.0);
}
