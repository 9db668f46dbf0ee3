#version 120
// A dirty car: the dirt picture covers the paint where the dirt mask says, dulling its gloss
// and its reflection (RefInt); on glass (GlassNow 1) the dirt also takes GlassAlpha.
uniform float matAmbient;
uniform vec3 matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;
uniform float MaxFogFactor;
uniform sampler2D decal;      // the car's colour map, alpha = reflectivity
uniform sampler2D decal2;     // dirt mask
uniform sampler2D decal3;     // dirt picture
uniform sampler2D decal4;     // reflected surroundings, by the reflected ray
uniform sampler2D decal5;     // grain noise, tiled over the screen
uniform float RefInt;
uniform float GlassNow;
uniform float GlassAlpha;
uniform float LightNow;
uniform vec4 DistortShadowTexel;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ClipNow;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 normal = normalize(EyeNormal);
    vec3 toEye = normalize(-EyePosition);
    vec3 toSun = normalize(gl_LightSource[0].position.xyz - EyePosition * gl_LightSource[0].position.w);
    vec2 screen = ClipNow.xy / ClipNow.w * 0.5 + 0.5;

    vec4 paint = texture2D(decal, uv);
    float grain = texture2D(decal5, screen * DistortShadowTexel.xy).r;
    float dirt = clamp(texture2D(decal2, uv).r * (0.8 + 0.4 * grain), 0.0, 1.0);
    vec3 surface = mix(paint.rgb * gl_Color.rgb, texture2D(decal3, uv * 3.0).rgb, dirt);
    float sun = max(dot(normal, toSun), 0.0) * mix(1.0, LightNow, 0.5);
    vec3 colour = surface * (matAmbient + matDiffuse * sun);

    vec3 reflected = reflect(-toEye, normal);
    vec3 surroundings = texture2D(decal4, reflected.xy * 0.5 + 0.5).rgb;
    colour = mix(colour, surroundings, paint.a * RefInt * (1.0 - dirt) * 0.5);
    float gloss = pow(max(dot(normal, normalize(toSun + toEye)), 0.0), 24.0 + shininess);
    colour += vec3(matSpecular * gloss * (1.0 - dirt)) + surface * emissive;

    float distance = length(EyePosition);
    float fog = 1.0 - exp(-gl_Fog.density * gl_Fog.density * distance * distance);
    colour = mix(colour, gl_Fog.color.rgb, min(fog, MaxFogFactor));
    float alpha = mix(gl_Color.a, max(GlassAlpha, dirt), GlassNow);
    gl_FragColor = vec4(colour, alpha);
}
