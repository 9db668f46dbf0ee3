// The sun's light at this fragment, 1 lit to 0 in shadow: the shadow map at ShadowCoord, read
// in taps that the noise turns from pixel to pixel so that shadow edges come out soft. Outside
// the map everything is lit. The program names before it:
//   SUN_SHADOW_MAP          its sampler2DShadow of the sun's shadow map
//   SUN_SHADOW_NOISE        its sampler3D of the noise
//   SUN_SHADOW_NOISE_LAYER  the noise layer its taps turn by
//   SUN_SHADOW_TWO_TAPS     (only defined) two taps along a jitter rather than four in a cross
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
#ifdef SUN_SHADOW_TWO_TAPS
    vec2 jitter =
        (texture3D(SUN_SHADOW_NOISE, vec3(screen * DistortShadowTexel.xy, SUN_SHADOW_NOISE_LAYER)).gb - 0.5) * 2.0;
    vec2 offset = jitter * DistortShadowTexel.zw;
    float lit = shadow2D(SUN_SHADOW_MAP, projected + vec3(offset, 0.0)).r;
    lit += shadow2D(SUN_SHADOW_MAP, projected - vec3(offset, 0.0)).r;
    return lit * 0.5;
#else
    float angle =
        texture3D(SUN_SHADOW_NOISE, vec3(screen * DistortShadowTexel.xy, SUN_SHADOW_NOISE_LAYER)).g * 6.2831853;
    vec2 along = vec2(cos(angle), sin(angle)) * 1.5 * DistortShadowTexel.zw;
    vec2 across = vec2(-along.y, along.x);
    float lit = shadow2D(SUN_SHADOW_MAP, projected + vec3(along, 0.0)).r;
    lit += shadow2D(SUN_SHADOW_MAP, projected - vec3(along, 0.0)).r;
    lit += shadow2D(SUN_SHADOW_MAP, projected + vec3(across, 0.0)).r;
    lit += shadow2D(SUN_SHADOW_MAP, projected - vec3(across, 0.0)).r;
    return lit * 0.25;
#endif
#endif
}
