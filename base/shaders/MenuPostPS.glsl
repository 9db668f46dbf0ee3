#version 120
#extension GL_ARB_texture_rectangle : enable
// The menu grade: a little more contrast and colour, and a soft darkening towards the corners
// that holds the eye on the car. value scales the whole effect (1 = full, 0 = none).
//
// Built with RACE_LAYERS, the picture is the race frame's layers joined in this one pass: the
// scene, the car glass laid over it by its alpha, and the blurred smoke screened over both,
// each step rounded as the blending of an 8-bit target rounds it, so that the picture is the
// one separate passes would draw.
uniform sampler2DRect decal;
uniform float value;
#ifdef RACE_LAYERS
uniform sampler2DRect decal2;    // car glass
uniform sampler2DRect decal3;    // blurred smoke, in its own small pixels (texture set 1)
uniform float SmokeNow;          // 1 when the smoke is laid over the frame
#endif

varying vec2 ScreenPosition;

#ifdef RACE_LAYERS
// Colours in whole steps of 1/255, as an 8-bit target holds them.
vec4 Steps(vec4 colour)
{
    return floor(clamp(colour, 0.0, 1.0) * 255.0 + 0.5);
}

// top laid over picture by its alpha, both in steps.
vec4 Over(vec4 top, vec4 picture)
{
    return min(floor(top * top.a / 255.0 + 0.5) + floor(picture * (255.0 - top.a) / 255.0 + 0.5), 255.0);
}

// The smoke screened over the rest, in steps.
vec4 SmokeOver(vec4 smoke, vec4 picture)
{
    return min(picture + floor(smoke * (255.0 - picture) / 255.0 + 0.5), 255.0);
}

vec4 Picture()
{
    vec4 picture = Steps(texture2DRect(decal, gl_TexCoord[0].st));
    picture = Over(Steps(texture2DRect(decal2, gl_TexCoord[0].st)), picture);
    if (SmokeNow > 0.0)
        picture = SmokeOver(Steps(texture2DRect(decal3, gl_TexCoord[1].st)), picture);
    return picture * (1.0 / 255.0);
}
#else
vec4 Picture()
{
    return texture2DRect(decal, gl_TexCoord[0].st);
}
#endif

void main()
{
    vec4 picture = Picture();
    if (value == 0.0) {
        gl_FragColor = picture;
        return;
    }
    float grey = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    vec3 graded = mix(vec3(grey), picture.rgb, 1.0 + 0.15 * value);
    graded = (graded - 0.5) * (1.0 + 0.1 * value) + 0.5;
    float vignette = 1.0 - 0.3 * value * smoothstep(0.4, 1.6, dot(ScreenPosition, ScreenPosition));
    gl_FragColor = vec4(clamp(graded * vignette, 0.0, 1.0), picture.a);
}
