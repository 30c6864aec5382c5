#pragma once
// Text of the window backend: fonts from SDL2_ttf, markup runs laid out in
// lines, each text rendered once into a texture and kept in a small cache so a
// still frame renders nothing new.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Draw.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlLayout.h"

namespace engine::sdl {

struct TextTexture {
    TexturePtr texture;  // null when the text has nothing to show
    int width = 0, height = 0;
};

class TextRenderer {
public:
    // Opens the main font once to make sure it exists; throws std::runtime_error
    // when it cannot. A missing bold face is replaced by a thickened main font.
    // Named fonts (DrawCommand::font) are looked up as fontDir/<name>.ttf and
    // fontDir/<name>-Bold.ttf.
    TextRenderer(SDL_Renderer* renderer, std::string regularPath, std::string boldPath, std::string fontDir);

    // The texture of a text command at a font size in pixels, its lines wrapped
    // at wrapWidth pixels (0: only at line feeds) and aligned among themselves
    // by the command's horizontal alignment. Null when the text cannot be drawn.
    // The colour's opacity is not part of the texture: draw it with an alpha mod.
    const TextTexture* Get(const DrawCommand& c, int pixelSize, int wrapWidth);

    // As Get, for a text that must stay inside a box of boxWidth x boxHeight
    // pixels: wrapped at the box width when the command wraps, and drawn
    // smaller (down to kMinFitScale of its size) when it would spill out.
    const TextTexture* GetFitted(const DrawCommand& c, int pixelSize, int boxWidth, int boxHeight);
    // The pixel size GetFitted draws a text at.
    int FittedSize(const DrawCommand& c, int pixelSize, int boxWidth, int boxHeight);

    // The width and height in pixels a text takes at a font size, wrapped at
    // wrapWidth (0: only at line feeds); nothing is rendered. A text that
    // would have to break a word between characters counts one pixel wider
    // than wrapWidth, so that fitting shrinks it until its words fit whole.
    std::pair<int, int> Measure(const DrawCommand& c, int pixelSize, int wrapWidth);

    // Folders searched for a named font, in order: the system's DejaVu fonts,
    // then the game's own fonts folder.
    static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

    // Forgets every texture (the renderer lost them).
    void ClearTextures() { textures_.Clear(); }
    size_t cachedTextures() const { return textures_.size(); }

private:
    struct Faces {
        std::string regular, bold;  // empty bold: thicken the regular face
    };
    struct Key {
        std::string text, font;
        int pixelSize = 0, wrapWidth = 0;
        uint32_t rgb = 0;
        bool bold = false;
        HAlign hAlign = HAlign::Center;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    struct FitKey {
        std::string text, font;
        int pixelSize = 0, boxWidth = 0, boxHeight = 0;
        bool bold = false, wrap = true;
        bool operator==(const FitKey&) const = default;
    };
    struct FitKeyHash {
        size_t operator()(const FitKey& k) const;
    };
    struct Laid {
        std::vector<TextLine> lines;
        int lineSkip = 1, width = 0, height = 0;
        bool brokeWord = false;  // a word wider than the wrap width was broken between characters
        TTF_Font* regular = nullptr;
        TTF_Font* bold = nullptr;
    };
    bool Lay(const DrawCommand& c, int pixelSize, int wrapWidth, Laid& out);

    const Faces& FacesFor(const std::string& name);
    TTF_Font* Font(const Faces& faces, int pixelSize, bool bold);
    TTF_Font* Open(const std::string& path, int pixelSize, bool thicken);
    TextTexture Render(const DrawCommand& c, int pixelSize, int wrapWidth);

    SDL_Renderer* renderer_;
    Faces main_;
    std::string fontDir_;
    std::unordered_map<std::string, Faces> named_;
    LruCache<std::string, FontPtr> fonts_{24};
    LruCache<Key, TextTexture, KeyHash> textures_{256};
    LruCache<FitKey, int, FitKeyHash> fits_{512};  // the fitted pixel size of a text in a box
    int maxTextureWidth_ = 4096, maxTextureHeight_ = 4096;
    LogOnce log_;
};

}  // namespace engine::sdl
