// The vertex stage of the lit track layers and the showroom floor: eye position and normal,
// the sun shadow coordinate, three coordinate sets, and the clip position now and a frame ago.
uniform mat4 matr;            // last frame's projection x modelview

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
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    ClipNow = gl_Position;
    ClipBefore = matr * gl_Vertex;
}
