#include "gallery/UnlockableItems.h"

#include "core/GameManager.h"

namespace Spider {

std::optional<std::string> Deck::GetSprite(const std::string& spriteName) const {
    for (const NamedSprite& s : sprites)
        if (s.name == spriteName) return s.sprite;
    return std::nullopt;
}

const std::string& LayoutSprite::GetSprite() const {
    const core::GameManager* gm = core::GameManager::instance;
    return gm && gm->isPortrait ? VerticalSprite : HorizontalSprite;
}

}  // namespace Spider
