#pragma once
// The three texts a scene change hands the scene it opens; all unset when the
// change names none.
//   MainMenuState: the level of the main menu that opened a screen, shown again
//     when the screen leads back to the menu (and cleared there).
//   PreviousScene: the scene a screen goes back to; unset, the board.
//   SubMenuState: "Board" while the bug report was opened from the table.
// The game loader keeps those of the current scene (GameLoader::SceneParameters);
// a screen that goes on to another one and expects to be come back to hands
// them on itself.
#include <optional>
#include <string>

namespace core {

struct CrossSceneParameters {
    std::optional<std::string> MainMenuState;
    std::optional<std::string> PreviousScene;
    std::optional<std::string> SubMenuState;

    bool operator==(const CrossSceneParameters&) const = default;
};

}  // namespace core
