#include "engine/sdl/SdlWeb.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

namespace engine::sdl::web {

namespace {
bool quiet = false;
bool commandFrames = false;
// A quiet window still looks at its clock and timers this often.
constexpr int kQuietIntervalMs = 250;
}  // namespace

void SetQuiet(bool now) {
    if (now == quiet) return;
    quiet = now;
    if (now)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kQuietIntervalMs);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

bool Quiet() { return quiet; }

void Wake() {
    if (!quiet) return;
    SetQuiet(false);
    // The frame the slow timer has already asked for would come first: the loop is
    // started again, which drops it and asks the display for the next one.
    emscripten_pause_main_loop();
    emscripten_resume_main_loop();
}

void SetCommandFrames(bool on) { commandFrames = on; }
bool CommandFrames() { return commandFrames; }

void SetBackground(bool background) {
    SDL_Event e{};
    e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
}

}  // namespace engine::sdl::web

// From the page's script: a touch, a key, a click or a resize wants display frames.
extern "C" EMSCRIPTEN_KEEPALIVE void spider_web_wake() { engine::sdl::web::Wake(); }

#else

namespace engine::sdl::web {
void SetQuiet(bool) {}
bool Quiet() { return false; }
void Wake() {}
void SetCommandFrames(bool) {}
bool CommandFrames() { return false; }
void SetBackground(bool) {}
}  // namespace engine::sdl::web

#endif
