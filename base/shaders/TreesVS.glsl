#version 120
// Trees of the track and the menu scene.
uniform mat4 matr;            // last frame's projection x modelview

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    EyePosition = eye.xyz;
    EyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    ClipNow = gl_Position;
    ClipBefore = matr * gl_Vertex;
}
