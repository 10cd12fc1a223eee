#pragma once
// The floor's loading frame in plain GL: a full-screen quad from gl_VertexID (no buffers) whose pixel
// shader draws the loading bar, a white frame, its black inside and a red fill, by the same rules as
// the demo's; and the window both draw in. Shared by the floor program and the loading-frame parts
// benchmark.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

namespace loading_bar {

inline const char* const kVertex = R"(#version 450
const vec2 kCorners[4] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1));
void main() { gl_Position = vec4(kCorners[gl_VertexID], 0.5, 1.0); }
)";

inline const char* const kFragment = R"(#version 450
uniform float progress;
uniform vec2 size;
out vec4 color;
void main() {
    vec2 p = gl_FragCoord.xy;
    float xa = abs(p.x - size.x / 2.0) / size.x;
    float ya = abs(p.y - size.y / 2.0) / size.y;
    color = vec4(0.0, 0.0, 0.0, 1.0);
    if (xa < 0.48 && ya < 0.1) {
        color = vec4(1.0);
        if (xa < 0.46 && ya < 0.08) {
            color = vec4(0.0, 0.0, 0.0, 1.0);
            if (xa < 0.44 && ya < 0.06 && p.x <= size.x * (0.06 + progress * 0.88))
                color = vec4(1.0, 0.0, 0.0, 1.0);
        }
    }
}
)";

inline GLuint compile(GLenum type, const char* text)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "loading bar: shader does not compile\n");
        std::exit(1);
    }
    return s;
}

// Compiles and links the pair, makes it current with an empty vertex array bound, sets the bar's
// size in pixels and returns the location of its `progress` (0 to 1).
inline GLint useProgram(int width, int height)
{
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUniform2f(glGetUniformLocation(program, "size"), float(width), float(height));
    return glGetUniformLocation(program, "progress");
}

// A borderless window of the desktop's size with a current GL 4.5 core context, as the demo's (with
// alpha bits when asked), swaps not waiting for the display; NULL, said on stderr, when there is none.
inline SDL_Window* openWindow(const char* title, bool alpha = false)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", title, SDL_GetError());
        return nullptr;
    }
    SDL_Rect desktop;
    SDL_GetDisplayBounds(0, &desktop);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    if (alpha)
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title, desktop.x, desktop.y, desktop.w, desktop.h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || epoxy_gl_version() < 45)
    {
        std::fprintf(stderr, "%s: no GL 4.5 window: %s\n", title, SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    return window;
}

}  // namespace loading_bar
