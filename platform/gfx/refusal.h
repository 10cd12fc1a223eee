#pragma once
// The one place where the graphics layer refuses: a call that fails on its
// arguments, an update or a draw that is dropped. Each refusal names the call
// and the field ("CreateBuffer: ByteWidth is 0"), is counted (gfxRefusals in
// headless.h) and, with DEMO_GFX_DEBUG=1 in the environment, printed on stderr.
// What the caller gets back does not depend on any of this.
#include "platform/wintypes.h"

namespace gfx {

// Records the refusal; the message is printf-formatted.
void noteRefusal(const char* call, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Records the refusal and gives E_INVALIDARG, for `return refuse(...)`.
template <class... Args> HRESULT refuse(const char* call, const char* format, Args... args)
{
    noteRefusal(call, format, args...);
    return E_INVALIDARG;
}

}  // namespace gfx
