#version 120
// Car bodies at low effect quality: the same inputs as the full car program.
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
    ShadowCoord = gl_TextureMatrix[3] * eye;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    gl_ClipVertex = eye;   // the mirror pass clips the cars at its plane
    ClipNow = gl_Position;
    ClipBefore = matr * gl_Vertex;
}
