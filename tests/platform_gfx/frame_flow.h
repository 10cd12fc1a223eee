#pragma once
// Frames made the way the renderer makes them: skybox-like pass first with a
// point-clamp sampler and the blend state left from the previous frame, the
// depth clear after it, the blend state with its factor, then one constant
// upload per model, each model with its own buffers, state and texture.
#include "tests/platform_gfx/gfx_fixture.h"

namespace gfxtest {

class FrameFlow : public Gfx
{
protected:
    void buildRenderer()
    {
        useMode("1");
        D3D11_RASTERIZER_DESC rd = {};
        rd.FillMode = D3D11_FILL_WIREFRAME;
        rd.CullMode = D3D11_CULL_NONE;
        rd.FrontCounterClockwise = TRUE;
        rd.DepthClipEnable = TRUE;
        ASSERT_EQ(S_OK, device->CreateRasterizerState(&rd, &wire));
        D3D11_SAMPLER_DESC sd = {};
        sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
        sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
        sd.MaxLOD = D3D11_FLOAT32_MAX;
        ASSERT_EQ(S_OK, device->CreateSamplerState(&sd, &linearWrap));
        sd = {};
        sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        ASSERT_EQ(S_OK, device->CreateSamplerState(&sd, &pointClamp));
        D3D11_BLEND_DESC bd = {};
        bd.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD,
                              D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_MAX, D3D11_COLOR_WRITE_ENABLE_ALL};
        ASSERT_EQ(S_OK, device->CreateBlendState(&bd, &blend));
        const uint32_t white = 0xffffffffu;
        D3D11_TEXTURE2D_DESC td = {1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_SHADER_RESOURCE, 0, 0};
        D3D11_SUBRESOURCE_DATA init = {&white, 4, 4};
        ID3D11Texture2D* tex = nullptr;
        ASSERT_EQ(S_OK, device->CreateTexture2D(&td, &init, &tex));
        ASSERT_EQ(S_OK, device->CreateShaderResourceView(tex, nullptr, &whiteView));
        tex->Release();
        // Background: a full-screen quad (the skybox stand-in) in front of the depth that
        // the previous frame's models leave, then two models.
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 0.5f};
        meshes.push_back(mesh(rect(0, 0, float(width), float(height), 0.3f, grey)));
        meshes.push_back(mesh(rect(4, 4, float(width) / 2, float(height) - 4, 0.5f, red)));
        meshes.push_back(mesh(rect(float(width) / 4, 8, float(width) - 4, float(height) - 8, 0.4f, green)));
    }

    void frame()
    {
        // Skybox-like pass: blend state of the previous frame, depth of the previous frame.
        const UINT stride = 48, offset = 0;
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
        context->VSSetConstantBuffers(0, 1, &constants);
        context->PSSetConstantBuffers(0, 1, &constants);
        context->UpdateSubresource(constants, 0, nullptr, &cb, 0, 0);
        context->IASetIndexBuffer(meshes[0].ib, DXGI_FORMAT_R32_UINT, 0);
        context->VSSetSamplers(0, 1, &pointClamp);
        context->PSSetSamplers(0, 1, &pointClamp);
        context->IASetVertexBuffers(0, 1, &meshes[0].vb, &stride, &offset);
        context->PSSetShaderResources(0, 1, &whiteView);
        context->DrawIndexed(6, 0, 0);
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        const float factor[4] = {0.75f, 0.75f, 0.75f, 1.0f};
        context->OMSetBlendState(blend, factor, 0xffffffff);
        // Scene pass: per model state, upload, buffers, samplers, texture, draw.
        for (size_t m = 1; m < meshes.size(); ++m)
        {
            context->RSSetState(m == 2 && wireframeSecond ? wire : solid);
            cb.atime += 0.01f;
            context->UpdateSubresource(constants, 0, nullptr, &cb, 0, 0);
            context->IASetVertexBuffers(0, 1, &meshes[m].vb, &stride, &offset);
            context->IASetIndexBuffer(meshes[m].ib, DXGI_FORMAT_R32_UINT, 0);
            context->VSSetSamplers(0, 1, &linearWrap);
            context->PSSetSamplers(0, 1, &linearWrap);
            context->PSSetShaderResources(0, 1, &whiteView);
            context->DrawIndexed(6, 0, 0);
        }
        swapChain->Present(0, 0);
    }

    // The picture every frame must show (tolerance 1): grey background, red model,
    // the half-transparent green model blended over both.
    void expectPicture(const std::vector<uint8_t>& p)
    {
        EXPECT_TRUE(nearRgba(at(p, width, 1, 1), 128, 128, 128, 255, 1));
        EXPECT_TRUE(nearRgba(at(p, width, 8, height / 2), 255, 0, 0, 255, 1));
        EXPECT_TRUE(nearRgba(at(p, width, width / 2 - 4, height / 2), 128, 128, 0, 255, 1));  // green over red
        EXPECT_TRUE(nearRgba(at(p, width, width - 8, height / 2), 64, 191, 64, 255, 1));      // green over grey
    }

    void TearDown() override
    {
        for (auto& m : meshes)
        {
            m.vb->Release();
            m.ib->Release();
        }
        for (IUnknown* o : {(IUnknown*)wire, (IUnknown*)linearWrap, (IUnknown*)pointClamp, (IUnknown*)blend,
                            (IUnknown*)whiteView})
            if (o)
                o->Release();
        Gfx::TearDown();
    }

    struct Mesh
    {
        ID3D11Buffer* vb;
        ID3D11Buffer* ib;
    };
    Mesh mesh(const std::vector<Vertex>& v)
    {
        const uint32_t idx[6] = {0, 1, 2, 3, 4, 5};
        return {buffer(v.data(), UINT(v.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER),
                buffer(idx, sizeof idx, D3D11_BIND_INDEX_BUFFER)};
    }
    std::vector<Mesh> meshes;
    ID3D11RasterizerState* wire = nullptr;
    ID3D11SamplerState* linearWrap = nullptr;
    ID3D11SamplerState* pointClamp = nullptr;
    ID3D11BlendState* blend = nullptr;
    ID3D11ShaderResourceView* whiteView = nullptr;
    bool wireframeSecond = false;
};

}  // namespace gfxtest
