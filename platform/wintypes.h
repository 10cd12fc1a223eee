#pragma once
// The handful of Windows-style scalar and handle types that both halves of the
// platform layer (graphics in gfx/, window and system in win/) and the program use.
#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef uint8_t BYTE;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef INT_PTR LPARAM;
typedef INT_PTR LRESULT;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef void* LPVOID;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_INVALIDARG ((HRESULT)0x80070057u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_NOTIMPL ((HRESULT)0x80004001u)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct PlatformWindow;           // defined by win/: owns the SDL window
typedef PlatformWindow* HWND;
struct PlatformInstance;
typedef PlatformInstance* HINSTANCE;

struct RECT
{
    LONG left, top, right, bottom;
};

struct SDL_Window;
// The SDL window behind a window handle (NULL for NULL); the graphics layer makes
// its GL context there. Defined by win/.
SDL_Window* platformSdlWindow(HWND window);
