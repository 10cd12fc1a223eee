#include "runtime/win_main.h"

#include <exception>
#include <new>
#include <string>

#include "model/exception.h"
#include "runtime/main_window.h"
#include "runtime/renderer.h"
#include "runtime/frame.h"
#include "runtime/scene_timeline.h"

namespace
{
const int kExitFailure = 1;

// Shows a failure to the user (the message box also writes "error: <text>" to stderr) and gives
// the exit value of a failure.
int reportFailure(const char* text)
{
    MessageBoxA(g_window, text, "error", MB_ICONERROR);
    return kExitFailure;
}

int run(HINSTANCE hInstance, int nCmdShow)
{
    if (FAILED(createMainWindow(hInstance, nCmdShow)))
        return reportFailure("inid window fail");

    if (FAILED(createRenderer()))
    {
        releaseRenderer();
        return reportFailure("inid device fail");
    }

    // The first use builds every scene; the loading bar is drawn from inside that build.
    SceneTimeline* timeline = SceneTimeline::getInstance();
    reportLoadingStep();
    timeline->restart();

    mciSendStringA("open \"reroduru.mp3\" type mpegvideo alias song1", nullptr, 0, nullptr);
    mciSendStringA("play song1", nullptr, 0, nullptr);

    // One waiting message or one frame per pass, messages first.
    MSG msg = {};
    while (msg.message != WM_QUIT)
    {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        else
        {
            renderFrame(timeline->getCurrentScene());
        }
    }

    mciSendStringA("close song1", nullptr, 0, nullptr);
    releaseRenderer();
    return (int)msg.wParam;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    // Set-up and loading report their failures by throwing: message texts, Exception pointers,
    // the buffer codes 666 and 667, and std::bad_alloc. Each one is shown, the renderer released
    // and the process ends with a failure status.
    std::string text;
    try
    {
        return run(hInstance, nCmdShow);
    }
    catch (const char* message)
    {
        text = message ? message : "error";
    }
    catch (Exception* e)
    {
        text = e && e->m_message ? e->m_message : "error";
    }
    catch (int code)
    {
        text = "error " + std::to_string(code);
    }
    catch (const std::bad_alloc&)
    {
        text = "out of memory";
    }
    catch (const std::exception& e)
    {
        text = e.what();
    }
    catch (...)
    {
        text = "error";
    }
    const int status = reportFailure(text.c_str());
    releaseRenderer();
    return status;
}
