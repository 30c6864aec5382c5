#pragma once
// Three texts handed from one scene to the next; all start unset.
//   MainMenuState: the level of the main menu that opened a screen, shown again
//     when the screen leads back to the menu (and cleared there).
//   PreviousScene: the scene a screen goes back to; unset, the board.
//   SubMenuState: "Board" while the bug report was opened from the table.
#include <optional>
#include <string>

namespace core {

struct CrossSceneParameters {
    static std::optional<std::string> MainMenuState;
    static std::optional<std::string> PreviousScene;
    static std::optional<std::string> SubMenuState;
    static void Reset();
};

}  // namespace core
