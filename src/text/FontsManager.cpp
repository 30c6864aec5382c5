/*
 * Puts one font name on the text views of a view tree and finds font files by name. Initialize
 * replaces the constructor's name with the content manager's when that is not empty, so it has to
 * run before the tree walk for that name to be used. The walk reaches only views that exist at the
 * time of the call.
 */
#include "text/FontsManager.h"

#include <filesystem>

#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"

namespace Spider {

void FontsManager::Initialize() {
    SetGameManagerLink();
    if (gm && Game(gm)->contentManager && !Game(gm)->contentManager->mainFont.empty())
        mainFont = Game(gm)->contentManager->mainFont;
}

void FontsManager::SetFont(engine::View* element) const {
    if (!element) return;
    if (auto* text = dynamic_cast<engine::TextView*>(element)) {
        text->font = mainFont;
        text->bold = false;
    }
    if (auto* field = dynamic_cast<engine::InputFieldView*>(element); field && field->textView) {
        field->textView->font = mainFont;
        field->textView->bold = false;
    }
}

void FontsManager::SetMainFontForAllObjects(engine::View* root) const {
    if (!root) return;
    for (const auto& child : root->children()) {
        SetFont(child.get());
        SetMainFontForAllObjects(child.get());
    }
}

std::string FontsManager::FontFile(const std::string& name) {
    namespace fs = std::filesystem;
    // A name with a slash or ".." gives an empty result, which keeps the lookup inside the two
    // folders below.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    for (const fs::path& dir : {fs::path(kSystemFontDir), fs::path(core::AssetPath("fonts"))}) {
        std::error_code ec;
        const fs::path file = dir / (name + ".ttf");
        // With the error code, a folder that is absent counts as not found instead of throwing.
        if (fs::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

}  // namespace Spider
