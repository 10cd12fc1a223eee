#pragma once
// The tests of this folder share one main window, made once per process by createMainWindow on
// SDL's offscreen video driver (no display needed; its desktop is 1024x768).
