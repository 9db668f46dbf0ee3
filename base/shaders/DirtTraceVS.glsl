#version 120
// Dirt and dust laid over a car.
varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ClipNow;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    EyePosition = eye.xyz;
    EyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    ClipNow = gl_Position;
}
