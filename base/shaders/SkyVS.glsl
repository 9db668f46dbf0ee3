#version 120
// The sky backdrop of the race view; only its motion is drawn here.
uniform mat4 matr;            // last frame's projection x modelview

varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    ClipNow = gl_Position;
    ClipBefore = matr * gl_Vertex;
}
