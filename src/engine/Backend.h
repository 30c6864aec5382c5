#pragma once
// What a backend gives the runtime: input, drawing, frame pacing, and the
// device's services. The window backend (SDL2) and the headless backend both
// implement it; everything above the engine runs unchanged on either.
#include <optional>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/Input.h"
#include "engine/Platform.h"

namespace engine {

// Where the window stands on the desktop, in screen points, and whether it
// fills the screen.
struct WindowState {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullScreen = false;
    bool operator==(const WindowState&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    // Appends the events that arrived since the last call, in canvas units of a
    // canvas of the given size.
    virtual void PollEvents(std::vector<InputEvent>& out, Vec2 canvasSize) = 0;
    // Seconds that passed since the previous frame.
    virtual double FrameDelta() = 0;
    virtual void Present(const DrawList& list, Vec2 canvasSize) = 0;
    // Sleeps out the rest of the frame at this rate (never spins).
    virtual void WaitForNextFrame(int targetFrameRate) = 0;
    // Window (or virtual screen) size in pixels.
    virtual Vec2 WindowSize() const = 0;
    // Saves the last presented frame as a PNG.
    virtual bool Screenshot(const std::string& path, std::string& error) {
        error = "screenshots need a window";
        return false;
    }
    // The window's place and size; none without a window.
    virtual std::optional<WindowState> GetWindowState() const { return std::nullopt; }
    // Puts the window back where it was (kept on a screen that still exists).
    virtual void SetWindowState(const WindowState&) {}
    // How this backend lays out the texts of a drawing list; none where texts
    // are not laid out (headless).
    virtual std::optional<LaidTexts> LayOutTexts(const DrawList&, Vec2 /*canvasSize*/) {
        return std::nullopt;
    }
    virtual Platform& platform() = 0;
    virtual Audio& audio() = 0;
};

}  // namespace engine
