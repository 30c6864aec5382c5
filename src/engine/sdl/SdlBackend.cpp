#include "engine/sdl/SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlLayout.h"
#include "engine/sdl/SdlOcclusion.h"
#include "engine/sdl/SdlServices.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SdlWeb.h"

namespace engine {

using namespace engine::sdl;

namespace {

constexpr const char* kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr Vec2 kLandscapeWindow{1280, 720};
constexpr Vec2 kPortraitWindow{450, 800};

// SDL's video and event subsystems, SDL2_ttf and SDL2_image, each started by
// one member and stopped when it goes.
struct VideoSession {
    VideoSession() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // Touches still move the mouse for SDL, but a mouse never makes touches.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL video: ") + LastError());
    }
    ~VideoSession() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
};

struct TtfSession {
    TtfSession() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    ~TtfSession() { TTF_Quit(); }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
};

struct ImageSession {
    ImageSession() {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            throw std::runtime_error(std::string("cannot start SDL_image for PNG: ") + IMG_GetError());
    }
    ~ImageSession() { IMG_Quit(); }
    ImageSession(const ImageSession&) = delete;
    ImageSession& operator=(const ImageSession&) = delete;
};

Uint8 Byte(float f) { return static_cast<Uint8>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); }

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

Vec2 UsableDisplaySize(SDL_Window* window) {
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &r) != 0) return {0, 0};
    return {static_cast<float>(r.w), static_cast<float>(r.h)};
}

// What decides the pixels of one drawing, to tell a drawing that changed from one that did not.
std::uint64_t CommandKey(const DrawCommand& c) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto bytes = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    auto value = [&bytes](const auto& v) { bytes(&v, sizeof v); };
    auto text = [&](const std::string& t) {
        value(t.size());
        bytes(t.data(), t.size());
    };
    value(c.kind);
    value(c.rect);
    value(c.rotation);
    value(c.pivot);
    value(c.color);
    value(c.preserveAspect);
    value(c.silhouette);
    text(c.picture);
    if (c.kind == DrawCommand::Kind::Text) {
        text(c.text);
        text(c.font);
        value(c.fontSize);
        value(c.bold);
        value(c.hAlign);
        value(c.vAlign);
        value(c.wrap);
    }
    return h;
}

PixelBox Meet(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool Upright(float degrees) { return std::fmod(degrees, 360.0f) == 0.0f; }

SDL_RendererFlip FlipOf(const PixelRect& r) {
    int flip = SDL_FLIP_NONE;
    if (r.flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (r.flipY) flip |= SDL_FLIP_VERTICAL;
    return static_cast<SDL_RendererFlip>(flip);
}

}  // namespace

struct SdlBackend::Impl {
    struct Picture {
        TexturePtr texture;
        int width = 0, height = 0;
        OpaqueBands opaque;  // where every pixel is solid
        std::string path;
        // The picture's shape in white, made the first time a glow needs it.
        TexturePtr silhouette;
        bool silhouetteTried = false;
    };

    SdlBackendOptions options;
    VideoSession video;  // first in, last out: everything below needs SDL running
    TtfSession ttf;
    ImageSession image;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<TextRenderer> text;
    std::unordered_map<std::string, Picture> pictures;  // by name; null texture: missing
    SdlPlatform platformServices;
    std::unique_ptr<SdlAudio> audioServices;
    LogOnce log;

    FrameClock clock;
    FramePacer pacer;

    // Savings: a frame like the one on screen is not drawn again, and what
    // lies under solid drawings is not drawn at all. Off, every frame is drawn
    // whole (SPIDER_FULL_REDRAW=1, to compare).
    bool savings = true;
    bool mustRedraw = true;  // the window's content was lost or changed shape
    std::vector<Layer> layers;
    // With savings, the frame is kept in a texture of its own and only the
    // areas that changed are drawn again, then the whole is shown.
    bool useFrameTexture = true;
    // A graphics driver that draws in software (no graphics card: a virtual display,
    // a remote desktop) copies its back buffer to the window when a frame is shown
    // and leaves it as it was. Then only the areas that changed are copied into it
    // from the frame's texture; the whole-window copy was most of what a frame cost
    // such a driver. A graphics card swaps buffers, so its back buffer may hold an
    // older frame: it gets the whole copy.
    bool backBufferKept = false;
    bool backBufferProbed = false;
    void ProbeBackBuffer();
    TexturePtr frame;
    int frameWidth = 0, frameHeight = 0;
    std::vector<Drawn> shown, drawing;  // the drawings of the frame shown, and of the new one
    Vec2 shownCanvas, shownOutput;
    Color shownClear;

    DrawList lastList;  // without the frame's texture: the frame on screen, drawn again for screenshots
    Vec2 lastCanvas;
    bool presented = false;
    long presentedFrames = 0;
    long presentedSeen = 0;     // presentedFrames at the last frame's end
    int quietFrames = 0;        // frames in a row that showed nothing new
    int webChangedInQuiet = 0;  // in a browser: quiet frames in a row that showed something new

    bool minimized = false, focused = true, background = false, paused = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    explicit Impl(const SdlBackendOptions& o);

    Vec2 OutputSize() const;
    void ApplyOrientation(ScreenOrientation o);
    bool orientationApplied = false;

    // ---- input
    void Handle(const SDL_Event& e, const CanvasMapping& m, std::vector<InputEvent>& out);
    Vec2 MouseToCanvas(int x, int y, const CanvasMapping& m) const;
    void UpdatePause(std::vector<InputEvent>& out);
    // The name a key is known by in the game ("Ctrl+Z", "Space"); "" for a
    // modifier key on its own.
    static std::string KeyName(const SDL_Keysym& key);
    void ToggleFullscreen();

    // ---- the window's place
    // The place and size the window had before it went full screen, to come
    // back to: a full-screen switch that the window system does not carry out
    // in full (none runs, or it refuses) would otherwise leave the window the
    // size of the screen, and that size would be remembered.
    std::optional<WindowState> windowed;
    WindowState Geometry() const;
    void Place(const WindowState& s);
    static std::vector<ScreenArea> UsableAreas();

    // ---- drawing
    void Render(const DrawList& list, Vec2 canvasSize, Vec2 outputSize);
    void FillQuad(float x, float y, float w, float h, float clockwise, Vec2 pivot, SDL_Color color);
    void DrawFill(const DrawCommand& c, const CanvasMapping& m);
    void DrawImage(const DrawCommand& c, const CanvasMapping& m);
    void DrawMissingPicture(const DrawCommand& c, const CanvasMapping& m);
    // An empty pile's place: a faint rounded card outline in the tint.
    void DrawPlaceMarker(const DrawCommand& c, const CanvasMapping& m);
    void DrawText(const DrawCommand& c, const CanvasMapping& m);
    // Where a text's texture goes; null when it shows nothing.
    const TextTexture* PlaceText(const DrawCommand& c, const CanvasMapping& m, SDL_FRect& dst);
    void DrawCommandOf(const DrawCommand& c, const CanvasMapping& m);
    // The pixels a drawing may touch and those it surely paints solid.
    void LayerOf(const DrawCommand& c, const CanvasMapping& m, Layer& out);
    // Every pixel a drawing may touch, turned or not.
    PixelBox Touched(const DrawCommand& c, const CanvasMapping& m);
    // Works out which parts of each drawing show, for the frame as a whole.
    std::vector<Visible> Visibility(const DrawList& list, const CanvasMapping& m);
    // Draws again, into the frame's texture, what falls inside the areas.
    void RenderAreas(const DrawList& list, const CanvasMapping& m, const std::vector<PixelBox>& areas);
    bool EnsureFrameTexture(Vec2 output);
    void PresentFrame(const DrawList& list, Vec2 canvasSize, Vec2 output);
    const Picture* FindPicture(const std::string& name);
    // The white shape of a found picture; null when it cannot be made.
    SDL_Texture* Silhouette(const std::string& name);
    bool ReadPixels(int w, int h, SurfacePtr& out, std::string& error);
};

SdlBackend::Impl::Impl(const SdlBackendOptions& o) : options(o) {
    const char* full = std::getenv("SPIDER_FULL_REDRAW");
    savings = options.drawSavings && !(full && std::string(full) == "1");
    if (options.fontRegular.empty()) options.fontRegular = kDefaultRegularFont;
    if (options.fontBold.empty()) options.fontBold = kDefaultBoldFont;

    // A screen taller than wide gets a window of its shape.
    const Vec2 display = UsableDisplaySize(nullptr);
    const Vec2 size = FitWindowToDisplay(display.y > display.x ? kPortraitWindow : kLandscapeWindow, display);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hiddenWindow ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(size.x), static_cast<int>(size.y), flags));
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + LastError());
    // The game's icon, as the desktop shows it in its task bar and window list.
    if (!options.generatedArtDir.empty()) {
        const std::string iconPath =
            (std::filesystem::path(options.generatedArtDir) / "icon" / "spider-64.png").string();
        if (SurfacePtr icon{IMG_Load(iconPath.c_str())}) SDL_SetWindowIcon(window.get(), icon.get());
    }

    // Vsync stays off: the loop paces its frames itself.
    renderer.reset(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!renderer) {
        Log::Warning(std::string("no accelerated renderer (") + LastError() + "), drawing in software");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + LastError());
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer.get(), &info) == 0) Log::Info(std::string("renderer: ") + info.name);

    const std::filesystem::path assets(options.assetDir);
    text = std::make_unique<TextRenderer>(renderer.get(), options.fontRegular, options.fontBold,
                                          (assets / "fonts").string());
    platformServices.onOrientation = [this](ScreenOrientation orientation) { ApplyOrientation(orientation); };
    audioServices = std::make_unique<SdlAudio>();  // the device opens on a thread of its own
    SDL_StartTextInput();
}

Vec2 SdlBackend::Impl::OutputSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) != 0) SDL_GetWindowSize(window.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlBackend::Impl::ApplyOrientation(ScreenOrientation o) {
    // At start the window keeps the shape it opened with (the remembered one,
    // or the screen's): the table takes its layout from that shape. Later a
    // change of the setting turns the window into the shape it asks for.
    if (!orientationApplied) {
        orientationApplied = true;
        return;
    }
#ifdef __EMSCRIPTEN__
    return;  // in a browser the page's shape is the screen's, turned by the player's hand
#endif
    int w = 0, h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    if ((o == ScreenOrientation::Portrait) == (h > w)) return;  // already that shape
    if (SDL_GetWindowFlags(window.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    const Vec2 wanted = o == ScreenOrientation::Portrait ? kPortraitWindow : kLandscapeWindow;
    const Vec2 size = FitWindowToDisplay(wanted, UsableDisplaySize(window.get()));
    if (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window.get());
    SDL_SetWindowSize(window.get(), static_cast<int>(size.x), static_cast<int>(size.y));
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window.get()));
    SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// ---------------------------------------------------------------- input

std::string SdlBackend::Impl::KeyName(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LGUI:
        case SDLK_RGUI:
            return "";
        default:
            break;
    }
    // The key of the player's keyboard layout (a Z is a Z on any layout).
    std::string base = SDL_GetKeyName(key.sym);
    if (base.empty()) return "";
    std::string name;
    if (key.mod & KMOD_CTRL) name += "Ctrl+";
    if (key.mod & KMOD_ALT) name += "Alt+";
    if (key.mod & KMOD_SHIFT) name += "Shift+";
    return name + base;
}

void SdlBackend::Impl::ToggleFullscreen() {
    const bool on = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!on) windowed = Geometry();
    if (SDL_SetWindowFullscreen(window.get(), on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string(on ? "cannot leave full screen: " : "cannot change to full screen: ") +
                     LastError());
    if (SDL_GetWindowFlags(window.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    // Back in a window (or never out of it): the window it was, on the screens there are now.
    if (windowed) Place(FitWindowState(*windowed, UsableAreas()));
    windowed.reset();
}

WindowState SdlBackend::Impl::Geometry() const {
    WindowState s;
    SDL_GetWindowPosition(window.get(), &s.x, &s.y);
    SDL_GetWindowSize(window.get(), &s.width, &s.height);
    return s;
}

void SdlBackend::Impl::Place(const WindowState& s) {
    if (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window.get());
    SDL_SetWindowSize(window.get(), s.width, s.height);
    SDL_SetWindowPosition(window.get(), s.x, s.y);
}

std::vector<ScreenArea> SdlBackend::Impl::UsableAreas() {
    std::vector<ScreenArea> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

Vec2 SdlBackend::Impl::MouseToCanvas(int x, int y, const CanvasMapping& m) const {
    // Mouse positions are in window points; on a high-density screen a point
    // covers several pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window.get(), &ww, &wh);
    const float sx = ww > 0 ? m.output.x / ww : 1;
    const float sy = wh > 0 ? m.output.y / wh : 1;
    return m.ToCanvas({x * sx, y * sy});
}

void SdlBackend::Impl::UpdatePause(std::vector<InputEvent>& out) {
    const bool now = minimized || !focused || background;
    if (now == paused) return;
    paused = now;
    InputEvent e;
    e.kind = now ? InputEvent::Kind::Pause : InputEvent::Kind::Resume;
    out.push_back(e);
}

void SdlBackend::Impl::Handle(const SDL_Event& e, const CanvasMapping& m, std::vector<InputEvent>& out) {
    auto pointer = [&](InputEvent::Kind kind, Vec2 p, bool touch = false) {
        if (!m.Valid()) return;
        InputEvent ev;
        ev.kind = kind;
        ev.position = p;
        ev.touch = touch;
        out.push_back(ev);
    };
    auto simple = [&](InputEvent::Kind kind, std::string text = {}) {
        InputEvent ev;
        ev.kind = kind;
        ev.text = std::move(text);
        out.push_back(std::move(ev));
    };
    switch (e.type) {
        case SDL_QUIT:
            simple(InputEvent::Kind::Quit);
            break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer(
                e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp,
                MouseToCanvas(e.button.x, e.button.y, m));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer(InputEvent::Kind::PointerMove, MouseToCanvas(e.motion.x, e.motion.y, m));
            break;

        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !m.Valid()) break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
            Vec2 turn{e.wheel.preciseX, e.wheel.preciseY};
#else
            Vec2 turn{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
#endif
            // A "flipped" (natural) wheel is left as the system gives it: lists
            // follow the fingers the way the player has chosen.
            if (turn.x == 0 && turn.y == 0) break;
            int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            x = e.wheel.mouseX;
            y = e.wheel.mouseY;
#else
            SDL_GetMouseState(&x, &y);
#endif
            InputEvent ev;
            ev.kind = InputEvent::Kind::Wheel;
            ev.position = MouseToCanvas(x, y, m);
            ev.scroll = turn;
            out.push_back(ev);
            break;
        }

        // One finger is the pointer; other fingers touching meanwhile are ignored.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 p = m.ToCanvas({e.tfinger.x * m.output.x, e.tfinger.y * m.output.y});
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown) break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                pointer(InputEvent::Kind::PointerDown, p, true);
            } else if (fingerDown && e.tfinger.fingerId == finger) {
                if (e.type == SDL_FINGERUP) fingerDown = false;
                pointer(e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp : InputEvent::Kind::PointerMove,
                        p, true);
            }
            break;
        }

        case SDL_KEYDOWN: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            const Uint16 mod = e.key.keysym.mod;
            const bool enter =
                sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_RETURN2;
            if (sc == SDL_SCANCODE_BACKSPACE) {
                simple(InputEvent::Kind::TextInput, "\b");
                if (!e.key.repeat && !KeyName(e.key.keysym).empty())
                    simple(InputEvent::Kind::Key, KeyName(e.key.keysym));
            } else if (e.key.repeat) {
                break;
            } else if (sc == SDL_SCANCODE_F11 || (enter && (mod & KMOD_ALT))) {
                ToggleFullscreen();  // the window's own matter, on every screen
            } else if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK ||
                       e.key.keysym.sym == SDLK_AC_BACK) {
                simple(InputEvent::Kind::Back);
            } else if (enter) {
                simple(InputEvent::Kind::Submit);
            } else {
                const std::string name = KeyName(e.key.keysym);
                if (!name.empty()) simple(InputEvent::Kind::Key, name);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (e.text.text[0] != '\0') simple(InputEvent::Kind::TextInput, e.text.text);
            break;

        case SDL_WINDOWEVENT:
            // The game has one window, so every window event is about it.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    mustRedraw = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized = false;
                    mustRedraw = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    break;
                case SDL_WINDOWEVENT_LEAVE: {
                    InputEvent leave;  // the mouse went: no button stays lit
                    leave.kind = InputEvent::Kind::PointerLeave;
                    out.push_back(leave);
                    break;
                }
                default:
                    break;
            }
            UpdatePause(out);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background = true;
            UpdatePause(out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            UpdatePause(out);
            break;

        case SDL_RENDER_DEVICE_RESET:
            // Every texture went with the device; they are made again on demand.
            Log::Warning("the graphics device was reset; reloading pictures and text");
            pictures.clear();
            text->ClearTextures();
            mustRedraw = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            mustRedraw = true;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- drawing

void SdlBackend::Impl::FillQuad(float x, float y, float w, float h, float clockwise, Vec2 pivot,
                                SDL_Color color) {
    if (w <= 0 || h <= 0 || color.a == 0) return;
    SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, color.a);
    if (std::fmod(clockwise, 360.0f) == 0.0f) {
        const SDL_FRect r{x, y, w, h};
        SDL_RenderFillRectF(renderer.get(), &r);
        return;
    }
    // Turned about the pivot; in pixels y points down, so a positive angle turns clockwise.
    const float rad = clockwise * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 d = corners[i] - pivot;
        v[i].position = {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
        v[i].color = color;
        v[i].tex_coord = {0, 0};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer.get(), nullptr, v, 4, indices, 6);
}

void SdlBackend::Impl::DrawFill(const DrawCommand& c, const CanvasMapping& m) {
    const PixelRect r = ToPixelRect(m, c.rect);
    const Vec2 pivot = m.ToPixel(c.rect.min + c.rect.Size() * c.pivot);
    FillQuad(r.x, r.y, r.w, r.h, -c.rotation, pivot, ToSdl(c.color));
}

void SdlBackend::Impl::DrawPlaceMarker(const DrawCommand& c, const CanvasMapping& m) {
    const PixelRect r = ToPixelRect(m, c.rect);
    const float radius = std::min({8.0f * m.scale, r.w / 4, r.h / 4});
    const float width = std::max(1.0f, std::round(2 * m.scale));
    SDL_Color fill = ToSdl(c.color);
    fill.a = static_cast<Uint8>(fill.a * 0.12f);
    SDL_Color line = ToSdl(c.color);
    line.a = static_cast<Uint8>(line.a * 0.7f);
    // The outline as a closed path round the corners, drawn a pixel in at a time for its width.
    for (float inset = 0; inset < width; inset += 1) {
        std::vector<SDL_FPoint> path;
        const float x0 = r.x + inset, y0 = r.y + inset, x1 = r.x + r.w - inset, y1 = r.y + r.h - inset;
        const float rad = std::max(0.0f, radius - inset);
        const struct {
            float cx, cy, from;
        } corners[] = {{x1 - rad, y0 + rad, -90},
                       {x1 - rad, y1 - rad, 0},
                       {x0 + rad, y1 - rad, 90},
                       {x0 + rad, y0 + rad, 180}};
        for (const auto& k : corners)
            for (int i = 0; i <= 6; ++i) {
                const float a = (k.from + 15.0f * i) * 3.14159265f / 180.0f;
                path.push_back({k.cx + rad * std::cos(a), k.cy + rad * std::sin(a)});
            }
        path.push_back(path.front());
        SDL_SetRenderDrawColor(renderer.get(), line.r, line.g, line.b, line.a);
        SDL_RenderDrawLinesF(renderer.get(), path.data(), static_cast<int>(path.size()));
    }
    SDL_SetRenderDrawColor(renderer.get(), fill.r, fill.g, fill.b, fill.a);
    const SDL_FRect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    SDL_RenderFillRectF(renderer.get(), &inner);
}

void SdlBackend::Impl::DrawMissingPicture(const DrawCommand& c, const CanvasMapping& m) {
    // The tint with a thin darker border, so the missing picture's place shows.
    const PixelRect r = ToPixelRect(m, c.rect);
    const Vec2 pivot = m.ToPixel(c.rect.min + c.rect.Size() * c.pivot);
    const float angle = -c.rotation;
    const float b = std::min({std::max(1.0f, std::round(2 * m.scale)), r.w / 2, r.h / 2});
    const SDL_Color fill = ToSdl(c.color);
    const SDL_Color edge = ToSdl({c.color.r * 0.55f, c.color.g * 0.55f, c.color.b * 0.55f, c.color.a});
    FillQuad(r.x + b, r.y + b, r.w - 2 * b, r.h - 2 * b, angle, pivot, fill);
    FillQuad(r.x, r.y, r.w, b, angle, pivot, edge);
    FillQuad(r.x, r.y + r.h - b, r.w, b, angle, pivot, edge);
    FillQuad(r.x, r.y + b, b, r.h - 2 * b, angle, pivot, edge);
    FillQuad(r.x + r.w - b, r.y + b, b, r.h - 2 * b, angle, pivot, edge);
}

const SdlBackend::Impl::Picture* SdlBackend::Impl::FindPicture(const std::string& name) {
    if (auto it = pictures.find(name); it != pictures.end())
        return it->second.texture ? &it->second : nullptr;
    Picture p;
    // The pictures the build draws first, then those shipped with the assets.
    std::error_code ec;
    std::string path;
    for (const std::string& dir : {options.generatedArtDir, options.assetDir + "/art"}) {
        if (dir.empty() || dir == "/art") continue;
        path = (std::filesystem::path(dir) / (name + ".png")).string();
        if (std::filesystem::is_regular_file(path, ec)) break;
    }
    if (name.find("..") != std::string::npos || !std::filesystem::is_regular_file(path, ec)) {
        Log::Warning("picture \"" + name + "\" not found at " + path);
    } else {
        SurfacePtr loaded(IMG_Load(path.c_str()));
        if (loaded && loaded->format->Amask != 0) {
            // Where the picture is solid, it hides what lies beneath it.
            SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (rgba) {
                if (SDL_LockSurface(rgba.get()) == 0) {
                    p.opaque = FindOpaqueBands(static_cast<const std::uint32_t*>(rgba->pixels), rgba->w,
                                               rgba->h, rgba->pitch / 4, rgba->format->Amask);
                    SDL_UnlockSurface(rgba.get());
                }
                loaded = std::move(rgba);
            }
        } else if (loaded) {
            p.opaque = {0, loaded->h, 0, loaded->w};
        }
        if (loaded) p.texture.reset(SDL_CreateTextureFromSurface(renderer.get(), loaded.get()));
        p.path = path;
        if (!p.texture) {
            Log::Warning("cannot load the picture " + path + ": " + (loaded ? LastError() : IMG_GetError()));
        } else {
            SDL_SetTextureBlendMode(p.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_QueryTexture(p.texture.get(), nullptr, nullptr, &p.width, &p.height);
        }
    }
    auto& stored = pictures.emplace(name, std::move(p)).first->second;
    return stored.texture ? &stored : nullptr;
}

SDL_Texture* SdlBackend::Impl::Silhouette(const std::string& name) {
    auto it = pictures.find(name);
    if (it == pictures.end() || !it->second.texture) return nullptr;
    Picture& p = it->second;
    if (!p.silhouetteTried) {
        p.silhouetteTried = true;
        SurfacePtr loaded(IMG_Load(p.path.c_str()));
        SurfacePtr rgba(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                               : nullptr);
        if (rgba && SDL_LockSurface(rgba.get()) == 0) {
            const std::uint32_t alpha = rgba->format->Amask;
            for (int y = 0; y < rgba->h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(rgba->pixels) +
                                                             static_cast<size_t>(y) * rgba->pitch);
                for (int x = 0; x < rgba->w; ++x) row[x] = (row[x] & alpha) | ~alpha;
            }
            SDL_UnlockSurface(rgba.get());
            p.silhouette.reset(SDL_CreateTextureFromSurface(renderer.get(), rgba.get()));
            if (p.silhouette) SDL_SetTextureBlendMode(p.silhouette.get(), SDL_BLENDMODE_BLEND);
        }
        if (!p.silhouette) log.Warning("glow:" + name, "cannot make the glow of the picture " + name);
    }
    return p.silhouette.get();
}

void SdlBackend::Impl::DrawImage(const DrawCommand& c, const CanvasMapping& m) {
    const Picture* p = FindPicture(c.picture);
    if (!p && (c.picture == "placeholder" || c.picture == "@marker")) {
        DrawPlaceMarker(c, m);
        return;
    }
    if (!p) {
        DrawMissingPicture(c, m);
        return;
    }
    PixelRect r = ToPixelRect(m, c.rect);
    if (c.preserveAspect)
        r = FitPicture(r, {static_cast<float>(p->width), static_cast<float>(p->height)}, c.pivot);
    if (r.w <= 0 || r.h <= 0) return;
    const Vec2 pivot = m.ToPixel(c.rect.min + c.rect.Size() * c.pivot);
    const SDL_Color tint = ToSdl(c.color);
    SDL_Texture* texture = p->texture.get();
    if (c.silhouette && !(texture = Silhouette(c.picture))) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_FRect dst{r.x, r.y, r.w, r.h};
    const SDL_FPoint center{pivot.x - r.x, pivot.y - r.y};
    if (SDL_RenderCopyExF(renderer.get(), texture, nullptr, &dst, -c.rotation, &center, FlipOf(r)) != 0)
        log.Error("copy:" + c.picture, "cannot draw the picture " + c.picture + ": " + LastError());
}

const TextTexture* SdlBackend::Impl::PlaceText(const DrawCommand& c, const CanvasMapping& m, SDL_FRect& dst) {
    const int pixelSize = static_cast<int>(std::lround(c.fontSize * m.scale));
    if (pixelSize < 1) return nullptr;
    const PixelRect r = ToPixelRect(m, c.rect);
    // A text stays inside its box: wrapped at its width, smaller when it would spill.
    const int boxWidth = r.w >= 1 ? static_cast<int>(std::floor(r.w + 0.01f)) : 0;
    const int boxHeight = r.h >= 1 ? static_cast<int>(std::floor(r.h + 0.01f)) : 0;
    const TextTexture* t = text->GetFitted(c, pixelSize, boxWidth, boxHeight);
    if (!t || !t->texture) return nullptr;

    float x = r.x, y = r.y;
    switch (c.hAlign) {
        case HAlign::Left:
            break;
        case HAlign::Center:
            x += (r.w - t->width) / 2;
            break;
        case HAlign::Right:
            x += r.w - t->width;
            break;
    }
    switch (c.vAlign) {
        case VAlign::Top:
            break;
        case VAlign::Middle:
            y += (r.h - t->height) / 2;
            break;
        case VAlign::Bottom:
            y += r.h - t->height;
            break;
    }
    // Whole pixels keep the glyphs sharp.
    dst = {std::round(x), std::round(y), static_cast<float>(t->width), static_cast<float>(t->height)};
    return t;
}

void SdlBackend::Impl::DrawText(const DrawCommand& c, const CanvasMapping& m) {
    SDL_FRect dst;
    const TextTexture* t = PlaceText(c, m, dst);
    if (!t) return;
    const Vec2 pivot = m.ToPixel(c.rect.min + c.rect.Size() * c.pivot);
    const SDL_FPoint center{pivot.x - dst.x, pivot.y - dst.y};
    SDL_SetTextureAlphaMod(t->texture.get(), Byte(c.color.a));
    if (SDL_RenderCopyExF(renderer.get(), t->texture.get(), nullptr, &dst, -c.rotation, &center,
                          SDL_FLIP_NONE) != 0)
        log.Error("copytext", std::string("cannot draw text: ") + LastError());
}

void SdlBackend::Impl::DrawCommandOf(const DrawCommand& c, const CanvasMapping& m) {
    switch (c.kind) {
        case DrawCommand::Kind::Fill:
            DrawFill(c, m);
            break;
        case DrawCommand::Kind::Image:
            if (c.picture.empty())
                DrawFill(c, m);
            else
                DrawImage(c, m);
            break;
        case DrawCommand::Kind::Text:
            DrawText(c, m);
            break;
    }
}

void SdlBackend::Impl::LayerOf(const DrawCommand& c, const CanvasMapping& m, Layer& out) {
    out.bounds = {};
    out.solid.clear();
    // A turned drawing is drawn whole and hides nothing.
    if (!Upright(c.rotation)) return;
    const bool opaqueTint = Byte(c.color.a) == 255;
    if (c.kind == DrawCommand::Kind::Text) {
        SDL_FRect dst;
        if (PlaceText(c, m, dst)) out.bounds = OuterBox(dst.x, dst.y, dst.w, dst.h);
        return;
    }
    const Picture* p =
        c.kind == DrawCommand::Kind::Image && !c.picture.empty() ? FindPicture(c.picture) : nullptr;
    PixelRect r = ToPixelRect(m, c.rect);
    if (!p) {
        // A fill, or the box standing for a missing picture: solid all over.
        out.bounds = OuterBox(r.x, r.y, r.w, r.h);
        if (opaqueTint) out.solid.push_back(InnerBox(r.x, r.y, r.w, r.h));
        return;
    }
    if (c.preserveAspect)
        r = FitPicture(r, {static_cast<float>(p->width), static_cast<float>(p->height)}, c.pivot);
    out.bounds = OuterBox(r.x, r.y, r.w, r.h);
    if (!opaqueTint || r.flipX || r.flipY || p->width <= 0 || p->height <= 0) return;
    const OpaqueBands& b = p->opaque;
    const float sx = r.w / p->width, sy = r.h / p->height;
    // Smoothing blends a texel with its neighbours: one texel next to a
    // see-through one is not counted solid (the picture's own edges are).
    auto inward = [](int from, int to, int size, int& a, int& z) {
        a = from == 0 ? 0 : from + 1;
        z = to == size ? size : to - 1;
    };
    int a = 0, z = 0;
    if (b.bottom > b.top) {
        inward(b.top, b.bottom, p->height, a, z);
        if (z > a) out.solid.push_back(InnerBox(r.x, r.y + a * sy, r.w, (z - a) * sy));
    }
    if (b.right > b.left) {
        inward(b.left, b.right, p->width, a, z);
        if (z > a) out.solid.push_back(InnerBox(r.x + a * sx, r.y, (z - a) * sx, r.h));
    }
}

PixelBox SdlBackend::Impl::Touched(const DrawCommand& c, const CanvasMapping& m) {
    float x = 0, y = 0, w = 0, h = 0;
    if (c.kind == DrawCommand::Kind::Text) {
        SDL_FRect dst;
        if (!PlaceText(c, m, dst)) return {};
        x = dst.x, y = dst.y, w = dst.w, h = dst.h;
    } else {
        PixelRect r = ToPixelRect(m, c.rect);
        if (c.kind == DrawCommand::Kind::Image && c.preserveAspect && !c.picture.empty())
            if (const Picture* p = FindPicture(c.picture))
                r = FitPicture(r, {static_cast<float>(p->width), static_cast<float>(p->height)}, c.pivot);
        x = r.x, y = r.y, w = r.w, h = r.h;
    }
    if (!(w > 0) || !(h > 0)) return {};
    if (!Upright(c.rotation)) {
        // Turned about the pivot: the box round the turned corners.
        const Vec2 pivot = m.ToPixel(c.rect.min + c.rect.Size() * c.pivot);
        const float rad = -c.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vec2 corner : {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}}) {
            const Vec2 d = corner - pivot;
            const float px = pivot.x + d.x * cs - d.y * sn, py = pivot.y + d.x * sn + d.y * cs;
            x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        }
        x = x0, y = y0, w = x1 - x0, h = y1 - y0;
    }
    // A pixel more all round: smoothing may reach just past the edge.
    PixelBox b = OuterBox(x, y, w, h);
    return {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
}

std::vector<Visible> SdlBackend::Impl::Visibility(const DrawList& list, const CanvasMapping& m) {
    // Only what shows: a drawing under solid ones is left out, or cut to its
    // uncovered part.
    const size_t n = list.commands.size();
    if (layers.size() < n) layers.resize(n);  // kept from frame to frame, with their room
    for (size_t i = 0; i < n; ++i) LayerOf(list.commands[i], m, layers[i]);
    return VisibleParts(std::span<const Layer>(layers.data(), n));
}

void SdlBackend::Impl::RenderAreas(const DrawList& list, const CanvasMapping& m,
                                   const std::vector<PixelBox>& areas) {
    const std::vector<Visible> visible = Visibility(list, m);
    const SDL_Color clear = ToSdl(list.clearColor);
    for (const PixelBox& area : areas) {
        const SDL_Rect whole{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
        SDL_RenderSetClipRect(renderer.get(), &whole);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer.get(), clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRect(renderer.get(), &whole);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const Visible& v = visible[i];
            if (!v.shown) continue;
            const PixelBox part = Meet(area, drawing[i].touched);
            if (part.Empty()) continue;
            if (v.cut) {
                const PixelBox cut = Meet(part, v.box);
                if (cut.Empty()) continue;
                const SDL_Rect clip{cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0};
                SDL_RenderSetClipRect(renderer.get(), &clip);
                DrawCommandOf(list.commands[i], m);
                SDL_RenderSetClipRect(renderer.get(), &whole);
            } else {
                DrawCommandOf(list.commands[i], m);
            }
        }
    }
    SDL_RenderSetClipRect(renderer.get(), nullptr);
}

bool SdlBackend::Impl::EnsureFrameTexture(Vec2 output) {
    const int w = static_cast<int>(output.x), h = static_cast<int>(output.y);
    if (frame && frameWidth == w && frameHeight == h) return true;
    frame.reset();
    if (w <= 0 || h <= 0) return false;
    frame.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!frame) {
        Log::Warning(std::string("no texture to keep the frame in (") + LastError() +
                     "), drawing frames whole");
        useFrameTexture = false;
        return false;
    }
    SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeNearest);
    frameWidth = w;
    frameHeight = h;
    return true;
}

static bool SoftwareRasterizer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string name = info.name;
    if (name != "opengl" && name != "opengles2") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) return false;
    const std::string rasterizer = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (rasterizer.find(soft) != std::string::npos) return true;
    return false;
}

// Shows two frames of different colours and reads the back buffer: it must
// still hold the second. Done once, before the first frame of the game.
void SdlBackend::Impl::ProbeBackBuffer() {
    backBufferProbed = true;
    // SPIDER_WHOLE_COPY=1 copies the whole frame every time, for comparison.
    if (const char* whole = std::getenv("SPIDER_WHOLE_COPY"); whole && std::string(whole) == "1") return;
    if (!SoftwareRasterizer(renderer.get())) return;
    const SDL_Color first{7, 9, 11, 255}, second{17, 19, 23, 255};
    for (const SDL_Color& c : {first, second}) {
        SDL_SetRenderDrawColor(renderer.get(), c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer.get());
        SDL_RenderPresent(renderer.get());
    }
    uint8_t pixel[4] = {};
    const SDL_Rect corner{0, 0, 1, 1};
    if (SDL_RenderReadPixels(renderer.get(), &corner, SDL_PIXELFORMAT_ABGR8888, pixel, 4) != 0) return;
    backBufferKept = pixel[0] == second.r && pixel[1] == second.g && pixel[2] == second.b;
    if (backBufferKept) Log::Info("drawing in software: frames copy only what changed");
}

void SdlBackend::Impl::PresentFrame(const DrawList& list, Vec2 canvasSize, Vec2 output) {
    const CanvasMapping m(canvasSize, output);
    drawing.resize(list.commands.size());
    for (size_t i = 0; i < list.commands.size(); ++i)
        drawing[i] = {CommandKey(list.commands[i]), m.Valid() ? Touched(list.commands[i], m) : PixelBox{}};
    const bool sameShape = presented && !mustRedraw && canvasSize == shownCanvas && output == shownOutput &&
                           list.clearColor == shownClear;
    const bool kept = useFrameTexture && EnsureFrameTexture(output);
    std::vector<PixelBox> areas;
    if (sameShape) {
        areas = ChangedAreas(shown, drawing);
        if (areas.empty()) return;  // the window still shows this very frame
    }
    if (kept) {
        if (!sameShape) areas.assign(1, PixelBox{0, 0, frameWidth, frameHeight});
        SDL_SetRenderTarget(renderer.get(), frame.get());
        if (m.Valid()) {
            RenderAreas(list, m, areas);
        } else {
            const SDL_Color clear = ToSdl(list.clearColor);
            SDL_SetRenderDrawColor(renderer.get(), clear.r, clear.g, clear.b, 255);
            SDL_RenderClear(renderer.get());
        }
        SDL_SetRenderTarget(renderer.get(), nullptr);
        if (!backBufferProbed) ProbeBackBuffer();
        if (backBufferKept && sameShape) {
            // Each area cut to the frame: SDL cuts a source rectangle that reaches
            // outside its texture without cutting the target, which would stretch it.
            const PixelBox whole{0, 0, frameWidth, frameHeight};
            for (const PixelBox& area : areas) {
                const PixelBox a = Meet(area, whole);
                if (a.Empty()) continue;
                const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
                SDL_RenderCopy(renderer.get(), frame.get(), &r, &r);
            }
        } else {
            SDL_RenderCopy(renderer.get(), frame.get(), nullptr, nullptr);
        }
    } else {
        Render(list, canvasSize, output);
        lastList = list;
    }
    SDL_RenderPresent(renderer.get());
    shown.swap(drawing);
    shownCanvas = canvasSize;
    shownOutput = output;
    shownClear = list.clearColor;
    mustRedraw = false;
    lastCanvas = canvasSize;
    presented = true;
    ++presentedFrames;
}

void SdlBackend::Impl::Render(const DrawList& list, Vec2 canvasSize, Vec2 outputSize) {
    const SDL_Color clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(renderer.get(), clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer.get());
    const CanvasMapping m(canvasSize, outputSize);
    if (!m.Valid()) return;
    if (!savings) {
        for (const DrawCommand& c : list.commands) DrawCommandOf(c, m);
        return;
    }
    const std::vector<Visible> visible = Visibility(list, m);
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const Visible& v = visible[i];
        if (!v.shown) continue;
        if (!v.cut) {
            DrawCommandOf(list.commands[i], m);
            continue;
        }
        const SDL_Rect clip{v.box.x0, v.box.y0, v.box.x1 - v.box.x0, v.box.y1 - v.box.y0};
        SDL_RenderSetClipRect(renderer.get(), &clip);
        DrawCommandOf(list.commands[i], m);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }
}

bool SdlBackend::Impl::ReadPixels(int w, int h, SurfacePtr& out, std::string& error) {
    out.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!out) {
        error = std::string("cannot make a surface for the screenshot: ") + LastError();
        return false;
    }
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, out->pixels, out->pitch) != 0) {
        error = std::string("cannot read the frame's pixels: ") + LastError();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the backend

SdlBackend::SdlBackend(const SdlBackendOptions& options) : impl_(std::make_unique<Impl>(options)) {}

SdlBackend::~SdlBackend() = default;

void SdlBackend::PollEvents(std::vector<InputEvent>& out, Vec2 canvasSize) {
    const CanvasMapping m(canvasSize, impl_->OutputSize());
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->Handle(e, m, out);
}

double SdlBackend::FrameDelta() {
    const double real = impl_->clock.Tick(std::chrono::steady_clock::now());
    return web::CommandFrames() ? 1.0 / 60 : real;
}

void SdlBackend::Present(const DrawList& list, Vec2 canvasSize) {
    Impl& d = *impl_;
    const Vec2 output = d.OutputSize();
    if (d.savings) {
        d.PresentFrame(list, canvasSize, output);
        return;
    }
    d.Render(list, canvasSize, output);
    SDL_RenderPresent(d.renderer.get());
    d.lastList = list;
    d.lastCanvas = canvasSize;
    d.presented = true;
    ++d.presentedFrames;
}

long SdlBackend::PresentedFrames() const { return impl_->presentedFrames; }

bool SdlBackend::CopiesChangedAreasOnly() const { return impl_->backBufferKept; }

bool SdlBackend::ReadBackBuffer(std::vector<uint8_t>& rgba, std::string& error) {
    const Vec2 size = impl_->OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) !=
            0) {
        error = std::string("cannot read the back buffer: ") + LastError();
        return false;
    }
    return true;
}

void SdlBackend::WaitForNextFrame(int targetFrameRate) {
    Impl& d = *impl_;
    const bool changed = d.presentedFrames != d.presentedSeen;
    d.presentedSeen = d.presentedFrames;
    d.quietFrames = changed ? 0 : d.quietFrames + 1;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame and never waits in it: a quiet window only asks
    // for its frames less often. A change now and then (the clock's seconds) is
    // drawn in those frames; changes frame after frame (something moves) and any
    // input (web/pre.js) bring the display's frames back.
    if (!web::Quiet()) {
        d.webChangedInQuiet = 0;
        web::SetQuiet(d.savings && d.quietFrames > kQuietFrames);
    } else if (!changed) {
        d.webChangedInQuiet = 0;
    } else if (++d.webChangedInQuiet >= 2) {
        d.quietFrames = 0;
        web::SetQuiet(false);
    }
    return;
#endif
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = d.pacer.NextDeadline(now, targetFrameRate);
    // A window that has shown nothing new for a few frames waits longer for the
    // next one, but any input wakes it at once: an idle table costs next to
    // nothing and a touch is still answered in the frame it comes.
    if (d.savings && d.quietFrames > kQuietFrames) {
        const auto quietDeadline = now + kQuietPeriod;
        if (quietDeadline > deadline) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(kQuietPeriod.count()));
            return;
        }
    }
    if (deadline > now) std::this_thread::sleep_until(deadline);
}

Vec2 SdlBackend::WindowSize() const { return impl_->OutputSize(); }

std::optional<WindowState> SdlBackend::GetWindowState() const {
    const Impl& d = *impl_;
    const Uint32 flags = SDL_GetWindowFlags(d.window.get());
    if (flags & SDL_WINDOW_MINIMIZED) return std::nullopt;  // nothing worth keeping
    const bool full = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    // Full screen, the window to come back to is what is worth keeping.
    WindowState s = full && d.windowed ? *d.windowed : d.Geometry();
    s.fullScreen = full;
    return s;
}

void SdlBackend::SetWindowState(const WindowState& s) {
    Impl& d = *impl_;
    SDL_Window* w = d.window.get();
    if (s.width < 200 || s.height < 200) return;
    // On the screens there are now, whatever they were when the state was kept:
    // the whole window inside the usable area of one of them.
    const WindowState fitted = FitWindowState(s, Impl::UsableAreas());
    SDL_SetWindowFullscreen(w, 0);
    d.Place(fitted);
    d.windowed.reset();
    if (s.fullScreen) {
        d.windowed = fitted;
        d.windowed->fullScreen = false;
        if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warning(std::string("cannot change to full screen: ") + LastError());
            d.windowed.reset();
        }
    }
}

bool SdlBackend::Screenshot(const std::string& path, std::string& error) {
    Impl& d = *impl_;
    if (path.empty()) {
        error = "no file name for the screenshot";
        return false;
    }
    if (!d.presented) {
        error = "no frame has been drawn yet";
        return false;
    }
    const Vec2 size = d.OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) {
        error = "the window has no area";
        return false;
    }
    SurfacePtr pixels;
    if (d.savings && d.frame && d.useFrameTexture) {
        // The frame shown is kept in its texture.
        if (SDL_SetRenderTarget(d.renderer.get(), d.frame.get()) != 0) {
            error = std::string("cannot read the frame: ") + LastError();
            return false;
        }
        const bool ok = d.ReadPixels(d.frameWidth, d.frameHeight, pixels, error);
        SDL_SetRenderTarget(d.renderer.get(), nullptr);
        if (!ok) return false;
        if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
            error = "cannot save " + path + ": " + IMG_GetError();
            return false;
        }
        return true;
    }
    // Drawn again into a texture of its own: the back buffer of a window that
    // has been presented (or is hidden) holds nothing reliable.
    TexturePtr target(
        SDL_CreateTexture(d.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (target && SDL_SetRenderTarget(d.renderer.get(), target.get()) == 0) {
        d.Render(d.lastList, d.lastCanvas, size);
        const bool ok = d.ReadPixels(w, h, pixels, error);
        SDL_SetRenderTarget(d.renderer.get(), nullptr);
        if (!ok) return false;
    } else {
        // No render targets: draw into the back buffer and read it before anything is shown.
        d.Render(d.lastList, d.lastCanvas, size);
        if (!d.ReadPixels(w, h, pixels, error)) return false;
    }
    if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
        error = "cannot save " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::optional<LaidTexts> SdlBackend::LayOutTexts(const DrawList& list, Vec2 canvasSize) {
    Impl& d = *impl_;
    const Vec2 output = d.OutputSize();
    const CanvasMapping m(canvasSize, output);
    LaidTexts out;
    out.scale = m.scale;
    out.window = output;
    if (!m.Valid()) return out;
    const std::vector<Visible> visible = d.Visibility(list, m);
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != DrawCommand::Kind::Text) continue;
        SDL_FRect dst;
        const TextTexture* t = d.PlaceText(c, m, dst);
        if (!t) continue;
        const PixelRect r = ToPixelRect(m, c.rect);
        const int pixelSize = static_cast<int>(std::lround(c.fontSize * m.scale));
        const int boxWidth = r.w >= 1 ? static_cast<int>(std::floor(r.w + 0.01f)) : 0;
        const int boxHeight = r.h >= 1 ? static_cast<int>(std::floor(r.h + 0.01f)) : 0;
        LaidText laid;
        laid.command = i;
        laid.text = c.text;
        laid.label = c.label;
        laid.askedSize = c.fontSize * m.scale;
        laid.size = d.text->FittedSize(c, pixelSize, boxWidth, boxHeight);
        laid.box = {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
        laid.drawn = {{dst.x, dst.y}, {dst.x + dst.w, dst.y + dst.h}};
        if (boxWidth >= 1 && boxHeight >= 1) {
            // Measured as fitting measures it: a word broken between characters spills too.
            const auto [w, h] = d.text->Measure(c, laid.size, c.wrap ? boxWidth : 0);
            laid.inside = w <= boxWidth && h <= boxHeight;
        } else {
            // A text with no box of its own only has to stay on the window.
            laid.inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= output.x && dst.y + dst.h <= output.y;
        }
        // Wholly off the window (further down a list, say), it is not seen either.
        const bool onWindow = dst.x < output.x && dst.y < output.y && dst.x + dst.w > 0 && dst.y + dst.h > 0;
        laid.shown = onWindow && (i < visible.size() ? visible[i].shown : true);
        const float midX = dst.x + dst.w / 2, midY = dst.y + dst.h / 2;
        for (size_t j = i; j-- > 0;) {
            const DrawCommand& under = list.commands[j];
            if (under.kind == DrawCommand::Kind::Text) continue;
            const PixelRect u = ToPixelRect(m, under.rect);
            if (midX >= u.x && midX <= u.x + u.w && midY >= u.y && midY <= u.y + u.h) {
                laid.surface = static_cast<long>(j);
                break;
            }
        }
        out.texts.push_back(std::move(laid));
    }
    return out;
}

Platform& SdlBackend::platform() { return impl_->platformServices; }

Audio& SdlBackend::audio() { return *impl_->audioServices; }

}  // namespace engine
