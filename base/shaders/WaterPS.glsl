#version 120
// Water: two wave normal maps drifting against each other with Time bend the mirror picture
// and the sky; foam gathers along the shore mask, sunlight glints off the waves.
uniform float LightNow;
uniform float Time;
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;
uniform float MaxFogFactor;
uniform sampler2D decal;      // water colour
uniform sampler2D decal2;     // waves, large
uniform sampler2D decal3;     // waves, small
uniform sampler2D decal4;     // the mirror-reflection picture, by screen position
uniform sampler2D decal5;     // sky colour by height of the reflected ray
uniform sampler2D decal6;     // foam
uniform sampler2D decal7;     // shore mask, second coordinate set
uniform sampler2D decal8;     // caustic light on the bottom
uniform sampler2D decal9;     // glint noise, tiled over the screen
uniform vec4 DistortShadowTexel;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ClipNow;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 waveA = texture2D(decal2, uv * 4.0 + vec2(Time * 0.05, Time * 0.03)).rgb * 2.0 - 1.0;
    vec3 waveB = texture2D(decal3, uv * 9.0 - vec2(Time * 0.04, Time * 0.07)).rgb * 2.0 - 1.0;
    vec3 bend = (waveA + waveB) * 0.5;
    vec3 normal = normalize(normalize(EyeNormal) + vec3(bend.xy, 0.0) * 0.3);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);

    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;
    vec3 mirrored = texture2D(decal4, screen + bend.xy * 0.02).rgb;
    vec3 sky = texture2D(decal5, vec2(0.5, reflect(-toEye, normal).y * 0.5 + 0.5)).rgb;
    float facing = max(dot(normal, toEye), 0.0);
    float fresnel = 0.1 + 0.9 * pow(1.0 - facing, 4.0);

    vec3 body = texture2D(decal, uv).rgb * gl_Color.rgb;
    body *= matAmbient + matDiffuse * max(dot(normal, toSun), 0.0) * LightNow;
    body += texture2D(decal8, uv * 6.0 + bend.xy * 0.1).rgb * 0.15 * LightNow;
    vec3 colour = mix(body, mix(sky, mirrored, 0.6), fresnel);

    float shore = texture2D(decal7, gl_TexCoord[1].st).r;
    colour = mix(colour, texture2D(decal6, uv * 12.0 + bend.xy * 0.05).rgb, shore * 0.7);
    float glint = texture2D(decal9, screen * DistortShadowTexel.xy).r;
    float sunGlint = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 32.0 + shininess);
    colour += vec3(matSpecular * sunGlint * (0.5 + glint) * LightNow) + body * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    gl_FragColor = vec4(mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor)), mix(0.6, 1.0, fresnel));
}
