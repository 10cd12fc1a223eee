//--------------------------------------------------------------------------------------
// shader.fx: all shading of the demo.
//
// Compiled once per stage and mode with the macros DIZURI_INTRO = 1 and SHADER_MOD =
//   1   models and the skybox: vertex colour times texture t0, lit by the world-space normal
//   9   the loading bar, drawn from the pixel position and the progress in input_a
//   10  the picture of t5 shown whole over the screen-covering quad
// Entry points "VS" (vs_4_0) and "PS" (ps_4_0). The vertex input is the 48-byte vertex record.
//--------------------------------------------------------------------------------------

#ifndef SHADER_MOD
#define SHADER_MOD 1
#endif

Texture2D txDiffuse : register(t0);    // the model's texture, or the skybox face
Texture2D txPicture : register(t5);    // the picture scene's image
SamplerState samLinear : register(s0);

cbuffer ConstantBuffer : register(b0)
{
    matrix World;
    matrix View;
    matrix Projection;
    float atime;
    uint width;
    uint height;
    float input_a;
    float input_b;
    float input_c;
    float input_d;
    float input_e;
    int shaderMod;
    float explodeTime;
    int shaderFlag;
};

struct VS_INPUT
{
    float3 Pos : POSITION;
    float4 Color : COLOR;
    float3 Normal : NORMAL;
    float2 Tex : TEXCOORD;
};

struct PS_INPUT
{
    float4 Pos : SV_POSITION;
    float4 Color : COLOR0;
    float3 Normal : TEXCOORD0;   // world-space normal; (0, 0, 0) for "no normal"
    float2 Tex : TEXCOORD1;
};

// Normalise, but map a zero, denormal or NaN normal to (0, 0, 0) instead of NaN. The skybox has
// zero normals, and a degenerate triangle gives a model a zero (or NaN) normal.
float3 safeNormalize(float3 n)
{
    float len2 = dot(n, n);
    // written so that NaN fails the test
    if (len2 > 1e-20 && len2 < 1e30)
        return n * rsqrt(len2);
    return float3(0.0, 0.0, 0.0);
}

// A small hash of a vector into [0, 1), so that the pieces of an explosion do not all fly alike.
float hash13(float3 p)
{
    p = frac(p * 0.1031);
    p += dot(p, p.yzx + 33.33);
    return frac((p.x + p.y) * p.z);
}

//--------------------------------------------------------------------------------------
// Vertex shader, every mode
//--------------------------------------------------------------------------------------
PS_INPUT VS(VS_INPUT input)
{
    PS_INPUT output;
    float3 n = safeNormalize(input.Normal);
    float4 pos = float4(input.Pos, 1.0);

    // Explosion: each corner flies out along its (model-space) normal. Flat-shaded meshes carry
    // the face normal at all three corners of a triangle, and the speed is a function of that
    // normal, so every face leaves as a whole piece, at a speed of its own, and falls (world z is
    // up) as it goes. Nothing moves while explodeTime is 0.
    float t = max(explodeTime, 0.0);
    if (t > 0.0)
        pos.xyz += n * ((2.0 + 4.0 * hash13(n * 113.0 + 7.0)) * t);

    output.Pos = mul(pos, World);
    output.Pos.z -= 0.8 * t * t;
    output.Pos = mul(output.Pos, View);
    output.Pos = mul(output.Pos, Projection);
    output.Color = input.Color;
    output.Normal = mul(n, (float3x3)World);
    output.Tex = input.Tex;
    return output;
}

//--------------------------------------------------------------------------------------
// Pixel shaders
//--------------------------------------------------------------------------------------
#if SHADER_MOD == 9

// The loading bar: a white frame, its black inside, and the red fill growing with input_a.
float4 PS(PS_INPUT input) : SV_Target
{
    float x = input.Pos.x;
    float y = input.Pos.y;
    float w = (float)width;
    float h = (float)height;
    float xa = abs(x - w / 2.0) / w;
    float ya = abs(y - h / 2.0) / h;

    float4 color = float4(0.0, 0.0, 0.0, 1.0);
    if (xa < 0.48 && ya < 0.1)
    {
        color = float4(1.0, 1.0, 1.0, 1.0);
        if (xa < 0.46 && ya < 0.08)
        {
            color = float4(0.0, 0.0, 0.0, 1.0);
            if (xa < 0.44 && ya < 0.06 && x <= w * (0.06 + input_a * 0.88))
                color = float4(1.0, 0.0, 0.0, 1.0);
        }
    }
    return color;
}

#elif SHADER_MOD == 10

// The picture over the whole screen, whole and in its own proportions, centred, with black bars
// where the screen's shape differs from the picture's. The quad covers the view, so the pixel
// position gives the picture coordinate directly, whatever the quad's own coordinates.
float4 PS(PS_INPUT input) : SV_Target
{
    uint pw, ph;
    txPicture.GetDimensions(pw, ph);
    float2 screen = float2((float)width, (float)height);
    float2 picture = float2((float)max(pw, 1u), (float)max(ph, 1u));
    float2 size = picture * min(screen.x / picture.x, screen.y / picture.y);
    float2 uv = (input.Pos.xy - 0.5 * (screen - size)) / size;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
        return float4(0.0, 0.0, 0.0, 1.0);
    float4 texel = txPicture.Sample(samLinear, uv);
    return float4(texel.rgb, 1.0);
}

#else

static const float kFadeSeconds = 10.0;

// Models and the skybox: the vertex colour times the texture (white where a model has none),
// lit by the world-space normal: full colour facing up, half on vertical faces, none facing down.
// A zero normal (the skybox) and flagged picture planes are drawn unlit; a flagged plane shows its
// picture at full brightness. An exploding piece fades out over its first ten seconds.
float4 PS(PS_INPUT input) : SV_Target
{
    float4 texel = txDiffuse.Sample(samLinear, input.Tex);
    float4 color;
    if (shaderFlag != 0)
    {
        color = texel;
    }
    else
    {
        // The normal is interpolated and scaled by the model's scale (the planets are scaled by
        // hundreds): light by its direction.
        float3 n = safeNormalize(input.Normal);
        float light = 1.0;
        if (dot(n, n) > 0.5)
            light = 0.5 + 0.5 * n.z;
        color = input.Color * texel;
        color.rgb *= light;
    }
    // Pieces fade over ten seconds, so the last of them are still in sight when the scene ends.
    // A fragment that has faded away is not drawn at all: it would still write depth.
    if (explodeTime > 0.0)
    {
        color.a *= saturate(1.0 - explodeTime / kFadeSeconds);
        clip(color.a - 1.0 / 255.0);
    }
    return color;
}

#endif
