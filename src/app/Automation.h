#pragma once
// The automation interface: one command a line, one line of JSON for each.
// Commands act through the same paths a player uses, so a script tests the
// whole game. Lines starting with '#' and blank lines are skipped.
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Widgets.h"

namespace Spider {
class BoardSPDR;
}

namespace app {

class Automation {
public:
    explicit Automation(engine::Runtime& runtime) : rt_(runtime) {}

    // Runs one line; answers the JSON text, or "" for a comment or blank line.
    std::string Execute(const std::string& line);
    // Runs every line of the stream, writing each answer on its own line, until
    // the stream ends or a quit. Answers the number of failed commands.
    int RunScript(std::istream& in, std::ostream& out);
    // The same in the window: frames go on being drawn while the next line is
    // awaited. The stream must outlive the game (the reader may wait on it).
    int RunScriptInWindow(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    // The longest a command waits for the game, in frames.
    int maxFrames = 60 * 30;

private:
    using json = nlohmann::ordered_json;
    // Runs a line and writes its answer; 1 when it failed.
    int Answer(const std::string& line, std::ostream& out);
    json Run(const std::string& cmd, const std::string& args);
    json Start();
    json LoadScene(const std::string& name);
    json State();
    // The keyboard focus for `state`: {pile, index} on the table, a control's name, or null.
    json FocusState() const;
    // Where the table's piles, cards, markers and buttons are in the window, in pixels.
    json Layout();
    bool WaitForScene(const std::string& name);
    // The table standing in the current scene, or none (without an error).
    Spider::BoardSPDR* SceneBoard() const;
    Spider::BoardSPDR* Board() const;
    // The adventure map's points, its current point and its open dialog.
    json MapState(json r) const;
    void Settle();
    void WaitForFadeIn();
    // Pointer events delivered as the backend would, in canvas units.
    void Pointer(engine::InputEvent::Kind kind, engine::Vec2 at);
    void Click(engine::Vec2 at);
    // A drag gesture from one point to another over several frames, as a hand makes it.
    void Drag(engine::Vec2 from, engine::Vec2 to);
    static constexpr float kDragStep = 40;     // canvas units the pointer moves in a frame
    static constexpr int kMaxDragFrames = 20;  // frames one stretch of a drag takes at most
    json BoardPointer(const std::string& cmd, const std::string& args);
    std::string WhyNotPressable(const engine::ButtonView* b) const;
    json PressButton(const std::vector<std::string>& names, const std::string& args);
    json FocusField(const std::string& name);
    // A turn of the mouse wheel at a point or over a named view.
    json Wheel(const std::string& args);
    // solver-wait, daily-date and clipboard.
    json SolverFeature(const std::string& cmd, const std::string& args);
    engine::Runtime& rt_;
    bool quit_ = false;
};

}  // namespace app
