#version 120
// A vinyl layer onto the reflectivity (the colour map's alpha): how much of the texel it covers,
// as the alpha that the blend mixes the layer's material (its constant alpha) over the paint's
// with. Glass (diff_a's alpha) and the car's details (diff_b's alpha) keep their own unless the
// layer is a glass overlay.
uniform sampler2D decal0;     // the layer picture
uniform sampler2D decal2;     // diff_a: its alpha marks the glass
uniform sampler2D decal3;     // diff_b: its alpha marks the details
uniform float IsGlassOverlay;

varying vec2 MapCoord;

void main()
{
    float layer = texture2D(decal0, gl_TexCoord[0].st).a * gl_Color.a;
    float glass = texture2D(decal2, MapCoord).a;
    float details = texture2D(decal3, MapCoord).a;
    float cover = layer * mix((1.0 - glass) * (1.0 - details), 1.0, IsGlassOverlay);
    gl_FragColor = vec4(0.0, 0.0, 0.0, cover);
}
