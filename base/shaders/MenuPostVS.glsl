#version 120
// Full-screen pass over the showroom picture.
varying vec2 ScreenPosition;   // -1..1 across the screen

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
    ScreenPosition = gl_Position.xy / gl_Position.w;
}
