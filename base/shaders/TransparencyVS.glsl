#version 120
// The cut-out layer of a track: fences, foliage, trees and signs with holes.
uniform mat4 matr;

varying vec3 EyePosition;
varying vec3 EyeNormal;
varying vec4 ShadowCoord;
varying vec4 ClipNow;
varying vec4 ClipBefore;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    EyePosition = eye.xyz;
    EyeNormal = gl_NormalMatrix * gl_Normal;
    ShadowCoord = gl_TextureMatrix[1] * eye;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    ClipNow = gl_Position;
    ClipBefore = matr * gl_Vertex;
}
