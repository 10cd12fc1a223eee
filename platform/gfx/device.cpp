// The Direct3D-11-shaped device on OpenGL 4.5 core.
//
// Conventions that make GL behave like Direct3D 11 here:
// - glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE): clip-space depth 0..1 and
//   memory row 0 of every render target is the top of the picture, so viewport
//   TopLeftY, glReadPixels and the PNG rows all count from the top;
// - winding is judged on screen as Direct3D does: FrontCounterClockwise maps to
//   glFrontFace directly;
// - the depth-stencil state is the Direct3D default for good: test less-than,
//   writes on, stencil off;
// - an empty texture slot samples (0, 0, 0, 0), like a NULL view;
// - everything draws into our own framebuffer; Present copies it to the window.
//
// State binding is lazy: the context records bindings and resolves only what
// changed at the next draw, skipping GL calls that would not change anything.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/gfx_internal.h"
#include "platform/gfx/headless.h"

// The window layer's lookup, when it is linked in.
SDL_Window* platformSdlWindow(HWND window) __attribute__((weak));

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_ID3D11Resource = {0xdc8e63f3, 0xd12b, 0x4952, {0xb4, 0x7b, 0x5e, 0x45, 0x02, 0x6a, 0x86, 0x2d}};
const GUID IID_ID3D11Texture2D = {0x6f15aaf2, 0xd208, 0x4e89, {0x9a, 0xb4, 0x48, 0x95, 0x35, 0xd3, 0x4f, 0x9c}};

namespace gfx {
namespace {

bool sameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

bool g_forceHeadless = false;
SDL_Window* (*g_windowResolver)(HWND) = nullptr;
GfxStats g_stats = {};

// Direct3D fills edges through pixel centres by its top-left rule: a pixel whose
// centre lies exactly on a left or top edge is drawn, on a right or bottom edge
// it is not. llvmpipe agrees on left/right but, with row 0 at the top (our clip
// control), gives horizontal edges through centres to the pixel below. Its
// rasterizer snaps to 1/256 pixel, so moving the viewport up by one step puts
// such an edge just above the centre, which then falls the Direct3D way; no
// other edge moves by more than 1/256 pixel. Tested by
// RectangleThroughPixelCentresCoversTopLeftRule.
constexpr float kFillRuleNudgeX = 0.0f;
constexpr float kFillRuleNudgeY = -1.0f / 256.0f;

constexpr unsigned kTextureSlots = 16;
constexpr unsigned kSamplerSlots = 16;
constexpr unsigned kVertexSlots = 16;

uint64_t nextObjectId()
{
    static uint64_t id = 0;
    return ++id;
}

void clearGlErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

class Device;

// ---------------------------------------------------------------------------
// Objects.

template <class I> class Child : public I
{
public:
    explicit Child(Device* device);
    UINT AddRef() override { return ++m_refs; }
    UINT Release() override;
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (sameGuid(riid, IID_IUnknown))
        {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOTIMPL;
    }
    void GetDevice(ID3D11Device** out) override;
    uint64_t id() const { return m_id; }
    Device* device() const { return m_device; }

protected:
    ~Child() override = default;
    Device* m_device;
    std::atomic<UINT> m_refs{1};
    uint64_t m_id = nextObjectId();
};

// Vertex and index buffers are GL buffers of their own. A constant buffer is a
// CPU copy whose every upload goes to a fresh slice of the context's constant
// ring (m_ringOffset), so that an upload never waits for draws that read the
// previous content.
class Buffer final : public Child<ID3D11Buffer>
{
public:
    Buffer(Device* d, const D3D11_BUFFER_DESC& desc, GLuint name) : Child(d), m_desc(desc), m_name(name) {}
    ~Buffer() override;
    void GetDesc(D3D11_BUFFER_DESC* out) override
    {
        if (out)
            *out = m_desc;
    }
    bool isConstant() const { return m_desc.BindFlags == D3D11_BIND_CONSTANT_BUFFER; }
    D3D11_BUFFER_DESC m_desc;
    GLuint m_name;
    std::vector<uint8_t> m_shadow;  // constant buffers: the content
    GLintptr m_ringOffset = -1;     // constant buffers: where the content was uploaded last,
    uint64_t m_ringLap = 0;         // in which lap of the ring,
    uint64_t m_upload = 0;          // and a number that no other upload has
};

class Texture final : public Child<ID3D11Texture2D>
{
public:
    Texture(Device* d, const D3D11_TEXTURE2D_DESC& desc, GLuint name) : Child(d), m_desc(desc), m_name(name) {}
    ~Texture() override;
    void GetDesc(D3D11_TEXTURE2D_DESC* out) override
    {
        if (out)
            *out = m_desc;
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (out && (sameGuid(riid, IID_ID3D11Texture2D) || sameGuid(riid, IID_ID3D11Resource)))
        {
            AddRef();
            *out = static_cast<ID3D11Texture2D*>(this);
            return S_OK;
        }
        return Child::QueryInterface(riid, out);
    }
    bool isDepth() const { return m_desc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT; }
    D3D11_TEXTURE2D_DESC m_desc;
    GLuint m_name;
};

template <class I> class View final : public Child<I>
{
public:
    View(Device* d, Texture* texture) : Child<I>(d), m_texture(texture) { m_texture->AddRef(); }
    ~View() override;
    void GetResource(ID3D11Resource** out) override
    {
        if (!out)
            return;
        m_texture->AddRef();
        *out = m_texture;
    }
    Texture* m_texture;
};
using RenderTargetView = View<ID3D11RenderTargetView>;
using DepthStencilView = View<ID3D11DepthStencilView>;
using ShaderResourceView = View<ID3D11ShaderResourceView>;

struct LayoutElement
{
    std::string semantic;
    unsigned semanticIndex;
    GLint components;
    GLenum type;
    GLboolean normalized;
    unsigned slot;
    unsigned offset;
};

class InputLayout final : public Child<ID3D11InputLayout>
{
public:
    InputLayout(Device* d, std::vector<LayoutElement> elements) : Child(d), m_elements(std::move(elements)) {}
    ~InputLayout() override;
    std::vector<LayoutElement> m_elements;
};

class RasterizerState final : public Child<ID3D11RasterizerState>
{
public:
    RasterizerState(Device* d, const D3D11_RASTERIZER_DESC& desc) : Child(d), m_desc(desc) {}
    ~RasterizerState() override;
    D3D11_RASTERIZER_DESC m_desc;
};

class SamplerState final : public Child<ID3D11SamplerState>
{
public:
    SamplerState(Device* d, GLuint name) : Child(d), m_name(name) {}
    ~SamplerState() override;
    GLuint m_name;
};

struct BlendGl
{
    bool enable = false;
    GLenum src = GL_ONE, dst = GL_ZERO, op = GL_FUNC_ADD;
    GLenum srcA = GL_ONE, dstA = GL_ZERO, opA = GL_FUNC_ADD;
    uint8_t mask = 0xF;
    bool operator==(const BlendGl& o) const
    {
        return enable == o.enable && src == o.src && dst == o.dst && op == o.op && srcA == o.srcA &&
               dstA == o.dstA && opA == o.opA && mask == o.mask;
    }
};

class BlendState final : public Child<ID3D11BlendState>
{
public:
    BlendState(Device* d, const BlendGl& gl) : Child(d), m_gl(gl) {}
    ~BlendState() override;
    BlendGl m_gl;
};

template <class I> class Shader final : public Child<I>
{
public:
    Shader(Device* d, GLuint name, CrossCompiled info) : Child<I>(d), m_name(name), m_info(std::move(info)) {}
    ~Shader() override;
    GLuint m_name;
    CrossCompiled m_info;
};
using VertexShader = Shader<ID3D11VertexShader>;
using PixelShader = Shader<ID3D11PixelShader>;

// ---------------------------------------------------------------------------
// Context.

struct Program
{
    GLuint name = 0;
    uint64_t vs = 0, ps = 0;
    struct Unit
    {
        bool pixel;
        unsigned t, s;
    };
    std::vector<Unit> units;  // texture unit i samples view t of its stage with sampler s
};

struct VertexBinding
{
    GLuint buffer = 0;
    GLintptr offset = 0;
    GLsizei stride = 0;
    bool operator!=(const VertexBinding& o) const
    {
        return buffer != o.buffer || offset != o.offset || stride != o.stride;
    }
};

struct Vao
{
    GLuint name = 0;
    uint64_t layout = 0, vs = 0;
    uint32_t slots = 0;  // input slots the attributes read
    std::array<VertexBinding, kVertexSlots> bound{};
    GLuint elements = 0;
};

enum Dirty : uint32_t
{
    kDirtyFramebuffer = 1u << 0,
    kDirtyViewport = 1u << 1,
    kDirtyRaster = 1u << 2,
    kDirtyBlend = 1u << 3,
    kDirtyProgram = 1u << 4,
    kDirtyVao = 1u << 5,
    kDirtyVertexBuffers = 1u << 6,
    kDirtyIndexBuffer = 1u << 7,
    kDirtyConstants = 1u << 8,
    kDirtyTextures = 1u << 9,
    kDirtyAll = 0xFFFFFFFFu,
};

class Context final : public ID3D11DeviceContext
{
public:
    explicit Context(Device* device) : m_device(device) {}
    UINT AddRef() override;
    UINT Release() override;
    HRESULT QueryInterface(REFIID riid, void** out) override;
    void GetDevice(ID3D11Device** out) override;

    void IASetInputLayout(ID3D11InputLayout* layout) override
    {
        if (setBinding(m_layout, static_cast<InputLayout*>(layout)))
            m_dirty |= kDirtyVao;
    }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override { m_topology = topology; }
    void IASetVertexBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override
    {
        for (UINT i = 0; i < num && start + i < kVertexSlots; ++i)
        {
            VertexSlot slot;
            slot.buffer = buffers ? static_cast<Buffer*>(buffers[i]) : nullptr;
            slot.stride = strides ? strides[i] : 0;
            slot.offset = offsets ? offsets[i] : 0;
            VertexSlot& cur = m_vertexBuffers[start + i];
            if (cur.buffer != slot.buffer || cur.stride != slot.stride || cur.offset != slot.offset)
            {
                cur = slot;
                m_dirty |= kDirtyVertexBuffers;
            }
        }
    }
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override
    {
        Buffer* b = static_cast<Buffer*>(buffer);
        if (b != m_indexBuffer)
            m_dirty |= kDirtyIndexBuffer;
        m_indexBuffer = b;
        m_indexFormat = format;
        m_indexOffset = offset;
    }
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override
    {
        if (setBinding(m_vs, static_cast<VertexShader*>(shader)))
            m_dirty |= kDirtyProgram | kDirtyVao;
    }
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override
    {
        if (setBinding(m_ps, static_cast<PixelShader*>(shader)))
            m_dirty |= kDirtyProgram;
    }
    void VSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers) override
    {
        setSlots(m_constants[0], kConstantSlots, start, num, buffers, kDirtyConstants);
    }
    void PSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers) override
    {
        setSlots(m_constants[1], kConstantSlots, start, num, buffers, kDirtyConstants);
    }
    void VSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers) override
    {
        setSlots(m_samplers[0], kSamplerSlots, start, num, samplers, kDirtyTextures);
    }
    void PSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers) override
    {
        setSlots(m_samplers[1], kSamplerSlots, start, num, samplers, kDirtyTextures);
    }
    void VSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views) override
    {
        setSlots(m_views[0], kTextureSlots, start, num, views, kDirtyTextures);
    }
    void PSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views) override
    {
        setSlots(m_views[1], kTextureSlots, start, num, views, kDirtyTextures);
    }
    void RSSetState(ID3D11RasterizerState* state) override
    {
        if (setBinding(m_raster, static_cast<RasterizerState*>(state)))
            m_dirty |= kDirtyRaster;
    }
    void RSSetViewports(UINT num, const D3D11_VIEWPORT* viewports) override
    {
        m_hasViewport = num > 0 && viewports;
        if (m_hasViewport)
            m_viewport = viewports[0];
        m_dirty |= kDirtyViewport;
    }
    void OMSetRenderTargets(UINT num, ID3D11RenderTargetView* const* rtvs, ID3D11DepthStencilView* dsv) override
    {
        RenderTargetView* rtv = num > 0 && rtvs ? static_cast<RenderTargetView*>(rtvs[0]) : nullptr;
        if (rtv != m_rtv || dsv != m_dsv)
            m_dirty |= kDirtyFramebuffer;
        m_rtv = rtv;
        m_dsv = static_cast<DepthStencilView*>(dsv);
    }
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT) override
    {
        m_blend = static_cast<BlendState*>(state);
        for (int i = 0; i < 4; ++i)
            m_blendFactor[i] = factor ? factor[i] : 1.0f;
        m_dirty |= kDirtyBlend;
    }
    void UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* rtv, const FLOAT color[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* dsv, UINT flags, FLOAT depth, UINT8 stencil) override;
    void DrawIndexed(UINT count, UINT start, INT baseVertex) override;
    void Draw(UINT count, UINT start) override;
    void ClearState() override;
    void Flush() override { glFlush(); }

    // Forgets an object that is being destroyed: its bindings and GL objects built on it.
    void forget(const void* object);
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetSampler(GLuint sampler);
    void forgetShader(uint64_t id);
    void forgetLayout(uint64_t id);
    void destroyGl();
    void setUpGl();
    GLuint framebufferFor(GLuint color, GLuint depth);
    void blitToWindow(Texture* back, int width, int height);
    // Uploads a constant buffer's content to a new slice of the ring.
    void uploadConstants(Buffer* buffer);
    // False once the ring has come round and overwritten the buffer's slice.
    bool constantsValid(const Buffer* b) const
    {
        return b->m_ringLap == m_ringLap ||
               (b->m_ringLap + 1 == m_ringLap && size_t(b->m_ringOffset) >= m_ringHead);
    }

private:
    template <class T> bool setBinding(T*& slot, T* value)
    {
        if (slot == value)
            return false;
        slot = value;
        return true;
    }
    template <class T, class U> void setSlots(T** slots, unsigned n, UINT start, UINT num, U* const* values, uint32_t dirty)
    {
        for (UINT i = 0; i < num && start + i < n; ++i)
        {
            T* v = values ? static_cast<T*>(values[i]) : nullptr;
            if (slots[start + i] != v)
            {
                slots[start + i] = v;
                m_dirty |= dirty;
            }
        }
    }
    bool prepareDraw();
    Program* program();
    Vao* vao();
    void applyRaster();
    void applyBlend();
    void applyViewport();
    void setColorMask(uint8_t mask);

    Device* m_device;

    // Bindings as the caller made them.
    struct VertexSlot
    {
        Buffer* buffer = nullptr;
        UINT stride = 0, offset = 0;
    };
    InputLayout* m_layout = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::array<VertexSlot, kVertexSlots> m_vertexBuffers{};
    Buffer* m_indexBuffer = nullptr;
    DXGI_FORMAT m_indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT m_indexOffset = 0;
    VertexShader* m_vs = nullptr;
    PixelShader* m_ps = nullptr;
    Buffer* m_constants[2][kConstantSlots] = {};
    SamplerState* m_samplers[2][kSamplerSlots] = {};
    ShaderResourceView* m_views[2][kTextureSlots] = {};
    RasterizerState* m_raster = nullptr;
    bool m_hasViewport = false;
    D3D11_VIEWPORT m_viewport = {};
    RenderTargetView* m_rtv = nullptr;
    DepthStencilView* m_dsv = nullptr;
    BlendState* m_blend = nullptr;
    float m_blendFactor[4] = {1, 1, 1, 1};
    uint32_t m_dirty = kDirtyAll;

    // GL objects built from bindings, and what GL has now.
    std::unordered_map<uint64_t, Program> m_programs;  // key: hash of the shader pair
    std::unordered_map<uint64_t, Vao> m_vaos;          // key: hash of layout and vertex shader
    std::vector<std::pair<std::pair<GLuint, GLuint>, GLuint>> m_framebuffers;
    Program* m_program = nullptr;
    Vao* m_vao = nullptr;
    GLuint m_nullTexture = 0;
    GLuint m_defaultSampler = 0;

    // The constant ring: one persistently mapped buffer written front to back;
    // a fence per quarter keeps a slice from being overwritten while draws of
    // the previous lap may still read it.
    static constexpr size_t kRingBytes = 4u << 20;
    GLuint m_ring = 0;
    uint8_t* m_ringMemory = nullptr;
    size_t m_ringHead = 0;
    size_t m_ringAlign = 256;
    unsigned m_ringQuarter = 0;
    uint64_t m_ringLap = 1;
    uint64_t m_uploads = 0;
    GLsync m_ringFences[4] = {};
    struct GlState
    {
        GLuint framebuffer = ~0u;
        GLuint program = ~0u;
        GLuint vao = ~0u;
        uint64_t uniform[2 * kConstantSlots] = {};  // upload number bound at each binding point, 0 none
        GLuint unitTexture[2 * kTextureSlots] = {};
        GLuint unitSampler[2 * kTextureSlots] = {};
        int cull = -1;  // 0 none, else GL face
        GLenum frontFace = 0;
        GLenum polygonMode = 0;
        int depthClamp = -1;
        BlendGl blend;
        bool blendKnown = false;
        float blendColor[4] = {-1, -1, -1, -1};
        float viewport[6] = {-1, -1, -1, -1, -1, -1};
    } m_gl;
};

// ---------------------------------------------------------------------------
// Device.

struct GlWindow
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

class Device final : public ID3D11Device
{
public:
    Device() : m_context(this) {}
    UINT AddRef() override { return ++m_refs; }
    UINT Release() override
    {
        UINT left = --m_refs;
        if (left == 0)
            destroy();
        return left;
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (sameGuid(riid, IID_IUnknown))
        {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOTIMPL;
    }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                         ID3D11Buffer** out) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture2D** out) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** out) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** out) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** out) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, SIZE_T size,
                              ID3D11InputLayout** out) override;
    HRESULT CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage*,
                               ID3D11VertexShader** out) override;
    HRESULT CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11PixelShader** out) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) override;
    void GetImmediateContext(ID3D11DeviceContext** out) override
    {
        if (!out)
            return;
        AddRef();
        *out = &m_context;
    }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_featureLevel; }

    bool createHeadless();
    bool createWindowed(SDL_Window* window);
    void makeCurrent()
    {
        if (s_current == this)
            return;
        if (m_window.context)
            SDL_GL_MakeCurrent(m_window.window, m_window.context);
        else
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_egl);
        s_current = this;
    }
    Context& context() { return m_context; }
    GlWindow& window() { return m_window; }
    D3D_FEATURE_LEVEL m_featureLevel = D3D_FEATURE_LEVEL_11_0;

private:
    HRESULT createShader(const void* code, SIZE_T size, Stage stage, void** out);
    void destroy();

    std::atomic<UINT> m_refs{1};
    Context m_context;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_egl = EGL_NO_CONTEXT;
    GlWindow m_window;
    static Device* s_current;
};
Device* Device::s_current = nullptr;

template <class I> Child<I>::Child(Device* device) : m_device(device)
{
    m_device->AddRef();
}

template <class I> UINT Child<I>::Release()
{
    UINT left = --m_refs;
    if (left == 0)
    {
        Device* device = m_device;
        device->makeCurrent();
        device->context().forget(this);
        delete this;
        device->Release();
    }
    return left;
}

template <class I> void Child<I>::GetDevice(ID3D11Device** out)
{
    if (!out)
        return;
    m_device->AddRef();
    *out = m_device;
}

Buffer::~Buffer()
{
    if (m_name)
    {
        m_device->context().forgetBuffer(m_name);
        glDeleteBuffers(1, &m_name);
    }
}
Texture::~Texture()
{
    m_device->context().forgetTexture(m_name);
    glDeleteTextures(1, &m_name);
}
template <class I> View<I>::~View() { m_texture->Release(); }
InputLayout::~InputLayout() { m_device->context().forgetLayout(m_id); }
RasterizerState::~RasterizerState() = default;
SamplerState::~SamplerState()
{
    m_device->context().forgetSampler(m_name);
    glDeleteSamplers(1, &m_name);
}
BlendState::~BlendState() = default;
template <class I> Shader<I>::~Shader()
{
    this->m_device->context().forgetShader(this->m_id);
    glDeleteShader(m_name);
}

UINT Context::AddRef() { return m_device->AddRef(); }
UINT Context::Release() { return m_device->Release(); }
HRESULT Context::QueryInterface(REFIID riid, void** out) { return m_device->QueryInterface(riid, out); }
void Context::GetDevice(ID3D11Device** out)
{
    if (!out)
        return;
    m_device->AddRef();
    *out = m_device;
}

// ---------------------------------------------------------------------------
// Swap chain.

class SwapChain final : public IDXGISwapChain
{
public:
    SwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc, Texture* back)
        : m_device(device), m_desc(desc), m_back(back)
    {
        m_device->AddRef();
    }
    UINT AddRef() override { return ++m_refs; }
    UINT Release() override
    {
        UINT left = --m_refs;
        if (left == 0)
        {
            Device* device = m_device;
            m_back->Release();
            delete this;
            device->Release();
        }
        return left;
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (sameGuid(riid, IID_IUnknown))
        {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetBuffer(UINT index, REFIID riid, void** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (index != 0)
            return E_INVALIDARG;
        return m_back->QueryInterface(riid, out);
    }
    HRESULT Present(UINT, UINT) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = m_desc;
        return S_OK;
    }
    bool readBack(std::vector<uint8_t>& rgba)
    {
        m_device->makeCurrent();
        const D3D11_TEXTURE2D_DESC& d = m_back->m_desc;
        rgba.resize(size_t(d.Width) * d.Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(m_back->m_name, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
        return true;
    }
    Texture* back() { return m_back; }

private:
    void capture();

    Device* m_device;
    DXGI_SWAP_CHAIN_DESC m_desc;
    Texture* m_back;
    std::atomic<UINT> m_refs{1};
    uint64_t m_frame = 0;
};

// Recording aid: DEMO_CAPTURE_DIR=DIR with DEMO_CAPTURE_FRAMES=a,b,c and/or
// DEMO_CAPTURE_EVERY=K writes those frames (0 = the first Present) as
// DIR/frame-NNNNNN.png, top row first.
struct CaptureSettings
{
    std::string dir;
    std::vector<uint64_t> frames;
    uint64_t every = 0;
    static const CaptureSettings& get()
    {
        static const CaptureSettings settings = [] {
            CaptureSettings s;
            if (const char* dir = std::getenv("DEMO_CAPTURE_DIR"))
                s.dir = dir;
            if (const char* list = std::getenv("DEMO_CAPTURE_FRAMES"))
                for (const char* p = list; *p;)
                {
                    char* end = nullptr;
                    const unsigned long long n = std::strtoull(p, &end, 10);
                    if (end == p)
                        ++p;
                    else
                    {
                        s.frames.push_back(n);
                        p = end;
                    }
                }
            if (const char* every = std::getenv("DEMO_CAPTURE_EVERY"))
                s.every = std::strtoull(every, nullptr, 10);
            return s;
        }();
        return settings;
    }
    bool wants(uint64_t frame) const
    {
        if (dir.empty())
            return false;
        if (every > 0 && frame % every == 0)
            return true;
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
};

void SwapChain::capture()
{
    const CaptureSettings& settings = CaptureSettings::get();
    if (!settings.wants(m_frame))
        return;
    std::vector<uint8_t> rgba;
    readBack(rgba);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(m_frame));
    const std::string path = settings.dir + name;
    const int w = int(m_back->m_desc.Width), h = int(m_back->m_desc.Height);
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4))
        std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
}

HRESULT SwapChain::Present(UINT, UINT)
{
    m_device->makeCurrent();
    capture();
    ++m_frame;
    GlWindow& win = m_device->window();
    if (!win.context)
    {
        glFlush();
        return S_OK;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win.window, &w, &h);
    m_device->context().blitToWindow(m_back, w, h);
    SDL_GL_SwapWindow(win.window);
    return S_OK;
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// ---------------------------------------------------------------------------
// Context: GL objects and state resolution.

void Context::setUpGl()
{
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The device's one depth-stencil state: less-than, writes on, stencil off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const uint8_t zero[4] = {0, 0, 0, 0};
    glCreateTextures(GL_TEXTURE_2D, 1, &m_nullTexture);
    glTextureStorage2D(m_nullTexture, 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(m_nullTexture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);

    // The Direct3D default sampler: trilinear, clamped, every mip level.
    glCreateSamplers(1, &m_defaultSampler);
    glSamplerParameteri(m_defaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_defaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(m_defaultSampler, wrap, GL_CLAMP_TO_EDGE);
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    m_ringAlign = size_t(std::max(align, 16));
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &m_ring);
    glNamedBufferStorage(m_ring, GLsizeiptr(kRingBytes), nullptr, flags);
    m_ringMemory = static_cast<uint8_t*>(glMapNamedBufferRange(m_ring, 0, GLsizeiptr(kRingBytes), flags));
    m_dirty = kDirtyAll;
}

void Context::uploadConstants(Buffer* buffer)
{
    const size_t bytes = (buffer->m_shadow.size() + m_ringAlign - 1) / m_ringAlign * m_ringAlign;
    if (m_ringHead + bytes > kRingBytes)
    {
        m_ringHead = 0;
        ++m_ringLap;
    }
    const size_t quarterBytes = kRingBytes / 4;
    const unsigned last = unsigned((m_ringHead + bytes - 1) / quarterBytes);
    while (m_ringQuarter != last)
    {
        // Leaving a quarter: fence it; entering the next: wait for its fence of the previous lap.
        m_ringFences[m_ringQuarter] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_ringQuarter = (m_ringQuarter + 1) % 4;
        if (GLsync fence = m_ringFences[m_ringQuarter])
        {
            glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
            glDeleteSync(fence);
            m_ringFences[m_ringQuarter] = nullptr;
        }
    }
    std::memcpy(m_ringMemory + m_ringHead, buffer->m_shadow.data(), buffer->m_shadow.size());
    buffer->m_ringOffset = GLintptr(m_ringHead);
    buffer->m_ringLap = m_ringLap;
    buffer->m_upload = ++m_uploads;
    m_ringHead += bytes;
    m_dirty |= kDirtyConstants;
}

void Context::destroyGl()
{
    for (auto& [key, p] : m_programs)
        glDeleteProgram(p.name);
    m_programs.clear();
    for (auto& [key, v] : m_vaos)
        glDeleteVertexArrays(1, &v.name);
    m_vaos.clear();
    for (auto& f : m_framebuffers)
        glDeleteFramebuffers(1, &f.second);
    m_framebuffers.clear();
    glDeleteTextures(1, &m_nullTexture);
    glDeleteSamplers(1, &m_defaultSampler);
    for (GLsync& fence : m_ringFences)
        if (fence)
        {
            glDeleteSync(fence);
            fence = nullptr;
        }
    if (m_ring)
    {
        glUnmapNamedBuffer(m_ring);
        glDeleteBuffers(1, &m_ring);
        m_ring = 0;
    }
    m_program = nullptr;
    m_vao = nullptr;
}

void Context::forget(const void* object)
{
    bool any = false;
    auto drop = [&](auto*& slot) {
        if (static_cast<const void*>(slot) == object)
        {
            slot = nullptr;
            any = true;
        }
    };
    drop(m_layout);
    drop(m_indexBuffer);
    drop(m_vs);
    drop(m_ps);
    drop(m_raster);
    drop(m_rtv);
    drop(m_dsv);
    drop(m_blend);
    for (auto& v : m_vertexBuffers)
        drop(v.buffer);
    for (int s = 0; s < 2; ++s)
    {
        for (auto& c : m_constants[s])
            drop(c);
        for (auto& c : m_samplers[s])
            drop(c);
        for (auto& c : m_views[s])
            drop(c);
    }
    if (any)
        m_dirty = kDirtyAll;
}

void Context::forgetTexture(GLuint texture)
{
    for (size_t i = 0; i < m_framebuffers.size();)
    {
        if (m_framebuffers[i].first.first == texture || m_framebuffers[i].first.second == texture)
        {
            if (m_gl.framebuffer == m_framebuffers[i].second)
                m_gl.framebuffer = ~0u;
            glDeleteFramebuffers(1, &m_framebuffers[i].second);
            m_framebuffers.erase(m_framebuffers.begin() + long(i));
        }
        else
            ++i;
    }
    for (auto& t : m_gl.unitTexture)
        if (t == texture)
            t = 0;
    m_dirty |= kDirtyFramebuffer | kDirtyTextures;
}

// GL names are reused: every record of a deleted name goes, so that a new object
// with the same name is bound again.
void Context::forgetBuffer(GLuint buffer)
{
    for (auto& [key, v] : m_vaos)
    {
        for (unsigned slot = 0; slot < kVertexSlots; ++slot)
            if (v.bound[slot].buffer == buffer)
            {
                glVertexArrayVertexBuffer(v.name, slot, 0, 0, 0);
                v.bound[slot] = VertexBinding();
            }
        if (v.elements == buffer)
        {
            glVertexArrayElementBuffer(v.name, 0);
            v.elements = 0;
        }
    }
    m_dirty |= kDirtyVertexBuffers | kDirtyIndexBuffer;
}

void Context::forgetSampler(GLuint sampler)
{
    for (auto& u : m_gl.unitSampler)
        if (u == sampler)
            u = 0;
    m_dirty |= kDirtyTextures;
}

void Context::forgetShader(uint64_t id)
{
    for (auto it = m_programs.begin(); it != m_programs.end();)
    {
        if (it->second.vs == id || it->second.ps == id)
        {
            if (m_gl.program == it->second.name)
                m_gl.program = ~0u;
            glDeleteProgram(it->second.name);
            it = m_programs.erase(it);
        }
        else
            ++it;
    }
    for (auto it = m_vaos.begin(); it != m_vaos.end();)
    {
        if (it->second.vs == id)
        {
            if (m_gl.vao == it->second.name)
                m_gl.vao = ~0u;
            glDeleteVertexArrays(1, &it->second.name);
            it = m_vaos.erase(it);
        }
        else
            ++it;
    }
    m_program = nullptr;
    m_vao = nullptr;
    m_dirty |= kDirtyProgram | kDirtyVao;
}

void Context::forgetLayout(uint64_t id)
{
    for (auto it = m_vaos.begin(); it != m_vaos.end();)
    {
        if (it->second.layout == id)
        {
            if (m_gl.vao == it->second.name)
                m_gl.vao = ~0u;
            glDeleteVertexArrays(1, &it->second.name);
            it = m_vaos.erase(it);
        }
        else
            ++it;
    }
    m_vao = nullptr;
    m_dirty |= kDirtyVao;
}

GLuint Context::framebufferFor(GLuint color, GLuint depth)
{
    for (auto& f : m_framebuffers)
        if (f.first.first == color && f.first.second == depth)
            return f.second;
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    if (color)
    {
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, color, 0);
        glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
    }
    else
    {
        glNamedFramebufferDrawBuffer(fbo, GL_NONE);
        glNamedFramebufferReadBuffer(fbo, GL_NONE);
    }
    if (depth)
        glNamedFramebufferTexture(fbo, GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
    m_framebuffers.push_back({{color, depth}, fbo});
    return fbo;
}

void Context::setColorMask(uint8_t mask)
{
    if (m_gl.blendKnown && m_gl.blend.mask == mask)
        return;
    glColorMaski(0, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    m_gl.blend.mask = mask;
    ++g_stats.stateChanges;
}

void Context::blitToWindow(Texture* back, int width, int height)
{
    const GLuint source = framebufferFor(back->m_name, 0);
    const GLint bw = GLint(back->m_desc.Width), bh = GLint(back->m_desc.Height);
    setColorMask(0xF);
    m_dirty |= kDirtyBlend;
    // Row 0 of our framebuffer is the top of the picture; the window's is the bottom.
    glBlitNamedFramebuffer(source, 0, 0, 0, bw, bh, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                           (width == bw && height == bh) ? GL_NEAREST : GL_LINEAR);
}

void Context::applyRaster()
{
    D3D11_RASTERIZER_DESC d = {};
    if (m_raster)
        d = m_raster->m_desc;
    else
    {
        d.FillMode = D3D11_FILL_SOLID;
        d.CullMode = D3D11_CULL_BACK;
        d.DepthClipEnable = TRUE;
    }
    const int cull = d.CullMode == D3D11_CULL_NONE ? 0 : d.CullMode == D3D11_CULL_FRONT ? int(GL_FRONT) : int(GL_BACK);
    if (cull != m_gl.cull)
    {
        if (cull == 0)
            glDisable(GL_CULL_FACE);
        else
        {
            if (m_gl.cull <= 0)
                glEnable(GL_CULL_FACE);
            glCullFace(GLenum(cull));
        }
        m_gl.cull = cull;
        ++g_stats.stateChanges;
    }
    const GLenum front = d.FrontCounterClockwise ? GL_CCW : GL_CW;
    if (front != m_gl.frontFace)
    {
        glFrontFace(front);
        m_gl.frontFace = front;
        ++g_stats.stateChanges;
    }
    const GLenum mode = d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (mode != m_gl.polygonMode)
    {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        m_gl.polygonMode = mode;
        ++g_stats.stateChanges;
    }
    const int clamp = d.DepthClipEnable ? 0 : 1;
    if (clamp != m_gl.depthClamp)
    {
        if (clamp)
            glEnable(GL_DEPTH_CLAMP);
        else
            glDisable(GL_DEPTH_CLAMP);
        m_gl.depthClamp = clamp;
        ++g_stats.stateChanges;
    }
}

void Context::applyBlend()
{
    const BlendGl b = m_blend ? m_blend->m_gl : BlendGl();
    if (!m_gl.blendKnown || b.enable != m_gl.blend.enable)
    {
        if (b.enable)
            glEnablei(GL_BLEND, 0);
        else
            glDisablei(GL_BLEND, 0);
        ++g_stats.stateChanges;
    }
    if (b.enable && (!m_gl.blendKnown || b.src != m_gl.blend.src || b.dst != m_gl.blend.dst ||
                     b.srcA != m_gl.blend.srcA || b.dstA != m_gl.blend.dstA))
    {
        glBlendFuncSeparatei(0, b.src, b.dst, b.srcA, b.dstA);
        ++g_stats.stateChanges;
    }
    if (b.enable && (!m_gl.blendKnown || b.op != m_gl.blend.op || b.opA != m_gl.blend.opA))
    {
        glBlendEquationSeparatei(0, b.op, b.opA);
        ++g_stats.stateChanges;
    }
    const uint8_t mask = b.mask;
    if (!m_gl.blendKnown || mask != m_gl.blend.mask)
    {
        glColorMaski(0, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        ++g_stats.stateChanges;
    }
    if (b.enable)
    {
        m_gl.blend = b;
    }
    else
    {
        m_gl.blend.enable = false;
        m_gl.blend.mask = mask;
    }
    m_gl.blendKnown = true;
    if (b.enable && std::memcmp(m_blendFactor, m_gl.blendColor, sizeof m_blendFactor) != 0)
    {
        glBlendColor(m_blendFactor[0], m_blendFactor[1], m_blendFactor[2], m_blendFactor[3]);
        std::memcpy(m_gl.blendColor, m_blendFactor, sizeof m_blendFactor);
        ++g_stats.stateChanges;
    }
}

void Context::applyViewport()
{
    float v[6] = {0, 0, 0, 0, 0, 1};
    if (m_hasViewport)
    {
        v[0] = m_viewport.TopLeftX + kFillRuleNudgeX;
        v[1] = m_viewport.TopLeftY + kFillRuleNudgeY;
        v[2] = m_viewport.Width;
        v[3] = m_viewport.Height;
        v[4] = m_viewport.MinDepth;
        v[5] = m_viewport.MaxDepth;
    }
    if (std::memcmp(v, m_gl.viewport, 4 * sizeof(float)) != 0)
    {
        glViewportIndexedf(0, v[0], v[1], v[2], v[3]);
        ++g_stats.stateChanges;
    }
    if (v[4] != m_gl.viewport[4] || v[5] != m_gl.viewport[5])
    {
        glDepthRangeIndexed(0, v[4], v[5]);
        ++g_stats.stateChanges;
    }
    std::memcpy(m_gl.viewport, v, sizeof v);
}

uint64_t pairKey(uint64_t a, uint64_t b) { return a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull); }

Program* Context::program()
{
    if (!m_vs)
        return nullptr;
    const uint64_t vsId = m_vs->id(), psId = m_ps ? m_ps->id() : 0;
    const uint64_t key = pairKey(vsId, psId);
    auto it = m_programs.find(key);
    if (it != m_programs.end() && it->second.vs == vsId && it->second.ps == psId)
        return &it->second;

    Program p;
    p.vs = vsId;
    p.ps = psId;
    p.name = glCreateProgram();
    glAttachShader(p.name, m_vs->m_name);
    if (m_ps)
        glAttachShader(p.name, m_ps->m_name);
    glLinkProgram(p.name);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[2048] = {};
        glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
        std::fprintf(stderr, "gfx: shader pair does not link: %s\n", log);
        glDeleteProgram(p.name);
        return nullptr;
    }
    ++g_stats.programsLinked;
    // Every combined sampler of the pair gets a texture unit of its own.
    auto assign = [&](const CrossCompiled& info, bool pixel) {
        for (const auto& s : info.samplers)
        {
            const GLint location = glGetUniformLocation(p.name, s.name.c_str());
            if (location < 0)
                continue;  // optimised away
            glProgramUniform1i(p.name, location, GLint(p.units.size()));
            p.units.push_back({pixel, s.t, s.s});
        }
    };
    assign(m_vs->m_info, false);
    if (m_ps)
        assign(m_ps->m_info, true);
    if (p.units.size() > 2 * kTextureSlots)
    {
        glDeleteProgram(p.name);
        return nullptr;
    }
    return &(m_programs[key] = p);
}

GLint formatComponents(DXGI_FORMAT format, GLenum& type, GLboolean& normalized)
{
    type = GL_FLOAT;
    normalized = GL_FALSE;
    switch (format)
    {
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return 4;
    case DXGI_FORMAT_R32G32B32_FLOAT: return 3;
    case DXGI_FORMAT_R32G32_FLOAT: return 2;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        type = GL_UNSIGNED_BYTE;
        normalized = GL_TRUE;
        return 4;
    default: return 0;
    }
}

unsigned formatBytes(DXGI_FORMAT format)
{
    GLenum type;
    GLboolean normalized;
    const GLint n = formatComponents(format, type, normalized);
    return type == GL_FLOAT ? unsigned(n) * 4 : unsigned(n);
}

Vao* Context::vao()
{
    if (!m_vs)
        return nullptr;
    const uint64_t layoutId = m_layout ? m_layout->id() : 0, vsId = m_vs->id();
    const uint64_t key = pairKey(layoutId, vsId) ^ 0x5555;
    auto it = m_vaos.find(key);
    if (it != m_vaos.end() && it->second.layout == layoutId && it->second.vs == vsId)
        return &it->second;
    Vao v;
    v.layout = layoutId;
    v.vs = vsId;
    glCreateVertexArrays(1, &v.name);
    if (m_layout)
        for (const auto& input : m_vs->m_info.inputs)
            for (const auto& e : m_layout->m_elements)
                if (e.semantic == input.semantic && e.semanticIndex == input.semanticIndex)
                {
                    glEnableVertexArrayAttrib(v.name, input.location);
                    glVertexArrayAttribFormat(v.name, input.location, e.components, e.type, e.normalized, e.offset);
                    glVertexArrayAttribBinding(v.name, input.location, e.slot);
                    v.slots |= 1u << e.slot;
                    break;
                }
    return &(m_vaos[key] = v);
}

bool Context::prepareDraw()
{
    m_device->makeCurrent();
    if (m_dirty & kDirtyFramebuffer)
    {
        const GLuint color = m_rtv ? m_rtv->m_texture->m_name : 0;
        const GLuint depth = m_dsv ? m_dsv->m_texture->m_name : 0;
        const GLuint fbo = (color || depth) ? framebufferFor(color, depth) : 0;
        if (fbo != m_gl.framebuffer)
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            m_gl.framebuffer = fbo;
            ++g_stats.stateChanges;
        }
    }
    if (m_gl.framebuffer == 0)
        return false;  // nothing to draw into
    if (m_dirty & kDirtyViewport)
        applyViewport();
    if (m_dirty & kDirtyRaster)
        applyRaster();
    if (m_dirty & kDirtyBlend)
        applyBlend();
    if (m_dirty & kDirtyProgram)
    {
        m_program = program();
        const GLuint name = m_program ? m_program->name : 0;
        if (name != m_gl.program)
        {
            glUseProgram(name);
            m_gl.program = name;
            ++g_stats.stateChanges;
        }
        m_dirty |= kDirtyTextures;
    }
    if (!m_program)
        return false;
    if (m_dirty & kDirtyVao)
    {
        m_vao = vao();
        if (m_vao && m_vao->name != m_gl.vao)
        {
            glBindVertexArray(m_vao->name);
            m_gl.vao = m_vao->name;
            ++g_stats.stateChanges;
        }
        m_dirty |= kDirtyVertexBuffers | kDirtyIndexBuffer;
    }
    if (!m_vao)
        return false;
    if (m_dirty & kDirtyVertexBuffers)
        for (uint32_t slots = m_vao->slots; slots; slots &= slots - 1)
        {
            const unsigned slot = unsigned(__builtin_ctz(slots));
            const VertexSlot& s = m_vertexBuffers[slot];
            VertexBinding b;
            b.buffer = s.buffer ? s.buffer->m_name : 0;
            b.offset = GLintptr(s.offset);
            b.stride = GLsizei(s.stride);
            if (b != m_vao->bound[slot])
            {
                glVertexArrayVertexBuffer(m_vao->name, slot, b.buffer, b.offset, b.stride);
                m_vao->bound[slot] = b;
                ++g_stats.stateChanges;
            }
        }
    if (m_dirty & kDirtyIndexBuffer)
    {
        const GLuint elements = m_indexBuffer ? m_indexBuffer->m_name : 0;
        if (elements != m_vao->elements)
        {
            glVertexArrayElementBuffer(m_vao->name, elements);
            m_vao->elements = elements;
            ++g_stats.stateChanges;
        }
    }
    if (m_dirty & kDirtyConstants)
        for (unsigned stage = 0; stage < 2; ++stage)
            for (unsigned i = 0; i < kConstantSlots; ++i)
            {
                const unsigned binding = stage * kPixelConstantBase + i;
                Buffer* b = m_constants[stage][i];
                if (b && !constantsValid(b))
                    uploadConstants(b);  // not updated for a whole lap of the ring
                const uint64_t key = b ? b->m_upload : 0;
                if (key != m_gl.uniform[binding])
                {
                    if (b)
                        glBindBufferRange(GL_UNIFORM_BUFFER, binding, m_ring, b->m_ringOffset,
                                          GLsizeiptr(b->m_shadow.size()));
                    else
                        glBindBufferBase(GL_UNIFORM_BUFFER, binding, 0);
                    m_gl.uniform[binding] = key;
                    ++g_stats.stateChanges;
                }
            }
    if (m_dirty & kDirtyTextures)
        for (size_t unit = 0; unit < m_program->units.size(); ++unit)
        {
            const Program::Unit& u = m_program->units[unit];
            const unsigned stage = u.pixel ? 1 : 0;
            ShaderResourceView* view = u.t < kTextureSlots ? m_views[stage][u.t] : nullptr;
            SamplerState* sampler = u.s < kSamplerSlots ? m_samplers[stage][u.s] : nullptr;
            const GLuint texture = view ? view->m_texture->m_name : m_nullTexture;
            const GLuint samplerName = sampler ? sampler->m_name : m_defaultSampler;
            if (texture != m_gl.unitTexture[unit])
            {
                glBindTextureUnit(GLuint(unit), texture);
                m_gl.unitTexture[unit] = texture;
                ++g_stats.stateChanges;
            }
            if (samplerName != m_gl.unitSampler[unit])
            {
                glBindSampler(GLuint(unit), samplerName);
                m_gl.unitSampler[unit] = samplerName;
                ++g_stats.stateChanges;
            }
        }
    m_dirty = 0;
    return true;
}

GLenum glTopology(D3D11_PRIMITIVE_TOPOLOGY t)
{
    switch (t)
    {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_NONE;
    }
}

void Context::DrawIndexed(UINT count, UINT start, INT baseVertex)
{
    const GLenum mode = glTopology(m_topology);
    if (mode == GL_NONE || !m_indexBuffer || count == 0)
        return;
    GLenum type;
    size_t size;
    if (m_indexFormat == DXGI_FORMAT_R32_UINT)
        type = GL_UNSIGNED_INT, size = 4;
    else if (m_indexFormat == DXGI_FORMAT_R16_UINT)
        type = GL_UNSIGNED_SHORT, size = 2;
    else
        return;
    // Indices beyond the end of the buffer are not read: Direct3D reads them as 0,
    // GL would be undefined, so such a draw is dropped.
    const uint64_t end = uint64_t(m_indexOffset) + (uint64_t(start) + count) * size;
    if (end > m_indexBuffer->m_desc.ByteWidth)
        return;
    if (!prepareDraw())
        return;
    glDrawElementsBaseVertex(mode, GLsizei(count), type,
                             reinterpret_cast<const void*>(uintptr_t(m_indexOffset + start * size)), baseVertex);
    ++g_stats.draws;
}

void Context::Draw(UINT count, UINT start)
{
    const GLenum mode = glTopology(m_topology);
    if (mode == GL_NONE || count == 0 || !prepareDraw())
        return;
    glDrawArrays(mode, GLint(start), GLsizei(count));
    ++g_stats.draws;
}

void Context::UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                                UINT rowPitch, UINT)
{
    if (!dst || !data)
        return;
    m_device->makeCurrent();
    void* iface = nullptr;
    if (SUCCEEDED(dst->QueryInterface(IID_ID3D11Texture2D, &iface)))
    {
        Texture* t = static_cast<Texture*>(static_cast<ID3D11Texture2D*>(iface));
        t->Release();
        if (t->isDepth() || subresource >= t->m_desc.MipLevels)
            return;
        const UINT w = std::max(1u, t->m_desc.Width >> subresource), h = std::max(1u, t->m_desc.Height >> subresource);
        UINT x0 = 0, y0 = 0, x1 = w, y1 = h;
        if (box)
        {
            x0 = box->left, y0 = box->top, x1 = box->right, y1 = box->bottom;
            if (x0 >= x1 || y0 >= y1 || x1 > w || y1 > h)
                return;
        }
        const UINT width = x1 - x0;
        if (rowPitch < width * 4)
            rowPitch = width * 4;
        if (rowPitch % 4 == 0)
        {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPitch / 4));
            glTextureSubImage2D(t->m_name, GLint(subresource), GLint(x0), GLint(y0), GLsizei(width),
                                GLsizei(y1 - y0), GL_RGBA, GL_UNSIGNED_BYTE, data);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        else
            for (UINT y = y0; y < y1; ++y)
                glTextureSubImage2D(t->m_name, GLint(subresource), GLint(x0), GLint(y), GLsizei(width), 1, GL_RGBA,
                                    GL_UNSIGNED_BYTE, static_cast<const uint8_t*>(data) + size_t(y - y0) * rowPitch);
        return;
    }
    Buffer* b = static_cast<Buffer*>(static_cast<ID3D11Buffer*>(dst));
    if (subresource != 0)
        return;
    UINT from = 0, to = b->m_desc.ByteWidth;
    if (box)
    {
        if (box->left >= box->right || box->right > b->m_desc.ByteWidth)
            return;
        from = box->left;
        to = box->right;
    }
    if (b->isConstant())
    {
        std::memcpy(b->m_shadow.data() + from, data, to - from);
        uploadConstants(b);
    }
    else
        glNamedBufferSubData(b->m_name, GLintptr(from), GLsizeiptr(to - from), data);
}

void Context::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4])
{
    if (!view || !color)
        return;
    m_device->makeCurrent();
    const GLuint fbo = framebufferFor(static_cast<RenderTargetView*>(view)->m_texture->m_name, 0);
    setColorMask(0xF);  // clears ignore the write mask
    m_dirty |= kDirtyBlend;
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, color);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil)
{
    if (!view)
        return;
    m_device->makeCurrent();
    const GLuint fbo = framebufferFor(0, static_cast<DepthStencilView*>(view)->m_texture->m_name);
    const bool d = flags & D3D11_CLEAR_DEPTH, s = flags & D3D11_CLEAR_STENCIL;
    if (d && s)
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, GLint(stencil));
    else if (d)
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
    else if (s)
    {
        const GLint value = stencil;
        glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &value);
    }
}

void Context::ClearState()
{
    m_layout = nullptr;
    m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    m_vertexBuffers = {};
    m_indexBuffer = nullptr;
    m_indexFormat = DXGI_FORMAT_UNKNOWN;
    m_indexOffset = 0;
    m_vs = nullptr;
    m_ps = nullptr;
    std::memset(m_constants, 0, sizeof m_constants);
    std::memset(m_samplers, 0, sizeof m_samplers);
    std::memset(m_views, 0, sizeof m_views);
    m_raster = nullptr;
    m_hasViewport = false;
    m_rtv = nullptr;
    m_dsv = nullptr;
    m_blend = nullptr;
    for (float& f : m_blendFactor)
        f = 1.0f;
    m_dirty = kDirtyAll;
}

// ---------------------------------------------------------------------------
// Device: creation of objects.

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** out)
{
    if (out)
        *out = nullptr;
    if (!desc || desc->ByteWidth == 0)
        return E_INVALIDARG;
    const UINT known = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    if ((desc->BindFlags & ~known) != 0 || desc->BindFlags == 0 ||
        (desc->Usage != D3D11_USAGE_DEFAULT && desc->Usage != D3D11_USAGE_IMMUTABLE))
        return E_INVALIDARG;
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) &&
        (desc->ByteWidth % 16 != 0 || desc->ByteWidth > 65536 || desc->BindFlags != D3D11_BIND_CONSTANT_BUFFER))
        return E_INVALIDARG;
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!data || !data->pSysMem))
        return E_INVALIDARG;
    if (data && !data->pSysMem)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    makeCurrent();
    if (desc->BindFlags == D3D11_BIND_CONSTANT_BUFFER)
    {
        Buffer* b = new Buffer(this, *desc, 0);
        b->m_shadow.assign(desc->ByteWidth, 0);
        if (data)
            std::memcpy(b->m_shadow.data(), data->pSysMem, desc->ByteWidth);
        m_context.uploadConstants(b);
        *out = b;
        return S_OK;
    }
    clearGlErrors();
    GLuint name = 0;
    glCreateBuffers(1, &name);
    glNamedBufferStorage(name, GLsizeiptr(desc->ByteWidth), data ? data->pSysMem : nullptr,
                         desc->Usage == D3D11_USAGE_IMMUTABLE ? 0 : GL_DYNAMIC_STORAGE_BIT);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &name);
        return E_OUTOFMEMORY;
    }
    *out = new Buffer(this, *desc, name);
    return S_OK;
}

UINT fullMipCount(UINT w, UINT h)
{
    UINT levels = 1;
    while ((w | h) > 1)
    {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++levels;
    }
    return levels;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                ID3D11Texture2D** out)
{
    if (out)
        *out = nullptr;
    if (!desc || desc->Width == 0 || desc->Height == 0 || desc->Width > 16384 || desc->Height > 16384 ||
        desc->ArraySize != 1 || desc->SampleDesc.Count != 1 || desc->SampleDesc.Quality != 0 ||
        (desc->Usage != D3D11_USAGE_DEFAULT && desc->Usage != D3D11_USAGE_IMMUTABLE))
        return E_INVALIDARG;
    D3D11_TEXTURE2D_DESC d = *desc;
    const UINT full = fullMipCount(d.Width, d.Height);
    if (d.MipLevels == 0)
        d.MipLevels = full;
    if (d.MipLevels > full)
        return E_INVALIDARG;
    GLenum internal;
    if (d.Format == DXGI_FORMAT_R8G8B8A8_UNORM)
    {
        if ((d.BindFlags & ~UINT(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) != 0)
            return E_INVALIDARG;
        internal = GL_RGBA8;
    }
    else if (d.Format == DXGI_FORMAT_D24_UNORM_S8_UINT)
    {
        if (d.BindFlags != D3D11_BIND_DEPTH_STENCIL || data || d.MipLevels != 1)
            return E_INVALIDARG;
        internal = GL_DEPTH24_STENCIL8;
    }
    else
        return E_INVALIDARG;
    if (data)
        for (UINT level = 0; level < d.MipLevels; ++level)
            if (!data[level].pSysMem || data[level].SysMemPitch < std::max(1u, d.Width >> level) * 4)
                return E_INVALIDARG;
    if (d.Usage == D3D11_USAGE_IMMUTABLE && !data)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    makeCurrent();
    clearGlErrors();
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    glTextureStorage2D(name, GLsizei(d.MipLevels), internal, GLsizei(d.Width), GLsizei(d.Height));
    if (data)
        for (UINT level = 0; level < d.MipLevels; ++level)
        {
            const UINT w = std::max(1u, d.Width >> level), h = std::max(1u, d.Height >> level);
            const UINT pitch = data[level].SysMemPitch;
            const uint8_t* pixels = static_cast<const uint8_t*>(data[level].pSysMem);
            if (pitch % 4 == 0)
            {
                glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / 4));
                glTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE,
                                    pixels);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
            else
                for (UINT y = 0; y < h; ++y)
                    glTextureSubImage2D(name, GLint(level), 0, GLint(y), GLsizei(w), 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                        pixels + size_t(y) * pitch);
        }
    else
        // New memory reads as zero, as it does on the platform (depth 0, transparent black).
        for (UINT level = 0; level < d.MipLevels; ++level)
            glClearTexImage(name, GLint(level), internal == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL : GL_RGBA,
                            internal == GL_DEPTH24_STENCIL8 ? GL_UNSIGNED_INT_24_8 : GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return E_OUTOFMEMORY;
    }
    *out = new Texture(this, d, name);
    return S_OK;
}

Texture* asTexture(ID3D11Resource* resource)
{
    if (!resource)
        return nullptr;
    void* iface = nullptr;
    if (FAILED(resource->QueryInterface(IID_ID3D11Texture2D, &iface)))
        return nullptr;
    Texture* t = static_cast<Texture*>(static_cast<ID3D11Texture2D*>(iface));
    t->Release();
    return t;
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** out)
{
    if (out)
        *out = nullptr;
    Texture* t = asTexture(resource);
    if (!t || !(t->m_desc.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    // Views of the whole texture in its own format only.
    if (desc && ((desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format) ||
                 desc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D || desc->Texture2D.MostDetailedMip != 0 ||
                 (desc->Texture2D.MipLevels != UINT(-1) && desc->Texture2D.MipLevels != t->m_desc.MipLevels)))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    *out = new ShaderResourceView(this, t);
    return S_OK;
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** out)
{
    if (out)
        *out = nullptr;
    Texture* t = asTexture(resource);
    if (!t || !(t->m_desc.BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    if (desc && ((desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format) ||
                 desc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D || desc->Texture2D.MipSlice != 0))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    *out = new RenderTargetView(this, t);
    return S_OK;
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** out)
{
    if (out)
        *out = nullptr;
    Texture* t = asTexture(resource);
    if (!t || !t->isDepth())
        return E_INVALIDARG;
    if (desc && ((desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format) ||
                 desc->ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D || desc->Texture2D.MipSlice != 0 ||
                 desc->Flags != 0))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    *out = new DepthStencilView(this, t);
    return S_OK;
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code,
                                  SIZE_T size, ID3D11InputLayout** out)
{
    if (out)
        *out = nullptr;
    if (!elements || count == 0 || count > 32)
        return E_INVALIDARG;
    std::vector<LayoutElement> list;
    UINT next[kVertexSlots] = {};
    for (UINT i = 0; i < count; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        LayoutElement l;
        if (!e.SemanticName || e.InputSlot >= kVertexSlots || e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA)
            return E_INVALIDARG;
        l.components = formatComponents(e.Format, l.type, l.normalized);
        if (l.components == 0)
            return E_INVALIDARG;
        unsigned index;
        splitSemantic(e.SemanticName, l.semantic, index);
        if (index != 0 && std::string(e.SemanticName).size() != l.semantic.size())
            return E_INVALIDARG;  // the index belongs in SemanticIndex
        l.semanticIndex = e.SemanticIndex;
        l.slot = e.InputSlot;
        l.offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
        if (l.offset > 2047)
            return E_INVALIDARG;
        next[e.InputSlot] = l.offset + formatBytes(e.Format);
        for (const auto& other : list)
            if (other.semantic == l.semantic && other.semanticIndex == l.semanticIndex)
                return E_INVALIDARG;
        list.push_back(l);
    }
    // Every input of the vertex shader must find its element.
    CrossCompiled info;
    std::string error;
    if (!crossCompile(code, size, info, error) || info.stage != Stage::Vertex)
        return E_INVALIDARG;
    for (const auto& input : info.inputs)
    {
        bool found = false;
        for (const auto& l : list)
            found = found || (l.semantic == input.semantic && l.semanticIndex == input.semanticIndex);
        if (!found)
            return E_INVALIDARG;
    }
    if (!out)
        return S_FALSE;
    *out = new InputLayout(this, std::move(list));
    return S_OK;
}

HRESULT Device::createShader(const void* code, SIZE_T size, Stage stage, void** out)
{
    CrossCompiled info;
    std::string error;
    if (!crossCompile(code, size, info, error))
    {
        std::fprintf(stderr, "gfx: shader code refused: %s\n", error.c_str());
        return E_INVALIDARG;
    }
    if (info.stage != stage)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    makeCurrent();
    const GLuint name = glCreateShader(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* source = info.glsl.c_str();
    glShaderSource(name, 1, &source, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[4096] = {};
        glGetShaderInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "gfx: GLSL does not compile: %s\n%s\n", log, source);
        glDeleteShader(name);
        return E_FAIL;
    }
    if (stage == Stage::Vertex)
        *out = static_cast<ID3D11VertexShader*>(new VertexShader(this, name, std::move(info)));
    else
        *out = static_cast<ID3D11PixelShader*>(new PixelShader(this, name, std::move(info)));
    return S_OK;
}

HRESULT Device::CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11VertexShader** out)
{
    if (out)
        *out = nullptr;
    return createShader(code, size, Stage::Vertex, reinterpret_cast<void**>(out));
}

HRESULT Device::CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11PixelShader** out)
{
    if (out)
        *out = nullptr;
    return createShader(code, size, Stage::Pixel, reinterpret_cast<void**>(out));
}

bool glBlendFactor(D3D11_BLEND b, bool alpha, GLenum& out)
{
    switch (b)
    {
    case D3D11_BLEND_ZERO: out = GL_ZERO; return true;
    case D3D11_BLEND_ONE: out = GL_ONE; return true;
    case D3D11_BLEND_SRC_COLOR: out = GL_SRC_COLOR; return !alpha;
    case D3D11_BLEND_INV_SRC_COLOR: out = GL_ONE_MINUS_SRC_COLOR; return !alpha;
    case D3D11_BLEND_SRC_ALPHA: out = GL_SRC_ALPHA; return true;
    case D3D11_BLEND_INV_SRC_ALPHA: out = GL_ONE_MINUS_SRC_ALPHA; return true;
    case D3D11_BLEND_DEST_ALPHA: out = GL_DST_ALPHA; return true;
    case D3D11_BLEND_INV_DEST_ALPHA: out = GL_ONE_MINUS_DST_ALPHA; return true;
    case D3D11_BLEND_DEST_COLOR: out = GL_DST_COLOR; return !alpha;
    case D3D11_BLEND_INV_DEST_COLOR: out = GL_ONE_MINUS_DST_COLOR; return !alpha;
    case D3D11_BLEND_SRC_ALPHA_SAT: out = GL_SRC_ALPHA_SATURATE; return true;
    case D3D11_BLEND_BLEND_FACTOR: out = GL_CONSTANT_COLOR; return true;
    case D3D11_BLEND_INV_BLEND_FACTOR: out = GL_ONE_MINUS_CONSTANT_COLOR; return true;
    default: return false;
    }
}

bool glBlendOp(D3D11_BLEND_OP op, GLenum& out)
{
    switch (op)
    {
    case D3D11_BLEND_OP_ADD: out = GL_FUNC_ADD; return true;
    case D3D11_BLEND_OP_SUBTRACT: out = GL_FUNC_SUBTRACT; return true;
    case D3D11_BLEND_OP_REV_SUBTRACT: out = GL_FUNC_REVERSE_SUBTRACT; return true;
    case D3D11_BLEND_OP_MIN: out = GL_MIN; return true;
    case D3D11_BLEND_OP_MAX: out = GL_MAX; return true;
    default: return false;
    }
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out)
{
    if (out)
        *out = nullptr;
    if (!desc || desc->AlphaToCoverageEnable || desc->IndependentBlendEnable)
        return E_INVALIDARG;  // one render target, no multisampling
    const D3D11_RENDER_TARGET_BLEND_DESC& rt = desc->RenderTarget[0];
    BlendGl gl;
    gl.enable = rt.BlendEnable != FALSE;
    gl.mask = rt.RenderTargetWriteMask & 0xF;
    if (gl.enable && !(glBlendFactor(rt.SrcBlend, false, gl.src) && glBlendFactor(rt.DestBlend, false, gl.dst) &&
                       glBlendFactor(rt.SrcBlendAlpha, true, gl.srcA) &&
                       glBlendFactor(rt.DestBlendAlpha, true, gl.dstA) && glBlendOp(rt.BlendOp, gl.op) &&
                       glBlendOp(rt.BlendOpAlpha, gl.opA)))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    *out = new BlendState(this, gl);
    return S_OK;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out)
{
    if (out)
        *out = nullptr;
    if (!desc || (desc->FillMode != D3D11_FILL_SOLID && desc->FillMode != D3D11_FILL_WIREFRAME) ||
        desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK)
        return E_INVALIDARG;
    // Depth bias and scissor rectangles are not part of this layer.
    if (desc->DepthBias != 0 || desc->DepthBiasClamp != 0.0f || desc->SlopeScaledDepthBias != 0.0f ||
        desc->ScissorEnable)
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    *out = new RasterizerState(this, *desc);
    return S_OK;
}

bool glAddress(D3D11_TEXTURE_ADDRESS_MODE m, GLint& out)
{
    switch (m)
    {
    case D3D11_TEXTURE_ADDRESS_WRAP: out = GL_REPEAT; return true;
    case D3D11_TEXTURE_ADDRESS_MIRROR: out = GL_MIRRORED_REPEAT; return true;
    case D3D11_TEXTURE_ADDRESS_CLAMP: out = GL_CLAMP_TO_EDGE; return true;
    case D3D11_TEXTURE_ADDRESS_BORDER: out = GL_CLAMP_TO_BORDER; return true;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: out = GL_MIRROR_CLAMP_TO_EDGE; return true;
    default: return false;
    }
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out)
{
    if (out)
        *out = nullptr;
    if (!desc)
        return E_INVALIDARG;
    const UINT f = UINT(desc->Filter);
    const bool anisotropic = desc->Filter == D3D11_FILTER_ANISOTROPIC;
    if ((f & ~0x55u) != 0 && !anisotropic)
        return E_INVALIDARG;  // comparison and min/max filters are not part of this layer
    GLint wrap[3];
    if (!glAddress(desc->AddressU, wrap[0]) || !glAddress(desc->AddressV, wrap[1]) ||
        !glAddress(desc->AddressW, wrap[2]) || desc->MaxLOD < desc->MinLOD ||
        (anisotropic && (desc->MaxAnisotropy < 1 || desc->MaxAnisotropy > 16)))
        return E_INVALIDARG;
    if (!out)
        return S_FALSE;
    const bool mipLinear = f & 0x1, magLinear = f & 0x4, minLinear = f & 0x10;
    const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    makeCurrent();
    clearGlErrors();
    GLuint name = 0;
    glCreateSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap[0]);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap[1]);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap[2]);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc->MinLOD);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc->MaxLOD);
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc->MipLODBias);
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc->BorderColor);
    if (anisotropic && epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, float(desc->MaxAnisotropy));
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteSamplers(1, &name);
        return E_FAIL;
    }
    *out = new SamplerState(this, name);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Device: GL contexts.

EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = [] {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            return EGL_NO_DISPLAY;
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY)
            return EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor))
            return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

bool Device::createHeadless()
{
    m_display = surfacelessDisplay();
    if (m_display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    m_egl = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_egl == EGL_NO_CONTEXT)
        return false;
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_egl))
    {
        eglDestroyContext(m_display, m_egl);
        m_egl = EGL_NO_CONTEXT;
        return false;
    }
    s_current = this;
    return epoxy_gl_version() >= 45;
}

// The driver lacks OpenGL 4.5 core: says so once per process (the renderer asks once per
// driver type), with the best the driver offers on this window. `why` is the failed
// request's error, or NULL when a context was made but reports an older version; that
// context is current then and is the one described.
void reportNoGl45(SDL_Window* window, const char* why)
{
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        return;
    const std::string failure = why ? why : "";
    std::string offered = "no OpenGL context at all";
    auto describe = [&offered] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        offered = std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
    };
    if (!why)
        describe();
    else
    {
        // A core 3.2 request gets the highest core version there is; else any context.
        const int asks[2][3] = {{3, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {2, 1, 0}};
        for (const auto& ask : asks)
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, ask[0]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, ask[1]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, ask[2]);
            if (SDL_GLContext probe = SDL_GL_CreateContext(window))
            {
                describe();
                SDL_GL_MakeCurrent(window, nullptr);
                SDL_GL_DeleteContext(probe);
                break;
            }
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    }
    std::fprintf(stderr, "gfx: the demo needs OpenGL 4.5 core; the driver offers %s%s%s\n", offered.c_str(),
                 failure.empty() ? "" : " (asking for 4.5: ", failure.empty() ? "" : (failure + ")").c_str());
}

bool Device::createWindowed(SDL_Window* window)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_window.window = window;
    m_window.context = SDL_GL_CreateContext(window);
    if (!m_window.context)
    {
        reportNoGl45(window, SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, m_window.context);
    SDL_GL_SetSwapInterval(0);  // Present never waits; some drivers refuse and do not wait anyway
    s_current = this;
    if (epoxy_gl_version() < 45)
    {
        reportNoGl45(window, nullptr);
        return false;
    }
    return true;
}

void Device::destroy()
{
    if (m_window.context || m_egl != EGL_NO_CONTEXT)
    {
        makeCurrent();
        m_context.destroyGl();
    }
    if (m_window.context)
    {
        SDL_GL_DeleteContext(m_window.context);
        m_window.context = nullptr;
    }
    if (m_egl != EGL_NO_CONTEXT)
    {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_egl);
        m_egl = EGL_NO_CONTEXT;
    }
    if (s_current == this)
        s_current = nullptr;
    delete this;
}

// The SDL window behind a window handle: the registered lookup (tests), else the
// window layer's platformSdlWindow. That reference is weak so that this library
// links without the window layer; where the linker left it out (a static
// archive member nothing else needed), the process's only OpenGL window is used.
SDL_Window* windowOf(HWND window)
{
    if (!window)
        return nullptr;
    if (g_windowResolver)
        return g_windowResolver(window);
    if (platformSdlWindow)
        return platformSdlWindow(window);
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL))
        {
            if (found)
                return nullptr;  // ambiguous
            found = w;
        }
    return found;
}

}  // namespace
}  // namespace gfx

using namespace gfx;

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter*, D3D_DRIVER_TYPE driverType, HMODULE, UINT,
                                      const D3D_FEATURE_LEVEL* pFeatureLevels, UINT featureLevels, UINT,
                                      const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** ppSwapChain,
                                      ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                                      ID3D11DeviceContext** ppImmediateContext)
{
    if (ppSwapChain)
        *ppSwapChain = nullptr;
    if (ppDevice)
        *ppDevice = nullptr;
    if (ppImmediateContext)
        *ppImmediateContext = nullptr;
    if (driverType == D3D_DRIVER_TYPE_NULL || driverType == D3D_DRIVER_TYPE_SOFTWARE || (ppSwapChain && !desc))
        return E_INVALIDARG;
    // The first requested level this device offers (all up to 11_0).
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (pFeatureLevels && featureLevels > 0)
    {
        bool found = false;
        for (UINT i = 0; i < featureLevels && !found; ++i)
            if (pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0)
            {
                level = pFeatureLevels[i];
                found = true;
            }
        if (!found)
            return E_INVALIDARG;
    }
    UINT width = 0, height = 0;
    SDL_Window* window = nullptr;
    if (desc)
    {
        if (desc->BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM || desc->SampleDesc.Count != 1 ||
            desc->BufferCount < 1)
            return E_INVALIDARG;
        width = desc->BufferDesc.Width;
        height = desc->BufferDesc.Height;
        if (!g_forceHeadless && desc->OutputWindow)
        {
            window = windowOf(desc->OutputWindow);
            if (!window)
                return E_INVALIDARG;
            if (width == 0 || height == 0)
                SDL_GetWindowSize(window, reinterpret_cast<int*>(&width), reinterpret_cast<int*>(&height));
        }
        if (width == 0 || height == 0)
            return E_INVALIDARG;
    }

    Device* device = new Device();
    device->m_featureLevel = level;
    const bool made = window ? device->createWindowed(window) : device->createHeadless();
    if (!made)
    {
        device->Release();
        return E_FAIL;
    }
    device->context().setUpGl();
    if (glGetError() != GL_NO_ERROR)
    {
        device->Release();
        return E_FAIL;
    }

    if (desc && ppSwapChain)
    {
        D3D11_TEXTURE2D_DESC t = {};
        t.Width = width;
        t.Height = height;
        t.MipLevels = 1;
        t.ArraySize = 1;
        t.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        t.SampleDesc.Count = 1;
        t.Usage = D3D11_USAGE_DEFAULT;
        t.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        ID3D11Texture2D* back = nullptr;
        if (FAILED(device->CreateTexture2D(&t, nullptr, &back)))
        {
            device->Release();
            return E_OUTOFMEMORY;
        }
        // The picture starts black, as a new swap chain's does.
        Texture* backTexture = static_cast<Texture*>(back);
        const float black[4] = {0, 0, 0, 1};
        glClearNamedFramebufferfv(device->context().framebufferFor(backTexture->m_name, 0), GL_COLOR, 0, black);
        DXGI_SWAP_CHAIN_DESC d = *desc;
        d.BufferDesc.Width = width;
        d.BufferDesc.Height = height;
        *ppSwapChain = new SwapChain(device, d, backTexture);
    }
    if (pFeatureLevel)
        *pFeatureLevel = level;
    if (ppImmediateContext)
        device->GetImmediateContext(ppImmediateContext);
    if (ppDevice)
    {
        device->AddRef();
        *ppDevice = device;
    }
    device->Release();  // the creation reference; the outputs hold theirs
    return S_OK;
}

void gfxUseHeadless(bool headless) { g_forceHeadless = headless; }

void gfxSetWindowResolver(SDL_Window* (*resolver)(HWND window)) { g_windowResolver = resolver; }

bool gfxReadBackBuffer(IDXGISwapChain* swapChain, std::vector<uint8_t>& rgba, UINT* width, UINT* height)
{
    if (!swapChain)
        return false;
    SwapChain* s = static_cast<SwapChain*>(swapChain);
    s->readBack(rgba);
    if (width)
        *width = s->back()->m_desc.Width;
    if (height)
        *height = s->back()->m_desc.Height;
    return true;
}

GfxStats gfxStats() { return g_stats; }

void gfxFinish(ID3D11Device* device)
{
    if (!device)
        return;
    static_cast<Device*>(device)->makeCurrent();
    glFinish();
}
