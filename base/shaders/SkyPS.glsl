#version 120
// Screen motion of the sky as the camera turns, into the velocity buffer (the colour buffer
// is switched off for this pass). SpeedScale weighs how much the backdrop blurs.
uniform float SpeedScale;

varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec2 motion = vec2(0.0);
    if (ClipNow.w > 0.0 && ClipBefore.w > 0.0)
        motion = ClipNow.xy / ClipNow.w - ClipBefore.xy / ClipBefore.w;
    gl_FragData[0] = gl_Color;
    gl_FragData[1] = vec4(clamp(0.5 + motion * 2.0 * SpeedScale, 0.0, 1.0), 0.0, 1.0);
}
