#pragma once
// One whole frame: clock, timeline advance, skybox, depth clear, blend state, camera view, the
// scene's models, present.
#include "platform/wintypes.h"

class Scene;

// Frame clock.
extern DWORD g_startTick;  // GetTickCount of the first frame; 0 until a frame has been drawn
extern float g_now;        // seconds from the first frame to the current one
extern float g_lastTime;   // g_now of the previous frame
extern bool g_paused;      // toggled by Space: while set the frame does not advance the timeline

// Seam between the frame and the scene timeline. The timeline is built on top of the renderer and
// the frame, so the frame reaches it through these two hooks, which the timeline sets when it comes
// into being (SceneTimeline::getInstance, right after storing g_timeline):
//   g_timelineAdvance   = [](float dt) { SceneTimeline::getInstance()->advance(dt); };
//   g_timelineUnloadAll = [] { SceneTimeline::getInstance()->unloadAll(); };
// renderFrame hands g_timelineAdvance the uncapped time since the previous frame (the timeline caps
// it at 0.1 s) in the clock step, before anything is drawn; releaseRenderer calls g_timelineUnloadAll
// first. NULL means no timeline exists: the frame advances nothing and the release unloads nothing.
// Tests that draw a lone scene install their own advance.
extern void (*g_timelineAdvance)(float dt);
extern void (*g_timelineUnloadAll)();

// Leave out the skybox pass when the scene covers the whole view (Scene::m_covers_view): the pass
// would be drawn over at once, and its depths are cleared before the scene. On by default; tests
// turn it off to compare pictures.
extern bool g_skipCoveredSkybox;

// Draws one frame of scene (loaded, with its shaders and its camera model set). A scene without a
// camera model is drawn with an identity view.
void renderFrame(Scene* scene);
