// What the window leaves out of a frame: drawings under solid ones, and areas
// that did not change since the frame shown. Checked on their own, then in a
// hidden window against the same frames drawn whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlOcclusion.h"

namespace engine {
namespace {

using sdl::ChangedAreas;
using sdl::Drawn;
using sdl::FindOpaqueBands;
using sdl::Layer;
using sdl::PixelBox;
using sdl::VisibleParts;

// ---------------------------------------------------------------- what shows

Layer Solid(PixelBox b) { return {b, {b}}; }
// With no opaque boxes listed, the layer still has a place in the stack but offers nothing that
// could hide the layers below it. Solid() instead names its whole box as opaque.
Layer SeeThrough(PixelBox b) { return {b, {}}; }

TEST(SdlOcclusion, CoveredDrawingsAreLeftOutOrCut) {
    struct Case {
        const char* name;
        std::vector<Layer> layers;  // the one checked first, then those above it
        bool shown;
        bool cut;
        PixelBox box;
    };
    // Boxes are given by two corners, not by a corner and a size, so this card is 50 wide and 70
    // high. A solid box from y 30 down to 100 over its full width leaves y 10 to 30, the box {10,
    // 10, 60, 30}. One starting at x 11 leaves a column one pixel wide down the card's whole
    // height as well, and the box around that remainder is the card again, so nothing is cut.
    const PixelBox card{10, 10, 60, 80};
    const std::vector<Case> cases = {
        {"alone it is whole", {Solid(card)}, true, false, card},
        {"a card lower in the column shows its top strip",
         {Solid(card), Solid({10, 30, 60, 100})},
         true,
         true,
         {10, 10, 60, 30}},
        {"under a panel it does not show", {Solid(card), Solid({0, 0, 100, 100})}, false, false, {}},
        {"a see-through drawing hides nothing",
         {Solid(card), SeeThrough({0, 0, 100, 100})},
         true,
         false,
         card},
        {"a narrower card cuts nothing", {Solid(card), Solid({11, 30, 60, 100})}, true, false, card},
        {"a card beside it cuts its side",
         {Solid(card), Solid({40, 0, 90, 100})},
         true,
         true,
         {10, 10, 40, 80}},
        {"a hole in the middle cuts nothing", {Solid(card), Solid({10, 30, 60, 50})}, true, false, card},
        {"two strips hide it together",
         {Solid(card), Solid({0, 40, 100, 100}), Solid({0, 0, 100, 41})},
         false,
         false,
         {}},
        // A drawing that is itself hidden still hides: what it covers is covered twice.
        {"under a hidden card",
         {Solid(card), Solid({0, 0, 100, 100}), Solid({0, 0, 100, 100})},
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        const auto v = VisibleParts(c.layers);
        // There must be one result for each layer, in the same order; the checks below read the
        // first one, so a wrong count ends the test here.
        ASSERT_EQ(v.size(), c.layers.size()) << c.name;
        EXPECT_EQ(v[0].shown, c.shown) << c.name;
        // For a hidden drawing the cut and the box mean nothing to this test, and the values in
        // its table row are only fillers.
        if (!c.shown) continue;
        EXPECT_EQ(v[0].cut, c.cut) << c.name;
        EXPECT_EQ(v[0].box, c.box) << c.name;
    }
}

TEST(SdlOcclusion, OnlyFullyOpaqueLinesCount) {
    // 8 x 6, solid but for its four corner pixels (a rounded card).
    const std::uint32_t solid = 0xFF000000, clear = 0x00FFFFFF;
    std::vector<std::uint32_t> px(8 * 6, solid);
    // In rows of 8, indices 0 and 7 are the ends of row 0, and 40 and 47 the ends of row 5. That
    // spoils rows 0 and 5 and columns 0 and 7, which leaves rows 1 to 4 solid across the full
    // width and columns 1 to 6 solid over the full height.
    for (int i : {0, 7, 40, 47}) px[static_cast<size_t>(i)] = clear;
    const auto b = FindOpaqueBands(px.data(), 8, 6, 8, 0xFF000000);
    // The far ends are exclusive: top 1 and bottom 5 stand for the four rows 1 to 4, left 1 and
    // right 7 for six columns.
    EXPECT_EQ(b.top, 1);
    EXPECT_EQ(b.bottom, 5);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 7);
    EXPECT_FALSE(b.Whole(8, 6));
    // A see-through middle: no band at all.
    px[3 * 8 + 4] = 0x80000000;
    // The changed pixel is column 4 of row 3, with an alpha of 0x80. Rows 1, 2 and 4 are still
    // solid, but the run is broken, and the band must come out empty instead of shrinking to its
    // longest piece. The same goes for the columns.
    const auto none = FindOpaqueBands(px.data(), 8, 6, 8, 0xFF000000);
    EXPECT_EQ(none.bottom - none.top, 0);
    EXPECT_EQ(none.right - none.left, 0);
}

// ---------------------------------------------------------------- what changed

TEST(SdlChangedAreas, OnlyWhereDrawingsCameWentOrMoved) {
    // The number tells one drawing from another, and the box is the area it touches. A drawing
    // that moves gets a new number in the cases below, so it counts as one gone and one come.
    const Drawn table{1, {0, 0, 100, 100}}, a{2, {10, 10, 20, 20}}, b{3, {50, 50, 60, 60}},
        c{4, {80, 10, 90, 20}};
    struct Case {
        const char* name;
        std::vector<Drawn> before, now;
        std::vector<PixelBox> areas;
    };
    // Areas that overlap are expected as one: b at {50, 50, 60, 60} replaced by a drawing at {52,
    // 50, 62, 60} gives {50, 50, 62, 60}, which covers both the old place and the new.
    const std::vector<Case> cases = {
        {"the same frame", {table, a, b}, {table, a, b}, {}},
        {"a drawing moved", {table, a, b}, {table, a, Drawn{5, {52, 50, 62, 60}}}, {{50, 50, 62, 60}}},
        {"a drawing went", {table, a, b}, {table, b}, {a.touched}},
        {"a drawing came", {table, a}, {table, a, c}, {c.touched}},
        // The same drawings in another order: the one lifted above the others changes its pixels.
        {"a drawing lifted to the top", {table, a, b, c}, {table, b, c, a}, {a.touched}},
        {"far apart changes stay apart",
         {table, a, c},
         {table, Drawn{6, {12, 10, 22, 20}}, Drawn{7, {82, 10, 92, 20}}},
         {{10, 10, 22, 20}, {80, 10, 92, 20}}},
    };
    for (const Case& c0 : cases) {
        auto areas = ChangedAreas(c0.before, c0.now);
        // The equal count, together with finding each wanted area below, compares the two lists
        // without depending on the order in which the areas are returned.
        EXPECT_EQ(areas.size(), c0.areas.size()) << c0.name;
        for (const PixelBox& want : c0.areas) {
            bool found = false;
            for (const PixelBox& got : areas) found = found || got == want;
            EXPECT_TRUE(found) << c0.name << ": no area " << want.x0 << "," << want.y0 << " " << want.x1
                               << "," << want.y1;
        }
    }
    // Too many areas are joined, so that there are never more than asked for,
    // and together they still hold every change.
    std::vector<Drawn> before{table}, now{table};
    // Ten boxes 5 wide at steps of 9, so 4 pixels lie between neighbours: 0 to 5, 9 to 14, and so
    // on up to 81 to 86. None touch, so only the limit of 4 forces them together.
    for (int i = 0; i < 10; ++i)
        now.push_back(Drawn{static_cast<std::uint64_t>(10 + i), {i * 9, 0, i * 9 + 5, 5}});
    const auto joined = ChangedAreas(before, now, 4);
    EXPECT_LE(joined.size(), 4u);
    // Starts at 1 because entry 0 is the table, which is in both frames and so is no change.
    for (size_t i = 1; i < now.size(); ++i) {
        bool held = false;
        for (const PixelBox& area : joined) held = held || area.Contains(now[i].touched);
        EXPECT_TRUE(held) << "change " << i;
    }
}

// ---------------------------------------------------------------- in the window

// Two hidden windows, one drawing every frame whole and one with the savings:
// every frame must come out the same in both.
class SdlSavingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under Xvfb to test the window backend)";
        // The environment has to be set before the backends are constructed below. The dummy
        // driver lets the tests run on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A value left over in the shell must not reach the backends, which are meant to differ by
        // their options alone.
        unsetenv("SPIDER_FULL_REDRAW");
        const char* tmp = std::getenv("SPIDER_TEST_TMP");
        dir_ = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
               "sdl_savings";
        // Saving a PNG does not create folders, so the art folder has to exist before WriteCard()
        // runs.
        std::filesystem::create_directories(dir_ / "art");
        WriteCard();
        SdlBackendOptions o;
        o.assetDir = dir_.string();
        o.hiddenWindow = true;
        // A machine may name a display and still be unable to open a window. The backend then
        // throws, and the tests are skipped, not failed.
        try {
            // Both backends are built from the same options with only this switch changed in
            // between, so a difference in their pixels can come only from the savings.
            o.drawSavings = false;
            whole_ = std::make_unique<SdlBackend>(o);
            o.drawSavings = true;
            saving_ = std::make_unique<SdlBackend>(o);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        window_ = saving_->WindowSize();
        // Both windows are handed the same view size and are compared pixel by pixel, which makes
        // sense only if they are equally large.
        ASSERT_EQ(window_, whole_->WindowSize());
    }

    // A 40 x 60 card: rounded (its corner pixels see-through), a red top band
    // over a white body, with a black border.
    void WriteCard() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 60, 32, SDL_PIXELFORMAT_RGBA32);
        // The black fill goes first and the body is set in by one pixel on each side, so what
        // stays black is the border. The red band then overwrites the body's first ten rows.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
        const SDL_Rect body{1, 1, 38, 58}, top{1, 1, 38, 10};
        SDL_FillRect(s, &body, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 220, 20, 20, 255));
        // SDL_FillRect stores the colour without blending, so an alpha of 0 really clears these 2
        // x 2 squares. They give the card edge rows and columns that are not fully opaque.
        for (const SDL_Rect corner :
             {SDL_Rect{0, 0, 2, 2}, SDL_Rect{38, 0, 2, 2}, SDL_Rect{0, 58, 2, 2}, SDL_Rect{38, 58, 2, 2}})
            SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "art" / "card.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    static DrawCommand Card(Vec2 at, float width = 80, float alpha = 1) {
        DrawCommand d;
        d.kind = DrawCommand::Kind::Image;
        d.picture = "card";
        // The height is one and a half times the width, the shape of the 40 x 60 picture: the
        // default width of 80 gives 80 x 120, twice its size.
        d.rect = {at, at + Vec2{width, width * 1.5f}};
        d.color = {1, 1, 1, alpha};
        return d;
    }

    // A table: a background, two columns of overlapping cards, a label, and
    // whatever the frame adds on top.
    static DrawList Table(const std::vector<DrawCommand>& extra, int columnLength = 8) {
        DrawList l;
        l.clearColor = {0.1f, 0.2f, 0.1f, 1};
        DrawCommand felt;
        felt.kind = DrawCommand::Kind::Fill;
        felt.rect = {{20, 20}, {600, 460}};
        felt.color = {0.1f, 0.5f, 0.2f, 1};
        l.commands.push_back(felt);
        // Each card lies on top of the one before and is shifted by 17.3 against its height of
        // 120, so most of the lower card is covered and a strip remains. The fractions in both
        // directions put card edges between whole pixels, where rounding a cut or an area wrongly
        // would show.
        for (int column = 0; column < 2; ++column)
            for (int i = 0; i < columnLength; ++i)
                l.commands.push_back(Card({50.0f + column * 90.5f, 400.0f - i * 17.3f}));
        DrawCommand label;
        label.kind = DrawCommand::Kind::Text;
        label.text = "Time: 0:01";
        label.fontSize = 20;
        label.rect = {{300, 400}, {500, 440}};
        label.color = {1, 1, 1, 1};
        // The label has to stay the last command before the extras: the timer frame takes off the
        // final command of a plain table to replace it.
        l.commands.push_back(label);
        l.commands.insert(l.commands.end(), extra.begin(), extra.end());
        return l;
    }

    // Both backends get each frame of the run, in the same order, so the saving one works from the
    // frame before while the whole one serves as the reference.
    void ExpectSame(const DrawList& list, const std::string& name) {
        whole_->Present(list, window_);
        saving_->Present(list, window_);
        const auto a = Shot(*whole_, "whole.png"), b = Shot(*saving_, "saving.png");
        ASSERT_TRUE(a && b) << name;
        ASSERT_EQ(a->h * a->pitch, b->h * b->pitch) << name;
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                // Rows are reached through the pitch because a surface may pad them; the 4 is the
                // size of a pixel in the format Shot() converts to.
                const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4;
                const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4;
                // Only red, green and blue are compared; the alpha of a screenshot does not count.
                if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) {
                    // Keeps the place of the first difference, going row by row, for the failure
                    // message.
                    if (differing++ == 0) firstX = x, firstY = y;
                }
            }
        EXPECT_EQ(differing, 0) << name << ": first at " << firstX << "," << firstY;
    }

    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

    // Returns the backend's frame by way of a PNG file, or null when taking, loading or converting
    // it fails, so callers check before reading pixels. The conversion gives four bytes a pixel in
    // a fixed order, whatever format the file is loaded in.
    Surface Shot(SdlBackend& backend, const std::string& file) {
        const std::string path = (dir_ / file).string();
        std::string error;
        if (!backend.Screenshot(path, error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Surface loaded(IMG_Load(path.c_str()));
        if (!loaded) return nullptr;
        return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }

    std::filesystem::path dir_;
    std::unique_ptr<SdlBackend> whole_, saving_;
    Vec2 window_;
};

TEST_F(SdlSavingsTest, EveryFrameComesOutAsIfDrawnWhole) {
    // A run of frames as a game makes them: each differs from the one before in
    // one way, and each is compared with the same frame drawn whole.
    struct Frame {
        const char* name;
        DrawList list;
    };
    DrawCommand turned = Card({300, 100});
    turned.rotation = 30;
    DrawCommand panel;
    panel.kind = DrawCommand::Kind::Fill;
    panel.rect = {{30, 30}, {590, 450}};
    panel.color = {0.2f, 0.2f, 0.25f, 1};
    // Has the panel's rectangle but is half see-through, so everything under it must still be
    // drawn, while the solid panel may hide it.
    DrawCommand shade = panel;
    shade.color = {0, 0, 0, 0.5f};
    // Matches the table's label in place, size and colour; only the text differs, so the change
    // must be noticed from the content.
    DrawCommand later;
    later.kind = DrawCommand::Kind::Text;
    later.text = "Time: 0:02";
    later.fontSize = 20;
    later.rect = {{300, 400}, {500, 440}};
    later.color = {1, 1, 1, 1};
    // The order matters, since each frame is drawn over what the one before left. A column length
    // of 7 takes the top card off both columns, and going back to Table({}) must bring back what
    // was covered or removed.
    const std::vector<Frame> frames = {
        {"the table", Table({})},
        {"a card lifted off a column", Table({Card({120, 240})}, 7)},
        {"the card carried further", Table({Card({160.5f, 200.25f})}, 7)},
        {"a see-through card", Table({Card({160.5f, 200.25f}, 80, 0.6f)}, 7)},
        {"a turned card", Table({turned}, 7)},
        {"the card put back", Table({})},
        {"the timer ticks",
         [&] {
             DrawList l = Table({});
             l.commands.erase(l.commands.end() - 1);
             l.commands.push_back(later);
             return l;
         }()},
        {"a shade over all", Table({shade})},
        {"a solid panel over all", Table({panel})},
        {"the panel closed", Table({})},
    };
    // A fatal check inside ExpectSame() only leaves that function; this wrapper ends the run as
    // well. Differing pixels are not fatal, so the later frames are still compared.
    for (const Frame& f : frames) ASSERT_NO_FATAL_FAILURE(ExpectSame(f.list, f.name));
}

TEST_F(SdlSavingsTest, WhereOnlyChangesAreCopiedTheWindowStillShowsTheWholeFrame) {
    // A driver that keeps its back buffer gets only the changed areas copied
    // into it; what it then shows must be the frame, also when a change reaches
    // past the window's edge.
    saving_->Present(Table({}), window_);
    // The frame presented just before also gives the first frame of the loop something to differ
    // from.
    if (!saving_->CopiesChangedAreasOnly()) GTEST_SKIP() << "this graphics driver gets whole frames";
    // A card is 80 x 120, so at this corner it reaches 50 past the window in x and 60 in y. The
    // next frame shifts it further out, and the one at {-40, -50} crosses the two opposite edges.
    const Vec2 edge = window_ - Vec2{30, 60};
    const std::vector<DrawList> frames = {
        Table({Card({120, 240})}, 7),          Table({Card({300.5f, 180.25f})}, 7), Table({Card(edge)}, 7),
        Table({Card(edge + Vec2{10, 25})}, 7), Table({Card({-40, -50})}, 7),        Table({}),
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        saving_->Present(frames[i], window_);
        std::vector<uint8_t> shown;
        std::string error;
        ASSERT_TRUE(saving_->ReadBackBuffer(shown, error)) << error;
        const Surface frame = Shot(*saving_, "frame.png");
        ASSERT_TRUE(frame);
        // The back buffer comes without padding between rows, so its index below is built from the
        // width, while the surface still needs its pitch.
        ASSERT_EQ(shown.size(), static_cast<size_t>(frame->w) * frame->h * 4);
        int differing = 0;
        for (int y = 0; y < frame->h; ++y)
            for (int x = 0; x < frame->w; ++x) {
                const auto* a = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
                const uint8_t* b = shown.data() + (static_cast<size_t>(y) * frame->w + x) * 4;
                // The whole condition adds 0 or 1, so a pixel counts once however many of its
                // channels differ.
                differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            }
        EXPECT_EQ(differing, 0) << "frame " << i;
    }
}

TEST_F(SdlSavingsTest, AFrameLikeTheOneShownIsNotDrawnAgain) {
    const DrawList table = Table({});
    saving_->Present(table, window_);
    const long shown = saving_->PresentedFrames();
    // The list is built anew, so the frame has to be recognised by its content and not by being
    // the same object.
    saving_->Present(Table({}), window_);
    EXPECT_EQ(saving_->PresentedFrames(), shown);
    saving_->Present(Table({Card({200, 200})}), window_);
    EXPECT_EQ(saving_->PresentedFrames(), shown + 1);
    // The counterpart without savings: even the very same list presented twice must raise the
    // count.
    whole_->Present(table, window_);
    const long wholeShown = whole_->PresentedFrames();
    whole_->Present(table, window_);
    EXPECT_EQ(whole_->PresentedFrames(), wholeShown + 1);  // drawn whole, every time
}

}  // namespace
}  // namespace engine
