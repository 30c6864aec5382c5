// The window backend: text layout and frame pacing on their own, then drawing
// and input through a hidden window (skipped where there is no display).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/TextMarkup.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlDesktop.h"
#include "engine/sdl/SdlLayout.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using sdl::FramePacer;
using sdl::LayoutText;
using sdl::TextLine;

// ---------------------------------------------------------------- text layout

// Every byte is 10 pixels wide, 12 in bold.
int FakeMeasure(const std::string& s, bool bold) { return static_cast<int>(s.size()) * (bold ? 12 : 10); }

// Joins the pieces of a line back into one string, so the wrapping cases compare where lines break
// and not how markup cut them into runs. Style and place of the pieces are checked on their own in
// PiecesKeepTheirStyleAndPlace.
std::vector<std::string> LineTexts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) {
        std::string s;
        for (const auto& p : l.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

// Works through a table of markup, width and expected lines. With ten pixels a byte the widths can
// be checked by hand: "one two three" at 75 breaks after "one two", which is 70 wide, because the
// whole text would be 130.
TEST(SdlTextLayout, BreaksLines) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::vector<std::string> lines;
        bool brokeWord = false;  // told back, so that fitting can shrink the text instead
    };
    // Kept as a string of its own because a C++ hex escape takes in every hex digit that follows:
    // written inside a literal, "\xAD" followed by "cd" would be read as one longer escape.
    const std::string shy = "\xC2\xAD";  // a soft hyphen
    // A line may fill its width exactly: "defgh-" is 60 wide in a box of 60. The bold case turns
    // on the measure: "aaa" in bold is 36, the blank 10 and the plain "aaa" 30, so 76 does not fit
    // in 72, while measured plain throughout the 70 would fit. A break at a soft hyphen does not
    // count as a broken word; a break between characters does.
    const std::vector<Case> cases = {
        {"wraps between words", "one two three", 75, {"one two", "three"}},
        {"no wrap without a width", "one two three", 0, {"one two three"}},
        {"line feeds always break", "one\ntwo", 0, {"one", "two"}},
        {"a closing line feed adds an empty line", "one\n", 0, {"one", ""}},
        {"spaces at a wrap are dropped", "aaa   bbb", 50, {"aaa", "bbb"}},
        {"spaces after a line feed are kept", "a\n  b", 100, {"a", "  b"}},
        {"a long word breaks between characters", "abcdefghij", 35, {"abc", "def", "ghi", "j"}, true},
        {"a word spanning runs stays whole", "ab<color=#FF0000>cd</color> ef", 45, {"abcd", "ef"}},
        {"bold words are measured bold", "<b>aaa</b> aaa", 72, {"aaa", "aaa"}},
        {"a soft hyphen breaks a long word with a hyphen",
         "abc" + shy + "defgh" + shy + "ij",
         60,
         {"abc-", "defgh-", "ij"}},
        {"a soft hyphen is not shown where the word fits", "ab" + shy + "cd ef", 100, {"abcd ef"}},
        {"the last hyphen that fits is taken", "ab" + shy + "cd" + shy + "efghij", 65, {"abcd-", "efghij"}},
        {"a syllable too long still breaks between characters",
         "ab" + shy + "cdefghi",
         40,
         {"ab-", "cdef", "ghi"},
         true},
        {"characters are never split",
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         25,
         {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
         true},
        {"leading blanks fill the box at most", "          a", 50, {"     ", "a"}},
        {"leading blanks after a line feed as well", "a\n\t      b", 40, {"a", "\t   ", "b"}},
        {"leading blanks of several runs", "   <b>   </b>a", 50, {"    ", "a"}},
        {"a word that fits a line of its own follows its blanks whole", "  abcd", 50, {"  ", "abcd"}},
        {"a word too wide for any line still breaks behind its blanks",
         "  abcdefgh",
         50,
         {"  abc", "defgh"},
         true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so LayoutText has to write the flag both
        // ways. If it left the flag alone, the check below would fail for broken and unbroken
        // texts alike.
        bool broke = !c.brokeWord;
        const auto lines = LayoutText(ParseMarkup(c.text, Color::White()), c.width, FakeMeasure, &broke);
        EXPECT_EQ(LineTexts(lines), c.lines) << c.name;
        EXPECT_EQ(broke, c.brokeWord) << c.name;
        // A width of 0 means no limit, so there is no bound to hold the lines against.
        if (c.width <= 0) continue;
        // The measured width has to stay inside the box as well, not just the characters: this
        // catches a line whose added hyphen or leading blanks push it over.
        for (const TextLine& l : lines) EXPECT_LE(l.width, c.width) << c.name;
    }
}

// Checks what LineTexts throws away: the cut into runs, their style and their x. The width of 0
// keeps everything on one line, so the offsets simply add up.
TEST(SdlTextLayout, PiecesKeepTheirStyleAndPlace) {
    const Color red{1, 0, 0, 1};
    const auto lines =
        LayoutText(ParseMarkup("Score <color=#FF0000>12</color> <b>pts</b>", Color::White()), 0, FakeMeasure);
    ASSERT_EQ(lines.size(), 1u);
    const auto& p = lines[0].pieces;
    // Each change of style starts a new piece, so the blank between the two tagged words is a
    // piece of its own. The offsets follow from the widths before them: "Score " is 60, "12"
    // brings it to 80, the blank to 90, and the bold "pts" adds 3 times 12 for a line width of
    // 126.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].text, "Score ");
    EXPECT_EQ(p[1].text, "12");
    EXPECT_EQ(p[1].color, red);
    EXPECT_EQ(p[1].x, 60);
    EXPECT_EQ(p[2].text, " ");
    EXPECT_EQ(p[2].x, 80);
    EXPECT_TRUE(p[3].bold);
    EXPECT_EQ(p[3].x, 90);
    EXPECT_EQ(lines[0].width, 90 + 36);
}

// ---------------------------------------------------------------- frame pacing

TEST(SdlFramePacing, DeltaStartsAtOneFrameAndIsCapped) {
    sdl::FrameClock clock;
    // An hour past the clock's epoch. A first tick measured from a default time point would be an
    // hour long and come out as the cap of 0.1, not as the one frame expected next.
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    EXPECT_DOUBLE_EQ(clock.Tick(t0), 1.0 / 60.0);
    EXPECT_NEAR(clock.Tick(t0 + 20ms), 0.020, 1e-9);
    // The real gap is 4.98 s, cut to 0.1. The tick after it gives 10 ms, which shows that the
    // clock remembers the true time of the stalled frame and does not pay the lost time back
    // later.
    EXPECT_DOUBLE_EQ(clock.Tick(t0 + 5s), 0.1);  // a stall does not make the game jump
    EXPECT_NEAR(clock.Tick(t0 + 5s + 10ms), 0.010, 1e-9);
}

// The calls on one pacer build on each other: each deadline is derived from the one handed out
// before, so their order cannot be changed without working out the expected times again.
TEST(SdlFramePacing, DeadlinesDoNotDriftAndLateFramesStartAgain) {
    FramePacer pacer;
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    // 20 ms in whole ticks of the steady clock, since the deadlines below are compared exactly.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / 50));
    // The first call has no rhythm to follow: it returns the time it was given, and later
    // deadlines count from there.
    EXPECT_EQ(pacer.NextDeadline(t0, 50), t0);
    // A frame that ended early or a little late still aims at the old rhythm.
    EXPECT_EQ(pacer.NextDeadline(t0 + 5ms, 50), t0 + period);
    // The last deadline was t0 + 20 ms, so the next is t0 + 40 ms although this frame came at 30
    // ms. Adding the period to the current time would give 50 ms, and such small delays would pile
    // up into drift.
    EXPECT_EQ(pacer.NextDeadline(t0 + 30ms, 50), t0 + 2 * period);
    // Late: no sleep, and the count starts again from now.
    EXPECT_EQ(pacer.NextDeadline(t0 + 200ms, 50), t0 + 200ms);
    // Had the old rhythm been kept, the call at 200 ms would have got t0 + 60 ms, long past, and a
    // burst of frames without sleep would have followed to catch up. Counting from 200 ms instead,
    // this deadline is 220 ms.
    EXPECT_EQ(pacer.NextDeadline(t0 + 201ms, 50), t0 + 200ms + period);
    // No rate given: 60 frames a second.
    FramePacer fallback;
    // This call sets the starting point; the next one, at the same moment, then shows the bare
    // period. The comparison allows a small error because a sixtieth of a second is no whole
    // number of clock ticks.
    fallback.NextDeadline(t0, 0);
    EXPECT_NEAR(std::chrono::duration<double>(fallback.NextDeadline(t0, 0) - t0).count(), 1.0 / 60, 1e-6);
}

// The picture gets the largest size that keeps its shape, and the pivot shares out what is left
// over. In a room of 100 x 30 a 20 x 30 picture fits at its own size, leaving 80 pixels across,
// and a pivot of 0.5 puts 40 of them on the left.
TEST(SdlLayout, PicturesKeepingTheirShapeShareTheRoomByPivot) {
    struct Case {
        sdl::PixelRect room;
        Vec2 pivot;
        float x, y, w, h;
    };
    // A 20 x 30 picture.
    const std::vector<Case> cases = {
        {{0, 0, 100, 30}, {0.5f, 0.5f}, 40, 0, 20, 30},  // wide room: centred
        {{0, 0, 100, 30}, {0, 0.5f}, 0, 0, 20, 30},      // pivot at the left
        {{0, 0, 20, 90}, {0.5f, 0}, 0, 60, 20, 30},      // tall room, pivot at the bottom (y up)
        {{0, 0, 20, 90}, {0.5f, 1}, 0, 0, 20, 30},
    };
    for (const Case& c : cases) {
        // The pivot counts y upwards but the pixel rectangle counts it downwards. In the room 90
        // high, 60 pixels are left over, so pivot y 0 gives y = 60, the bottom, and pivot y 1
        // gives y = 0, the top.
        const sdl::PixelRect r = sdl::FitPicture(c.room, {20, 30}, c.pivot);
        EXPECT_FLOAT_EQ(r.x, c.x);
        EXPECT_FLOAT_EQ(r.y, c.y);
        EXPECT_FLOAT_EQ(r.w, c.w);
        EXPECT_FLOAT_EQ(r.h, c.h);
    }
}

// A window remembered on other screens, or bigger than the screen, comes back
// whole inside the usable area of a display there is now.
TEST(SdlLayout, ARememberedWindowIsFittedInsideTheUsableAreaOfADisplay) {
    struct Case {
        const char* name;
        std::vector<sdl::ScreenArea> displays;
        WindowState wanted, fitted;
    };
    const std::vector<sdl::ScreenArea> one = {{0, 0, 1600, 1000}};
    // The second display begins where the first ends, at x = 1600, and is 40 pixels taller, so a
    // position has to be judged against the display it lies on.
    const std::vector<sdl::ScreenArea> two = {{0, 0, 1600, 1000}, {1600, 0, 1920, 1040}};
    // A window too big for its display is scaled to nine tenths of the tighter side: 1400 x 1400
    // on 1600 x 1000 becomes 900 x 900, and 2400 x 800 becomes 1440 x 480. One that fits but
    // sticks out is just moved: 500 + 1280 passes 1600, so x becomes 320. Centring on the first
    // display gives (1600 - 1280) / 2 = 160 and (1000 - 720) / 2 = 140.
    const Case cases[] = {
        {"fits as it is", one, {160, 140, 1280, 720}, {160, 140, 1280, 720}},
        {"taller than the screen: shrunk with its shape, kept in",
         one,
         {100, 50, 1400, 1400},
         {100, 50, 900, 900}},
        {"wider than the screen", one, {0, 0, 2400, 800}, {0, 0, 1440, 480}},
        {"reaching past the right edge", one, {500, 100, 1280, 720}, {320, 100, 1280, 720}},
        {"above the top", one, {200, -300, 800, 600}, {200, 0, 800, 600}},
        {"under a panel at the top", {{0, 32, 1600, 968}}, {0, 0, 1280, 720}, {0, 32, 1280, 720}},
        {"on the second display", two, {2000, 200, 1280, 720}, {2000, 200, 1280, 720}},
        {"past the second display's bottom", two, {2000, 600, 1280, 720}, {2000, 320, 1280, 720}},
        {"on a display that is gone: centred on the first",
         one,
         {3600, 200, 1280, 720},
         {160, 140, 1280, 720}},
        {"full screen keeps its flag", one, {100, 50, 1400, 1400, true}, {100, 50, 900, 900, true}},
        {"no display known", {}, {100, 50, 1400, 1400}, {100, 50, 1400, 1400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowState s = sdl::FitWindowState(c.wanted, c.displays);
        // The printed position and size leave out the full screen flag, so a failure that shows
        // the expected numbers points to the flag.
        EXPECT_EQ(s, c.fitted) << s.x << "," << s.y << " " << s.width << "x" << s.height;
    }
}

// ---------------------------------------------------------------- the desktop

// Whether a "mailto:" address would reach a mail program: xdg-open to open it,
// and a program declared for it in one of the desktop's lists.
TEST(SdlDesktop, AMailProgramIsOneTheDesktopDeclaresForMailAddresses) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files. The folder is emptied first, as an id can come round again and find leftovers.
    const fs::path root = fs::temp_directory_path() / ("sdl_desktop_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Makes the parent folders on the way, so a case can name a list deep inside a home folder
    // that was emptied just before.
    auto write = [&](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write(root / "bin" / "xdg-open", "#!/bin/sh\n");
    fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
    struct Case {
        const char* name;
        const char* file;  // under the home folder's lists, or the system's
        std::string text;
        bool path;  // xdg-open on PATH
        bool mail;
    };
    // An entry counts when it names a program under the mail scheme. An empty value does not, nor
    // does an entry in the section of removed associations. The system's defaults are written with
    // carriage returns, so line ends of both kinds have to be read.
    const Case cases[] = {
        {"no list at all", nullptr, "", true, false},
        {"the player's default", "home/.config/mimeapps.list",
         "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n", true, true},
        {"installed for everyone", "share/applications/mimeinfo.cache",
         "[MIME Cache]\ntext/html=web.desktop;\nx-scheme-handler/mailto=mailer.desktop;\n", true, true},
        {"the system's defaults", "share/applications/defaults.list",
         "[Default Applications]\r\nx-scheme-handler/mailto=mailer.desktop\r\n", true, true},
        {"only other kinds", "share/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=web.desktop;\n",
         true, false},
        {"declared with no program", "home/.config/mimeapps.list",
         "[Default Applications]\nx-scheme-handler/mailto=\n", true, false},
        {"removed by the player", "home/.config/mimeapps.list",
         "[Removed Associations]\nx-scheme-handler/mailto=mailer.desktop\n", true, false},
        {"a program but no xdg-open", "home/.config/mimeapps.list",
         "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places for lists are cleared for each case, or the list of an earlier case would
        // answer for a later one. The bin folder stays, since PATH decides whether it is seen.
        fs::remove_all(root / "home");
        fs::remove_all(root / "share");
        fs::create_directories(root / "home");
        if (c.file) write(root / c.file, c.text);
        // The whole environment the lookup sees, so the result does not depend on the mail program
        // of the machine running the test. PATH starts with a folder that does not exist, which
        // makes the search go on to the next entry, and XDG_CONFIG_DIRS names a folder that is
        // never made.
        const std::map<std::string, std::string> env = {
            {"PATH", c.path ? "/nonexistent:" + (root / "bin").string() : "/nonexistent"},
            {"HOME", (root / "home").string()},
            {"XDG_CONFIG_DIRS", (root / "etc").string()},
            {"XDG_DATA_DIRS", (root / "share").string()}};
        // The lookup of variables is handed in as a function, so the cases need not change the
        // environment of the test process. A variable missing from the map reads as empty.
        const bool found = sdl::DesktopHasMailProgram([&](const char* name) {
            auto it = env.find(name);
            return it == env.end() ? std::string() : it->second;
        });
        EXPECT_EQ(found, c.mail);
    }
    fs::remove_all(root);
}

// ---------------------------------------------------------------- the window

struct Rgb {
    int r, g, b;
};

// Opens a real backend for each test and checks it from outside. For drawing, a test builds a
// DrawList, Shoot presents it and loads the screenshot into shot_, and At, Span and Rows read
// pixels from that. For input, Push puts SDL events in the queue and returns what PollEvents made
// of them. Canvas y counts up and picture rows count down, so tests look at row h - y.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the bodies can use backend_
        // without checking it for null.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under Xvfb to test the window backend)";
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the sound device must open, silently
        const char* tmp = std::getenv("SPIDER_TEST_TMP");
        dir_ = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
               "sdl_backend";
        // WritePicture saves here. As the parent folder is the backend's asset folder, a draw
        // command finds "art/block.png" by the bare name "block".
        std::filesystem::create_directories(dir_ / "art");
        SdlBackendOptions o;
        o.assetDir = dir_.string();
        o.hiddenWindow = true;
        // The constructor reports a window it cannot open by throwing. A display variable can be
        // set with no display behind it, so that case is skipped too and not counted as a failure.
        try {
            backend_ = std::make_unique<SdlBackend>(o);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        window_ = backend_->WindowSize();
        ASSERT_GT(window_.x, 0);
        ASSERT_GT(window_.y, 0);
        // Opening a window puts events of its own in the queue. They are drained here, so that
        // Push later returns what the test itself sent and the exact event counts hold.
        std::vector<InputEvent> ignored;
        backend_->PollEvents(ignored, window_);
    }

    // Presents the list and reads the frame back through a screenshot.
    void Shoot(const DrawList& list, Vec2 canvas) {
        // A fatal check in here ends Shoot but not the test that called it. Callers therefore wrap
        // the call in ASSERT_NO_FATAL_FAILURE, or they would go on to read a missing or older
        // picture.
        backend_->Present(list, canvas);
        const std::string path = (dir_ / "shot.png").string();
        std::string error;
        ASSERT_TRUE(backend_->Screenshot(path, error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which At
        // relies on when it picks them by position.
        shot_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
        ASSERT_NE(shot_, nullptr);
        // The picture must have the size of the window, as the tests work out pixel places from
        // window_.
        ASSERT_EQ(shot_->w, static_cast<int>(window_.x));
        ASSERT_EQ(shot_->h, static_cast<int>(window_.y));
    }

    // Rows are stepped by the surface's pitch, which can be more than four bytes times the width.
    // There is no range check: x and y must lie inside the picture, with y counted from the top.
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

    // Pixels of a row whose colour is near the given one, as [first, last] x.
    std::pair<int, int> Span(int y, Rgb want) const {
        // Stays at -1 for both ends when no pixel matches. The tolerance of 40 a channel takes in
        // slightly blended edges but keeps a half-mixed colour apart: 128 is far from 255. Gaps
        // between first and last go unnoticed.
        int first = -1, last = -1;
        for (int x = 0; x < shot_->w; ++x) {
            const Rgb c = At(x, y);
            if (std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }

    // Rows of a column that hold the colour, as [first, last] y.
    std::pair<int, int> Rows(int fromX, int toX, Rgb want) const {
        // A row counts as soon as one pixel between fromX and toX, both included, has the colour.
        // As in Span, -1 for both ends means it was not found.
        int first = -1, last = -1;
        for (int y = 0; y < shot_->h; ++y)
            for (int x = fromX; x <= toX; ++x) {
                const Rgb c = At(x, y);
                if (std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 &&
                    std::abs(c.b - want.b) < 40) {
                    if (first < 0) first = y;
                    last = y;
                    // Leaves the scan of this row only; one match is enough, and the next row
                    // still has to be looked at.
                    break;
                }
            }
        return {first, last};
    }

    void WritePicture(const std::string& name) {
        // 20 x 30: the top third red, the rest blue.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 30, 32, SDL_PIXELFORMAT_RGBA32);
        // Surface rows count from the top, so the red part is rows 0 to 9. The uneven split is
        // what lets a test tell whether a picture stands upright, upside down or on its side.
        const SDL_Rect top{0, 0, 20, 10}, rest{0, 10, 20, 20};
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &rest, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        // IMG_SavePNG returns 0 on success. The size of 20 x 30 is also that of the boxes the
        // pictures are drawn in, so they appear unscaled.
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "art" / (name + ".png")).string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    // The rectangle is given by its lower left and upper right corners in canvas units, not by a
    // corner and a size.
    static DrawCommand Fill(Rect r, Color c) {
        DrawCommand d;
        d.kind = DrawCommand::Kind::Fill;
        d.rect = r;
        d.color = c;
        return d;
    }

    // On a black background any light in a pixel comes from a drawn command, so a channel sum of 0
    // proves that nothing visible was drawn there.
    static DrawList Black() {
        DrawList l;
        l.clearColor = Color::Black();
        return l;
    }

    std::vector<InputEvent> Push(const std::vector<SDL_Event>& events, Vec2 canvas) {
        // Each event is copied because SDL_PushEvent takes a pointer to a changeable event; the
        // queue then holds its own copy.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        std::vector<InputEvent> out;
        backend_->PollEvents(out, canvas);
        return out;
    }

    std::filesystem::path dir_;
    std::unique_ptr<SdlBackend> backend_;
    // The size at the end of SetUp. It does not follow later changes, so tests that reshape the
    // window ask the backend again.
    Vec2 window_;
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // Declared after backend_, so the last picture is released before the backend is taken down.
    std::unique_ptr<SDL_Surface, SurfaceFree> shot_;
};

// At two pixels a unit the red fill covers pixels 0 to 39 across and the lowest 20 rows. The blue
// one lies over pixels 20 to 39, which leaves pure red from 0 to 19.
TEST_F(SdlWindowTest, FillsLandAtTheirCanvasPlaceWithYUp) {
    const Vec2 canvas = window_ * 0.5f;  // two pixels a unit
    const int h = static_cast<int>(window_.y);
    DrawList list = Black();
    list.commands.push_back(Fill({{0, 0}, {20, 10}}, {1, 0, 0, 1}));
    list.commands.push_back(Fill({{10, 0}, {20, 10}}, {0, 0, 1, 0.5f}));  // blended over the red
    ASSERT_NO_FATAL_FAILURE(Shoot(list, canvas));

    EXPECT_EQ(Span(h - 1, {255, 0, 0}), std::make_pair(0, 19));
    // Pixel 30 is in the overlap: half of the red 255 stays and half of the blue 255 is added, so
    // both channels come to about 128.
    const Rgb mixed = At(30, h - 1);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 128, 3);
    EXPECT_EQ(Rows(0, 0, {255, 0, 0}), std::make_pair(h - 20, h - 1));  // at the bottom, 20 pixels high
    // The fills end at pixel 39, so 41 must still show the background.
    const Rgb outside = At(41, h - 1);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
}

// All three boxes have the picture's own size and the canvas is the size of the window, so a
// picture pixel is a screen pixel and the sample points can be read off the rectangles.
TEST_F(SdlWindowTest, PicturesAreTintedAndTurnedCounterClockwise) {
    WritePicture("block");
    DrawList list = Black();
    DrawCommand upright;
    upright.kind = DrawCommand::Kind::Image;
    upright.picture = "block";
    upright.rect = {{100, 100}, {120, 130}};
    list.commands.push_back(upright);
    DrawCommand turned = upright;
    turned.rect = {{200, 100}, {220, 130}};
    turned.rotation = 90;  // the red top turns to the left
    list.commands.push_back(turned);
    DrawCommand tinted = upright;
    tinted.rect = {{300, 100}, {320, 130}};
    tinted.color = {0, 1, 1, 1};  // no red left
    list.commands.push_back(tinted);
    ASSERT_NO_FATAL_FAILURE(Shoot(list, window_));

    const int h = static_cast<int>(window_.y);
    // Upright: red over blue (canvas y 125 is near the top of the picture).
    EXPECT_GT(At(110, h - 125).r, 200);
    EXPECT_GT(At(110, h - 105).b, 200);
    // Turned about its centre (210, 115): red on the left, blue on the right.
    EXPECT_GT(At(198, h - 115).r, 200);
    EXPECT_GT(At(222, h - 115).b, 200);
    // Turned by 90 degrees, the 20 x 30 box about (210, 115) reaches from 195 to 225 across and
    // from 105 to 125 up. Canvas y 128 lay inside the upright box but is above the turned one.
    EXPECT_EQ(At(210, h - 128).b + At(210, h - 128).r, 0);  // no longer that tall
    // The tint multiplies channel by channel: red (255, 0, 0) times (0, 1, 1) is black, while the
    // blue part passes unchanged.
    const Rgb t = At(310, h - 125);
    EXPECT_EQ(t.r + t.g + t.b, 0);
    EXPECT_GT(At(310, h - 105).b, 200);
}

TEST_F(SdlWindowTest, MissingFilesShowATintedBoxAndAreLoggedOnce) {
    // The log is shared by the tests of this program, so it is emptied before lines are counted.
    Log::ClearRecent();
    DrawList list = Black();
    DrawCommand missing;
    missing.kind = DrawCommand::Kind::Image;
    missing.picture = "no_such_picture";
    missing.rect = {{100, 100}, {200, 160}};
    missing.color = {1, 1, 0, 1};
    list.commands.push_back(missing);
    // An extra frame ahead of the one in Shoot: the picture is missed twice but may be logged
    // once.
    backend_->Present(list, window_);
    ASSERT_NO_FATAL_FAILURE(Shoot(list, window_));
    backend_->audio().Play("no_such_sound");
    backend_->audio().Play("no_such_sound");

    const int h = static_cast<int>(window_.y);
    // The box runs from 100 to 200 across, so x = 100 is its outermost column. It has to be darker
    // than the middle yet not black, which means the box is drawn with an edge that shows.
    const Rgb centre = At(150, h - 130), edge = At(100, h - 130);
    EXPECT_GT(centre.r, 240);
    EXPECT_GT(centre.g, 240);
    EXPECT_LT(edge.r, centre.r);
    EXPECT_GT(edge.r, 0);
    EXPECT_EQ(backend_->audio().playCount, 2);
    int pictureLines = 0, soundLines = 0;
    for (const std::string& line : Log::Recent()) {
        pictureLines += line.find("no_such_picture") != std::string::npos;
        soundLines += line.find("no_such_sound") != std::string::npos;
    }
    EXPECT_EQ(pictureLines, 1);
    EXPECT_EQ(soundLines, 1);
}

// Three pairs cover left, centre and right together with top, middle and bottom once each. Every
// pair must keep the runs in order and inside the box before its own alignment is looked at.
TEST_F(SdlWindowTest, TextRunsKeepTheirColoursAndFollowTheAlignment) {
    // Full blocks draw solid runs of colour.
    const std::string text =
        "<color=#FF0000>\xE2\x96\x88\xE2\x96\x88</color><color=#0000FF>\xE2\x96\x88\xE2\x96\x88</color>";
    const Rect box{{100, 100}, {500, 300}};
    const int h = static_cast<int>(window_.y);
    // The box in rows counted from the top: its upper side at canvas y 300 becomes h - 300, the
    // smaller number.
    const int boxTop = h - 300, boxBottom = h - 100;
    struct Case {
        HAlign ha;
        VAlign va;
    };
    for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Right, VAlign::Bottom},
                         Case{HAlign::Center, VAlign::Middle}}) {
        DrawList list = Black();
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.rect = box;
        t.text = text;
        t.fontSize = 40;
        t.hAlign = c.ha;
        t.vAlign = c.va;
        list.commands.push_back(t);
        ASSERT_NO_FATAL_FAILURE(Shoot(list, window_));

        const auto rows = Rows(100, 500, {255, 0, 0});
        // This has to stop the test: with no red found both rows are -1, and the middle row worked
        // out from them would make Span read in front of the picture.
        ASSERT_GE(rows.first, 0) << "no red text drawn";
        const int mid = (rows.first + rows.second) / 2;
        const auto red = Span(mid, {255, 0, 0}), blue = Span(mid, {0, 0, 255});
        ASSERT_GE(blue.first, 0) << "no blue text drawn";
        EXPECT_LT(red.second, blue.first);  // the red run comes first
        EXPECT_GE(red.first, 100);
        EXPECT_LE(blue.second, 500);
        EXPECT_GE(rows.first, boxTop);
        EXPECT_LE(rows.second, boxBottom);
        // Taken over both runs together, since the line is aligned as a whole: its left end is red
        // and its right end blue.
        const int centreX = (red.first + blue.second) / 2, centreY = (rows.first + rows.second) / 2;
        switch (c.ha) {
            case HAlign::Left:
                EXPECT_LT(red.first, 110);
                break;
            case HAlign::Right:
                EXPECT_GT(blue.second, 490);
                break;
            case HAlign::Center:
                EXPECT_NEAR(centreX, 300, 4);
                break;
        }
        switch (c.va) {
            case VAlign::Top:
                EXPECT_LT(rows.first, boxTop + 20);
                break;
            case VAlign::Bottom:
                EXPECT_GT(rows.second, boxBottom - 20);
                break;
            case VAlign::Middle:
                EXPECT_NEAR(centreY, (boxTop + boxBottom) / 2, 12);
                break;
        }
    }
}

// Goes through LayOutTexts, which reports size and place of each text, so no pixels need to be
// read. A text is made smaller before a word is broken, down to half the size asked.
TEST_F(SdlWindowTest, TextsShrinkUntilTheirWordsFitWholeAndAreReportedSo) {
    // A caption box of a table button, 110 x 80 at a scale of 1.
    const Rect box{{100, 100}, {210, 180}};
    // The default rectangle repeats the numbers of box because a default argument cannot use a
    // local variable. The two must be changed together, as the checks below compare against box.
    auto text = [&](const std::string& s, Rect r = {{100, 100}, {210, 180}}) {
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.rect = r;
        t.text = s;
        t.fontSize = 24;
        t.label = "Bar/" + s;
        return t;
    };
    struct Case {
        const char* text;
        bool shrinks;  // below the 24 asked
        bool inside;
    };
    const Case cases[] = {
        {"Best move", false, true},  // two words take two lines at full size
        {"R\xC3\xBC"
         "ckg\xC3\xA4"
         "ngig",
         true, true},  // one long word shrinks rather than breaking
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true, false},  // too long even at half size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawList list = Black();
        list.commands.push_back(text(c.text));
        const auto laid = backend_->LayOutTexts(list, window_);
        ASSERT_TRUE(laid.has_value());
        ASSERT_EQ(laid->texts.size(), 1u);
        const LaidText& t = laid->texts[0];
        EXPECT_EQ(t.label, std::string("Bar/") + c.text);
        EXPECT_FLOAT_EQ(laid->scale, 1.0f);
        EXPECT_FLOAT_EQ(t.askedSize, 24.0f);
        EXPECT_EQ(t.size < 24, c.shrinks) << t.size;
        // The size asked is 24, so 12 is the floor. The run of a's still does not fit there and is
        // reported with inside false rather than shrunk further.
        EXPECT_GE(t.size, 12);  // never below half the size asked
        EXPECT_EQ(t.inside, c.inside);
        EXPECT_FLOAT_EQ(t.box.Width(), box.Width());
        // A text that does not fit may reach past its box, so its drawn size is held to the box
        // only when inside is expected.
        if (c.inside) {
            EXPECT_LE(t.drawn.Width(), box.Width());
            EXPECT_LE(t.drawn.Height(), box.Height());
        }
        EXPECT_TRUE(t.shown);
    }
    // A text wholly under a solid fill drawn after it is not shown; one drawn
    // on a fill lies on it, and one beside it on the window's background.
    DrawList covered = Black();
    // Command and surface are positions in this list of four: texts at 0, 2 and 3, the fill at 1.
    // The fill from 50 to 300 covers the whole box of the first text, which is drawn before it and
    // so has the background, -1, as its surface. The second is drawn later in the same place and
    // lies on 1; the third starts at 400, clear of the fill.
    covered.commands.push_back(text("Best move"));
    covered.commands.push_back(Fill({{50, 50}, {300, 300}}, Color::White()));
    covered.commands.push_back(text("On the fill"));
    covered.commands.push_back(text("Beside it", {{400, 400}, {510, 480}}));
    const auto laid = backend_->LayOutTexts(covered, window_);
    ASSERT_TRUE(laid.has_value());
    ASSERT_EQ(laid->texts.size(), 3u);
    EXPECT_EQ(laid->texts[0].command, 0u);
    EXPECT_FALSE(laid->texts[0].shown);
    EXPECT_EQ(laid->texts[0].surface, -1);
    EXPECT_TRUE(laid->texts[1].shown);
    EXPECT_EQ(laid->texts[1].surface, 1);
    EXPECT_EQ(laid->texts[2].surface, -1);
}

TEST_F(SdlWindowTest, PointerEventsArriveInCanvasUnits) {
    const Vec2 canvas = window_ * 0.5f;
    // The parameter which names the mouse. SDL_TOUCH_MOUSEID marks clicks that SDL makes up from a
    // touch, which would otherwise count a tap twice, once as a finger and once as a mouse.
    auto button = [](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Finger positions are fractions of the window from 0 to 1, with y downwards, unlike the
    // pixels of a mouse button.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    SDL_Event right = button(SDL_MOUSEBUTTONDOWN, 5, 5);
    right.button.button = SDL_BUTTON_RIGHT;
    // Seven events go in and three come out. The right button and the made-up mouse release are
    // dropped, and so are the press and motion of finger 8, because finger 7 is already down.
    const auto events = Push(
        {button(SDL_MOUSEBUTTONDOWN, 10, 20), right, button(SDL_MOUSEBUTTONUP, 30, 40, SDL_TOUCH_MOUSEID),
         finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f),
         finger(SDL_FINGERMOTION, 8, 0.6f, 0.6f), finger(SDL_FINGERUP, 7, 0.5f, 0.25f)},
        canvas);

    // Pixel (10, 20) at two pixels a unit is 5 across and 10 below the top. Finger height 0.75
    // from the top becomes 0.25 of the canvas from the bottom, and 0.25 becomes 0.75.
    const std::vector<std::pair<InputEvent::Kind, Vec2>> expected = {
        {InputEvent::Kind::PointerDown, {5, canvas.y - 10}},
        {InputEvent::Kind::PointerDown, {canvas.x * 0.25f, canvas.y * 0.25f}},
        {InputEvent::Kind::PointerUp, {canvas.x * 0.5f, canvas.y * 0.75f}},
    };
    // Stops here on a wrong count, as the loop indexes both lists with the same number.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].first) << i;
        EXPECT_NEAR(events[i].position.x, expected[i].second.x, 0.01f) << i;
        EXPECT_NEAR(events[i].position.y, expected[i].second.y, 0.01f) << i;
    }
}

// The wheel arrives at the pointer, in canvas units, in notches with y up;
// the wheel SDL makes up from a touch screen is not one.
TEST_F(SdlWindowTest, TheWheelArrivesAtThePointerInNotches) {
    const Vec2 canvas = window_ * 0.5f;
    auto wheel = [](float x, float y, int mouseX, int mouseY, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        // The whole-number fields cut fractions off: 0.5 and 0.25 both become 0. The second event
        // therefore arrives with its scroll intact only if the precise fields are read.
        e.wheel.x = static_cast<Sint32>(x);
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.mouseX = mouseX;
        e.wheel.mouseY = mouseY;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    // Two of the four come through: the one marked as made from touch is dropped, and so is the
    // one that does not scroll at all.
    const auto events = Push({wheel(0, -2, 10, 20), wheel(0.5f, 0.25f, 40, 60),
                              wheel(0, 1, 10, 20, SDL_TOUCH_MOUSEID), wheel(0, 0, 10, 20)},
                             canvas);
    ASSERT_EQ(events.size(), 2u);
    for (const InputEvent& e : events) EXPECT_EQ(e.kind, InputEvent::Kind::Wheel);
    EXPECT_NEAR(events[0].position.x, 5, 0.01f);
    EXPECT_NEAR(events[0].position.y, canvas.y - 10, 0.01f);
    EXPECT_EQ(events[0].scroll, (Vec2{0, -2}));
    EXPECT_NEAR(events[1].position.x, 20, 0.01f);
    EXPECT_NEAR(events[1].position.y, canvas.y - 30, 0.01f);
    EXPECT_EQ(events[1].scroll, (Vec2{0.5f, 0.25f}));
}

TEST_F(SdlWindowTest, KeysAndWindowChangesBecomeGameEvents) {
    // The key symbol is looked up from the scancode as SDL would fill it in, so both fields agree
    // whichever of them the backend reads.
    auto key = [](SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.repeat = repeat;
        return e;
    };
    auto with = [](SDL_Event e, Uint16 mod) {
        e.key.keysym.mod = mod;
        return e;
    };
    auto window = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    };
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // SDL keeps typed text in a fixed array inside the event, so the copy is bounded by its size
    // and always ends in a zero byte.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "\xC3\xA9");
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // Nineteen events become fourteen. The repeated Escape, the held D and the lone Shift give
    // nothing, while Backspace gives both text and a key press. The five window events give a
    // single pause and a single resume, so their order matters.
    const auto events =
        Push({key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_AC_BACK),
              key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_KP_ENTER), key(SDL_SCANCODE_BACKSPACE),
              key(SDL_SCANCODE_BACKSPACE, true), with(key(SDL_SCANCODE_Z), KMOD_LCTRL),
              with(key(SDL_SCANCODE_H), KMOD_RSHIFT), key(SDL_SCANCODE_SPACE), key(SDL_SCANCODE_D, true),
              key(SDL_SCANCODE_LSHIFT), typed, window(SDL_WINDOWEVENT_FOCUS_LOST),
              window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_GAINED),
              window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED), quit},
             window_);

    using K = InputEvent::Kind;
    const std::vector<std::pair<K, std::string>> expected = {
        {K::Back, ""},
        {K::Back, ""},
        {K::Submit, ""},
        {K::Submit, ""},
        {K::TextInput, "\b"},
        {K::Key, "Backspace"},
        {K::TextInput, "\b"},  // a held key types on, but is one key press
        {K::Key, "Ctrl+Z"},
        {K::Key, "Shift+H"},
        {K::Key, "Space"},  // a held D and a modifier alone are no key presses
        {K::TextInput, "\xC3\xA9"},
        {K::Pause, ""},  // still paused while minimized and while focus comes back
        {K::Resume, ""},
        {K::Quit, ""},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].first) << i;
        EXPECT_EQ(events[i].text, expected[i].second) << i;
    }
}

TEST_F(SdlWindowTest, OrientationReshapesTheWindow) {
    // Polls for up to 200 rounds of 10 ms, about two seconds, and returns as soon as the shape is
    // right. Events have to be taken in each round for the new size to arrive. A square window
    // counts as landscape.
    auto waitForShape = [&](bool portrait) {
        // The window system applies the new size on its own time.
        for (int i = 0; i < 200; ++i) {
            std::vector<InputEvent> ignored;
            backend_->PollEvents(ignored, window_);
            const Vec2 s = backend_->WindowSize();
            if ((s.y > s.x) == portrait) return true;
            SDL_Delay(10);
        }
        return false;
    };
    // The orientation given at start leaves the window the shape it opened
    // with; the table takes its layout from that shape.
    const Vec2 opened = backend_->WindowSize();
    backend_->platform().SetOrientation(ScreenOrientation::Portrait);
    // The orientation is noted even though the window has not been turned to match it.
    EXPECT_EQ(backend_->platform().orientation, ScreenOrientation::Portrait);
    EXPECT_TRUE(waitForShape(opened.y > opened.x));
    // Chosen later, it turns the window into its shape.
    backend_->platform().SetOrientation(ScreenOrientation::Portrait);
    EXPECT_TRUE(waitForShape(true));
    backend_->platform().SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(waitForShape(false));
}

// The screen of the window tests is 1280 x 720: a window kept bigger than that
// (on a bigger screen, or measured in a full screen) comes back inside it.
TEST_F(SdlWindowTest, AWindowPutBackFitsInsideTheScreen) {
    // The display without panels and docks, asked from SDL, so the test also holds on a screen of
    // another size.
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    // Too big both ways: on a 1280 x 720 screen without panels this asks for 1400 x 1400.
    backend_->SetWindowState({0, 0, usable.w + 120, usable.h + 680});
    const auto s = backend_->GetWindowState();
    ASSERT_TRUE(s);
    EXPECT_LE(s->width, usable.w);
    EXPECT_LE(s->height, usable.h);
    EXPECT_GE(s->x, usable.x);
    EXPECT_GE(s->y, usable.y);
    // Size and corner can each be within bounds while the far edge still sticks out, so the right
    // and lower edges are checked as sums.
    EXPECT_LE(s->x + s->width, usable.x + usable.w);
    EXPECT_LE(s->y + s->height, usable.y + usable.h);
    EXPECT_FALSE(s->fullScreen);
}

// F11 there and back: the window comes back at its own size, and while it is
// full screen the state to keep is that window, not the screen's size, even
// where no window manager carries the switch out.
TEST_F(SdlWindowTest, FullScreenThereAndBackKeepsTheWindowsOwnSize) {
    // The old backend has to go first. Assigning the new one alone would construct it while the
    // old one was still alive, with two backends using SDL at once.
    backend_.reset();  // a window on show: a hidden one does not go full screen
    SdlBackendOptions o;
    o.assetDir = dir_.string();
    backend_ = std::make_unique<SdlBackend>(o);
    backend_->SetWindowState({40, 30, 640, 400});
    // Waits a fixed 300 ms while taking in events, as the window system may answer a change in
    // several steps. The canvas size passed does not matter, because the events are thrown away.
    auto settle = [&] {
        for (int i = 0; i < 30; ++i) {
            std::vector<InputEvent> ignored;
            backend_->PollEvents(ignored, {1280, 720});
            SDL_Delay(10);
        }
    };
    settle();
    const auto before = backend_->GetWindowState();
    ASSERT_TRUE(before);
    // The later comparisons use this state as their measure, so the test stops if the window did
    // not take the size asked for.
    ASSERT_EQ(before->width, 640);
    ASSERT_EQ(before->height, 400);
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    f11.key.keysym.sym = SDLK_F11;

    // The backend acts on F11 while it polls, inside settle, so the state is read after that. The
    // queue keeps a copy, which is why the same event can be pushed again below.
    SDL_PushEvent(&f11);
    settle();
    const auto full = backend_->GetWindowState();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->fullScreen);
    // A saved state with the screen's size would bring the window back far too large, so the size
    // from before the switch must be reported along with the flag.
    EXPECT_EQ(full->width, before->width);
    EXPECT_EQ(full->height, before->height);

    SDL_PushEvent(&f11);
    settle();
    const auto back = backend_->GetWindowState();
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->fullScreen);
    EXPECT_EQ(back->width, before->width);
    EXPECT_EQ(back->height, before->height);
    // Asks for the actual size too: GetWindowState could report a remembered size while the window
    // itself had not come back to it.
    EXPECT_EQ(backend_->WindowSize(), (Vec2{640, 400}));
}

TEST_F(SdlWindowTest, ScreenshotFailuresComeWithAReason) {
    std::string error;
    // Nothing has been presented yet, so there is no frame to save and the call must fail although
    // the folder exists.
    EXPECT_FALSE(backend_->Screenshot((dir_ / "early.png").string(), error));
    EXPECT_FALSE(error.empty());
    backend_->Present(Black(), window_);
    // Emptied so that the reason checked below cannot be the one left from the first failure. By
    // now a frame has been presented, so what fails is writing into a folder that does not exist,
    // and the message has to name the path.
    error.clear();
    const std::string bad = (dir_ / "no_such_folder" / "shot.png").string();
    EXPECT_FALSE(backend_->Screenshot(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
