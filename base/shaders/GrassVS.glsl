#version 120
// Grass tufts as camera-facing cards: each corner of a tuft arrives at the tuft's root with
// its texture coordinate saying which corner it is, and is pushed out along Right and Up.
uniform vec3 Right;           // the camera's right axis, scaled to half a tuft's width
uniform vec3 Up;              // half a tuft's height, straight up
uniform mat4 matr;            // last frame's projection x modelview

varying vec3 EyePosition;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec2 corner = gl_MultiTexCoord0.st;
    vec4 position = gl_Vertex + vec4(Right * (corner.s * 2.0 - 1.0) + Up * (corner.t * 2.0), 0.0);
    EyePosition = (gl_ModelViewMatrix * position).xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    ClipNow = gl_Position;
    ClipBefore = matr * position;
}
