// Dark horizontal bands over the image, drifting slowly: the look of an old
// security monitor. _LineWidth is the band height in pixels, _Hardness how
// dark the dark bands get (0 none, 1 black), _Speed how fast they drift.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _LineWidth;
uniform float _Hardness;
uniform float _Speed;
uniform float _Time;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    float width = max(_LineWidth, 1.0);
    float y = gl_FragCoord.y + _Time * _Speed * 100.0;
    float dark = mod(floor(y / width), 2.0);
    float k = mix(1.0, 1.0 - clamp(_Hardness, 0.0, 1.0), dark);
    fragColor = vec4(c.rgb * k, c.a);
}
