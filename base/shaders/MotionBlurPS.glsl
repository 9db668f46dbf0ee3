#version 120
#extension GL_ARB_texture_rectangle : enable
// Per-pixel motion blur: eight taps of the picture along the pixel's screen motion. The
// velocity image holds 0.5 + motion (0.5 = still); Scale turns it into pixels for this frame.
uniform sampler2DRect ColorMap;
uniform sampler2DRect VelocityMap;
uniform float Scale;

const float kLongestBlur = 48.0;   // pixels; a stalled frame must not smear the whole screen

void main()
{
    vec2 here = gl_TexCoord[0].st;
    // 0.5 lies between two steps of the 8-bit image: what is within half a step is no motion.
    vec2 encoded = texture2DRect(VelocityMap, here).rg - 0.5;
    encoded = sign(encoded) * max(abs(encoded) - 0.5 / 255.0, 0.0);
    vec2 motion = encoded * min(Scale, 10000.0);
    if (motion == vec2(0.0)) {   // a still pixel: all eight taps would read this one
        gl_FragColor = texture2DRect(ColorMap, here);
        return;
    }
    float pixels = length(motion);
    if (pixels > kLongestBlur)
        motion *= kLongestBlur / pixels;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture2DRect(ColorMap, here + motion * (float(i) / 7.0 - 0.5));
    gl_FragColor = sum / 8.0;
}
