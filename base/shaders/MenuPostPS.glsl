#version 120
#extension GL_ARB_texture_rectangle : enable
// The menu grade: a little more contrast and colour, and a soft darkening towards the corners
// that holds the eye on the car. value scales the whole effect (1 = full).
uniform sampler2DRect decal;
uniform float value;

varying vec2 ScreenPosition;

void main()
{
    vec4 picture = texture2DRect(decal, gl_TexCoord[0].st);
    float grey = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    vec3 graded = mix(vec3(grey), picture.rgb, 1.0 + 0.15 * value);
    graded = (graded - 0.5) * (1.0 + 0.1 * value) + 0.5;
    float vignette = 1.0 - 0.3 * value * smoothstep(0.4, 1.6, dot(ScreenPosition, ScreenPosition));
    gl_FragColor = vec4(clamp(graded * vignette, 0.0, 1.0), picture.a);
}
