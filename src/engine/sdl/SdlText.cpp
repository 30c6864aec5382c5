#include "engine/sdl/SdlText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/Widgets.h"

namespace engine::sdl {

namespace {

uint8_t Byte(float f) { return static_cast<uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); }

uint32_t PackRgb(const Color& c) { return (Byte(c.r) << 16) | (Byte(c.g) << 8) | Byte(c.b); }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int AlignOffset(HAlign a, int room, int size) {
    switch (a) {
        case HAlign::Left:
            return 0;
        case HAlign::Center:
            return (room - size) / 2;
        case HAlign::Right:
            return room - size;
    }
    return 0;
}

}  // namespace

size_t TextRenderer::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.font));
    mix(static_cast<size_t>(k.pixelSize));
    mix(static_cast<size_t>(k.wrapWidth));
    mix(k.rgb);
    mix(k.bold);
    mix(static_cast<size_t>(k.hAlign));
    return h;
}

size_t TextRenderer::FitKeyHash::operator()(const FitKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.font));
    mix(static_cast<size_t>(k.pixelSize));
    mix(static_cast<size_t>(k.boxWidth));
    mix(static_cast<size_t>(k.boxHeight));
    mix(k.bold);
    mix(k.wrap);
    return h;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string regularPath, std::string boldPath,
                           std::string fontDir)
    : renderer_(renderer), fontDir_(std::move(fontDir)) {
    main_.regular = std::move(regularPath);
    main_.bold = std::move(boldPath);
    // Without the system's DejaVu fonts, a copy of the same name in the game's
    // fonts folder stands in.
    const std::filesystem::path own(fontDir_);
    if (!FileExists(main_.regular)) {
        const std::string copy = (own / std::filesystem::path(main_.regular).filename()).string();
        if (FileExists(copy)) {
            Log::Warning("font " + main_.regular + " not found; using " + copy);
            main_.regular = copy;
        }
    }
    if (!FileExists(main_.bold)) {
        const std::string copy = (own / std::filesystem::path(main_.bold).filename()).string();
        if (FileExists(copy)) main_.bold = copy;
    }
    FontPtr probe(TTF_OpenFont(main_.regular.c_str(), 16));
    if (!probe) throw std::runtime_error("cannot open the font " + main_.regular + ": " + TTF_GetError());
    if (!FileExists(main_.bold)) {
        Log::Warning("bold font " + main_.bold + " not found; drawing bold text with a thickened " +
                     main_.regular);
        main_.bold.clear();
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
}

const TextRenderer::Faces& TextRenderer::FacesFor(const std::string& name) {
    if (name.empty()) return main_;
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    Faces f = main_;
    bool found = false;
    if (name.find("..") == std::string::npos && name.find('/') == std::string::npos) {
        for (const std::string& folder : {std::string(kSystemFontDir), fontDir_}) {
            const std::filesystem::path dir(folder);
            const std::string regular = (dir / (name + ".ttf")).string();
            if (!FileExists(regular)) continue;
            const std::string bold = (dir / (name + "-Bold.ttf")).string();
            f.regular = regular;
            f.bold = FileExists(bold) ? bold : std::string();
            found = true;
            break;
        }
    }
    if (!found)
        Log::Warning("font \"" + name + "\" not found in " + kSystemFontDir + " nor " + fontDir_ +
                     "; using the main font");
    return named_.emplace(name, std::move(f)).first->second;
}

TTF_Font* TextRenderer::Open(const std::string& path, int pixelSize, bool thicken) {
    const std::string key = path + '|' + std::to_string(pixelSize) + (thicken ? "|thick" : "");
    if (FontPtr* f = fonts_.Find(key)) return f->get();
    FontPtr font(TTF_OpenFont(path.c_str(), pixelSize));
    if (!font) {
        log_.Error("font:" + path, "cannot open the font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    if (thicken) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    return fonts_.Insert(key, std::move(font)).get();
}

TTF_Font* TextRenderer::Font(const Faces& faces, int pixelSize, bool bold) {
    if (!bold) return Open(faces.regular, pixelSize, false);
    if (!faces.bold.empty())
        if (TTF_Font* f = Open(faces.bold, pixelSize, false)) return f;
    return Open(faces.regular, pixelSize, true);
}

const TextTexture* TextRenderer::Get(const DrawCommand& c, int pixelSize, int wrapWidth) {
    if (pixelSize < 1 || c.text.empty()) return nullptr;
    Key key{c.text, c.font, pixelSize, wrapWidth, PackRgb(c.color), c.bold, c.hAlign};
    if (TextTexture* t = textures_.Find(key)) return t;
    // Failed renders are kept too (with no texture), so they are not retried every frame.
    return &textures_.Insert(key, Render(c, pixelSize, wrapWidth));
}

bool TextRenderer::Lay(const DrawCommand& c, int pixelSize, int wrapWidth, Laid& out) {
    const Faces& faces = FacesFor(c.font);
    // Both faces are fetched before either is used: fetching one may drop an
    // old font from the cache, never the one fetched just before it.
    out.regular = Font(faces, pixelSize, false);
    out.bold = Font(faces, pixelSize, true);
    if (!out.regular) return false;
    if (!out.bold) out.bold = out.regular;

    std::string text = c.text;
    std::replace(text.begin(), text.end(), '\t', ' ');
    // Opacity is applied when drawing, so fading text keeps its texture.
    const Color base{c.color.r, c.color.g, c.color.b, 1};
    const std::vector<TextRun> runs = ParseMarkup(text, base, c.bold);

    TTF_Font* regular = out.regular;
    TTF_Font* bold = out.bold;
    const MeasureText measure = [&](const std::string& s, bool b) {
        int w = 0;
        if (TTF_SizeUTF8(b ? bold : regular, s.c_str(), &w, nullptr) != 0) return 0;
        return w;
    };
    out.lines = LayoutText(runs, wrapWidth, measure, &out.brokeWord);
    out.lineSkip = std::max(1, TTF_FontLineSkip(regular));
    out.width = 0;
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = static_cast<int>(out.lines.size()) * out.lineSkip;
    return true;
}

std::pair<int, int> TextRenderer::Measure(const DrawCommand& c, int pixelSize, int wrapWidth) {
    Laid laid;
    if (pixelSize < 1 || c.text.empty() || !Lay(c, pixelSize, wrapWidth, laid)) return {0, 0};
    return {laid.brokeWord ? std::max(laid.width, wrapWidth + 1) : laid.width, laid.height};
}

int TextRenderer::FittedSize(const DrawCommand& c, int pixelSize, int boxWidth, int boxHeight) {
    if (pixelSize < 1 || c.text.empty()) return pixelSize;
    const int wrapWidth = c.wrap && boxWidth >= 1 ? boxWidth : 0;
    FitKey key{c.text, c.font, pixelSize, boxWidth, boxHeight, c.bold, c.wrap};
    if (int* known = fits_.Find(key)) return *known;
    const int minSize = std::max(1, static_cast<int>(std::lround(pixelSize * kMinFitScale)));
    const int fitted = FitTextSize(pixelSize, minSize, boxWidth, boxHeight,
                                   [&](int size) { return Measure(c, size, wrapWidth); });
    fits_.Insert(key, fitted);
    return fitted;
}

const TextTexture* TextRenderer::GetFitted(const DrawCommand& c, int pixelSize, int boxWidth, int boxHeight) {
    if (pixelSize < 1 || c.text.empty()) return nullptr;
    const int wrapWidth = c.wrap && boxWidth >= 1 ? boxWidth : 0;
    return Get(c, FittedSize(c, pixelSize, boxWidth, boxHeight), wrapWidth);
}

TextTexture TextRenderer::Render(const DrawCommand& c, int pixelSize, int wrapWidth) {
    Laid laid;
    if (!Lay(c, pixelSize, wrapWidth, laid)) return {};
    const std::vector<TextLine>& lines = laid.lines;
    TTF_Font* regular = laid.regular;
    TTF_Font* bold = laid.bold;
    const int lineSkip = laid.lineSkip;
    int width = laid.width;
    int height = laid.height;
    if (width <= 0 || height <= 0) return {};
    if (width > maxTextureWidth_ || height > maxTextureHeight_) {
        log_.Warning("textsize:" + c.text.substr(0, 40),
                     "text too large to draw whole, clipped: \"" + c.text.substr(0, 40) + "\"");
        width = std::min(width, maxTextureWidth_);
        height = std::min(height, maxTextureHeight_);
    }

    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas) {
        log_.Error("textsurface", std::string("cannot make a surface for text: ") + LastError());
        return {};
    }
    SDL_FillRect(canvas.get(), nullptr, 0);  // transparent
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const int lineX = AlignOffset(c.hAlign, width, line.width);
        const int lineY = static_cast<int>(i) * lineSkip;
        if (lineY >= height) break;
        for (const TextPiece& p : line.pieces) {
            if (p.text.find_first_not_of(' ') == std::string::npos) continue;
            const SDL_Color color{Byte(p.color.r), Byte(p.color.g), Byte(p.color.b), Byte(p.color.a)};
            SurfacePtr piece(TTF_RenderUTF8_Blended(p.bold ? bold : regular, p.text.c_str(), color));
            if (!piece) {
                log_.Error("textrender:" + p.text.substr(0, 40),
                           "cannot render text \"" + p.text.substr(0, 40) + "\": " + TTF_GetError());
                continue;
            }
            // Pieces sit side by side; copying keeps their own transparency.
            SDL_SetSurfaceBlendMode(piece.get(), SDL_BLENDMODE_NONE);
            SDL_Rect dst{lineX + p.x, lineY, piece->w, piece->h};
            SDL_BlitSurface(piece.get(), nullptr, canvas.get(), &dst);
        }
    }

    TextTexture out;
    out.texture.reset(SDL_CreateTextureFromSurface(renderer_, canvas.get()));
    if (!out.texture) {
        log_.Error("texttexture", std::string("cannot make a texture for text: ") + LastError());
        return {};
    }
    SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
    out.width = width;
    out.height = height;
    return out;
}

}  // namespace engine::sdl
