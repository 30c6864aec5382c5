#pragma once
// The frame every scene has: the chosen table background (a plain colour before
// the game manager is there), the content area the scene fills, and over it the
// shade of the scene's fades with the scene's loader.
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/Widgets.h"

namespace app {

// Builds the frame and lets `fill` lay the scene out for the window's shape
// (see TakeWindowShape).
void BuildSceneFrame(engine::Scene& scene, engine::Color background,
                     const std::function<void(engine::View* content)>& fill);

// A window taller than wide gets the portrait layout and a wider one the
// landscape layout: sets the game manager's `isPortrait` to the shape of the
// window (or virtual screen) now; answers whether it changed. Every scene takes
// the shape as it is built, so the first scene of a run is never built for one
// shape and then again for the other.
bool TakeWindowShape();

// A button of the table's plain look with its caption, as the board's
// buttons are made.
engine::ButtonView* AddButton(engine::View* parent, const std::string& name, const std::string& caption,
                              engine::Vec2 size, float fontSize = 24);

// A text of the given font size in a box of the given size, at a place
// from the middle of its parent.
engine::TextView* AddText(engine::View* parent, const std::string& name, float size, engine::Vec2 box,
                          engine::Vec2 at);

}  // namespace app
