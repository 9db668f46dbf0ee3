#version 120
// A vinyl layer onto the body transparency map: only a glass overlay changes it, and only on
// the glass (diff_a's alpha), where it tints the glass and makes it opaque. The output is the
// layer's colour and full opacity times how much of the texel it covers, with that cover as
// the alpha by which the blend keeps the map beneath.
uniform sampler2D decal0;     // the layer picture
uniform sampler2D decal2;     // diff_a: its alpha marks the glass
uniform float IsGlassOverlay;

varying vec2 MapCoord;

void main()
{
    vec4 layer = texture2D(decal0, gl_TexCoord[0].st);
    float glass = texture2D(decal2, MapCoord).a;
    float cover = layer.a * gl_Color.a * IsGlassOverlay * glass;
    gl_FragColor = vec4(layer.rgb * gl_Color.rgb * cover, cover);
}
