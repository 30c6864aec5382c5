#pragma once
// The window backend: SDL2 for the window, input, drawing and frame pacing,
// SDL2_ttf for text, SDL2_image for pictures, SDL2_mixer for sound. It is the
// only part of the game that includes SDL headers.
//
// Input it reports, in canvas units:
//   left mouse button and the first finger on a touch screen -> PointerDown,
//     PointerMove, PointerUp (the mouse events SDL makes up from touches are
//     ignored, so a tap counts once; a finger's events are marked as touch);
//   the mouse moving with no button down -> PointerMove (it hovers), and the
//     mouse leaving the window -> PointerLeave;
//   the mouse wheel and a touchpad's two-finger scroll -> Wheel at the mouse
//     pointer, in notches (y up, away from the player, as the system's own
//     scrolling direction setting gives it);
//   Escape and the system back button -> Back; closing the window -> Quit;
//   minimizing or leaving the window -> Pause, coming back -> Resume (only on
//     a change);
//   typed text -> TextInput with its UTF-8 text; Return or keypad Enter ->
//     Submit; Backspace -> TextInput with the text "\b" (one character to erase,
//     repeated while the key is held).
#include <chrono>
#include <memory>
#include <string>

#include "engine/Backend.h"

namespace engine {

struct SdlBackendOptions {
    std::string title = "Spider";
    std::string assetDir;         // pictures under assetDir/art, named fonts under assetDir/fonts
    std::string generatedArtDir;  // the pictures the build draws, looked up first
                                  // (sounds come from the folder the game gives the audio)
    std::string fontRegular;      // TTF files for the main font and its bold face;
    std::string fontBold;         // empty: DejaVu Sans from /usr/share/fonts/truetype/dejavu
    bool hiddenWindow = false;    // for window tests under a virtual display
    // A frame like the one shown is not drawn again, and what lies under solid
    // drawings is left out. Off (or with SPIDER_FULL_REDRAW=1 in the
    // environment) every frame is drawn whole, for comparison.
    bool drawSavings = true;
};

class SdlBackend : public Backend {
public:
    // After this many frames that showed nothing new, the window waits up to
    // kQuietPeriod between frames, or until input comes.
    static constexpr int kQuietFrames = 6;
    static constexpr std::chrono::milliseconds kQuietPeriod{50};
    // Opens a resizable window; throws std::runtime_error when SDL cannot start
    // or the main font cannot be opened.
    explicit SdlBackend(const SdlBackendOptions& options);
    ~SdlBackend() override;

    bool IsHeadless() const override { return false; }
    void PollEvents(std::vector<InputEvent>& out, Vec2 canvasSize) override;
    // Real seconds since the previous call (1/60 the first time), at most 0.1.
    double FrameDelta() override;
    void Present(const DrawList& list, Vec2 canvasSize) override;
    // Sleeps until the frame's deadline; a late frame does not sleep. A rate
    // of zero or less runs at 60 frames a second.
    void WaitForNextFrame(int targetFrameRate) override;
    Vec2 WindowSize() const override;
    std::optional<WindowState> GetWindowState() const override;
    void SetWindowState(const WindowState& state) override;
    // Draws the last presented frame again off screen and saves it, so it
    // works for hidden windows too.
    bool Screenshot(const std::string& path, std::string& error) override;
    // Each text of the list as this window draws it: the size it is shrunk
    // to, where its lines go and whether they stay inside its box.
    std::optional<LaidTexts> LayOutTexts(const DrawList& list, Vec2 canvasSize) override;
    Platform& platform() override;
    Audio& audio() override;
    // Frames drawn and shown since the window opened.
    long PresentedFrames() const;
    // True once the first frame found that the graphics driver keeps its back
    // buffer from frame to frame, so that frames copy only what changed into it.
    bool CopiesChangedAreasOnly() const;
    // The back buffer as it is now, in RGBA rows of the window's width: after a
    // frame is shown, the frame itself wherever the driver keeps the buffer.
    bool ReadBackBuffer(std::vector<uint8_t>& rgba, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
