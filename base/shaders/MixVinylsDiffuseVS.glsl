#version 120
// One vinyl layer drawn into a car's paint map, whose map space is 2048 x 1024 units.
varying vec2 MapCoord;        // where on the paint map this fragment lies, 0..1

void main()
{
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    MapCoord = (gl_ModelViewMatrix * gl_Vertex).xy / vec2(2048.0, 1024.0);
}
