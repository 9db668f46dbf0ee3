#version 120
// Full-screen pass over the showroom picture, or over the race frame's layers.
varying vec2 ScreenPosition;   // -1..1 across the screen

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
#ifdef RACE_LAYERS
    gl_TexCoord[1] = gl_MultiTexCoord1;   // the smoke target's pixels
#endif
    gl_Position = ftransform();
    ScreenPosition = gl_Position.xy / gl_Position.w;
}
