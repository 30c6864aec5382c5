#pragma once
// The window backend's seams in a browser (the web build only; elsewhere these
// do nothing). The browser owns the frame loop: it calls the game once a frame,
// at the display's refresh while something moves, and by a slow timer once the
// window has shown nothing new for a while, so an idle table asks the browser
// for no display frames at all. Any input asks for display frames again.
namespace engine::sdl::web {

// The game's window shows nothing new (true) or moves again (false), as a frame finds.
void SetQuiet(bool quiet);
bool Quiet();
// Between frames (input, a command): a quiet window gets its next frame at the
// display's next refresh rather than at its slow timer's.
void Wake();
// While an automation command runs, its frames follow each other within one call
// of the browser: each is then 1/60 s of game time, as on the headless backend,
// rather than the little real time it took.
void SetCommandFrames(bool on);
bool CommandFrames();
// The page was hidden (another tab, the phone's home screen) or shown again:
// the game hears it as going to the background and coming back.
void SetBackground(bool background);

}  // namespace engine::sdl::web
