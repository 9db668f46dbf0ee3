#version 120
// Full-screen pass over the race picture and its velocity image.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
