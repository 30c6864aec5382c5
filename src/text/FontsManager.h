#pragma once
// The fonts of the texts. Every text of a screen or dialog is drawn in the
// game's main font, DejaVu Sans: the system's copy in its DejaVu folder, or,
// where the system has none, the copy in the game's own fonts folder.
#include <string>

#include "core/GameComponent.h"

namespace engine {
class View;
}

namespace Spider {

class FontsManager : public core::GameComponent {
public:
    static constexpr const char* kDefaultMainFont = "DejaVuSans";
    static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

    explicit FontsManager(std::string mainFont = kDefaultMainFont) : mainFont(std::move(mainFont)) {}

    // The name of the main font as the text views carry it.
    std::string mainFont;

    // Takes the main font from the content catalogue.
    virtual void Initialize();
    // Every text below root (its children, theirs and so on; not root itself)
    // gets the main font in the normal style.
    void SetMainFontForAllObjects(engine::View* root) const;
    // The same for one element that carries a text: a text view, or a view
    // with a text of its own (an input field's text).
    void SetFont(engine::View* element) const;

    // The file of a font by name: in the system's DejaVu folder, else in the
    // game's fonts folder; empty when neither has it.
    static std::string FontFile(const std::string& name);
};

}  // namespace Spider
