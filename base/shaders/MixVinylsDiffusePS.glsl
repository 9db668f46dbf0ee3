#version 120
// A vinyl layer onto the body colour map: its colour times how much of the texel it covers,
// and that cover as the alpha by which the blend keeps the map beneath. (A colour may be
// brighter than white; premultiplied, it mixes in as it is.) A colour vinyl (IsOnlyAlpha 1) is its
// picture's shape in the layer colour; a picture vinyl keeps its own colours. The car's details
// (diff_b: lamps, grilles, seams) stay on top unless the layer is a glass overlay.
uniform sampler2D decal0;     // the layer picture
uniform sampler2D decal2;     // the car's detail picture (diff_b)
uniform float IsGlassOverlay;
uniform float IsOnlyAlpha;

varying vec2 MapCoord;

void main()
{
    vec4 layer = texture2D(decal0, gl_TexCoord[0].st);
    float details = texture2D(decal2, MapCoord).a;
    vec3 colour = mix(layer.rgb * gl_Color.rgb, gl_Color.rgb, IsOnlyAlpha);
    float cover = layer.a * gl_Color.a * mix(1.0 - details, 1.0, IsGlassOverlay);
    gl_FragColor = vec4(colour * cover, cover);
}
