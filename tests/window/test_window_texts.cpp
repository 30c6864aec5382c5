// Every label of the table, the board menu, the profile window, the table
// guide, the settings, the statistics (with its charts of a short history), the
// main menu and the loading screen, in each of the six languages, in both shapes of the
// window and in the small window of a phone, as the window really lays it out:
// drawn at a readable size, inside its box and on the window, and clear of the
// other texts on the same panel. The screenshots stay in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kShots = SPIDER_WINDOW_SHOTS;

// The smallest size a text may be drawn at: 11 pixels on a window 720 pixels
// high (or wide, in portrait), in proportion on any other, and never under 9
// pixels, which a phone's small window would otherwise allow.
constexpr double kReadableSize = 11;
constexpr double kLeastSize = 9;

const char* const kLanguages[] = {"en", "ru", "de", "fr", "es", "it"};

struct Shape {
    const char* name;
    int orientation;  // "_Orientation": 1 landscape, 0 portrait
    int width, height;
};
const Shape kShapes[] = {{"landscape", 1, 1280, 720}, {"portrait", 0, 720, 1280}, {"phone", 0, 450, 800}};

// The screens looked at, in order, and the commands that lead from one to the next.
struct Screen {
    const char* name;
    const char* commands;
};
const Screen kScreens[] = {
    {"table", ""},
    {"menu", "menu\nwait 0.5\n"},
    {"profile", "key Escape\nwait 0.3\nbutton btnProfile\nwait 0.5\n"},
    {"guide", "button help\nwait 0.5\n"},
    {"settings", "button BoardHelp\nwait 0.3\nscene Settings\nwait 0.5\n"},
    {"settings-game", "button _SettingsGame\nwait 0.6\n"},
    {"statistics", "scene Statistics\nwait 0.5\n"},
    // The main menu with the analytics' question of a first arrival, then its root.
    {"mainmenu-question", "scene MainMenu\nwait 0.5\nbutton btnGreetingOK\nwait 0.3\n"},
    {"mainmenu", "button btnCancel\nwait 0.3\n"},
    {"loading", "scene Loading\nwait 0.2\n"},
};

class WindowTexts : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    fs::path dir;
    int Language() const { return std::get<0>(GetParam()); }
    const Shape& TheShape() const { return kShapes[std::get<1>(GetParam())]; }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
        dir = fs::temp_directory_path() / ("window-texts-" + std::to_string(::getpid()) + "-" +
                                           kLanguages[Language()] + "-" + TheShape().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directories(kShots);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Shot(const std::string& screen) const {
        return (kShots / (std::string("texts-") + TheShape().name + "-" + kLanguages[Language()] + "-" +
                          screen + ".png"))
            .string();
    }

    // The answers of a run through every screen, one `texts` answer a screen.
    std::vector<json> Run() {
        const Shape& s = TheShape();
        std::ostringstream script;
        script
            << "pref-set-int isFirstRun 0\npref-set-int isFirstRun5.10 0\npref-set-int _AutoHint 0\n"
            << "pref-set-int _WinnableMark 1\npref-set-int _isXPEnabled 1\n"
            // A short history of the first rule, so that its page draws its charts.
            << "pref-set-int _StatisticsGamesPlayed0 4\npref-set-int _StatisticsGamesWon0 2\n"
            << "pref-set-str _StatisticsHistory0 1;W,312,140,620;L,85,20,480;S,640,190,310;W,1250,160,590\n"
            << "pref-set-int _Language " << Language() << "\npref-set-int _Orientation " << s.orientation
            << "\n"
            << "pref-set-int _WindowX 0\npref-set-int _WindowY 0\npref-set-int _WindowFullScreen 0\n"
            << "pref-set-int _WindowWidth " << s.width << "\npref-set-int _WindowHeight " << s.height << "\n"
            << "start\nwait 1\n";
        for (const Screen& screen : kScreens)
            script << screen.commands << "texts\nscreenshot " << Shot(screen.name) << "\n";
        script << "quit\n";
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script.str();
        return testsupport::RunProgram(std::string(SPIDER_EXE) + " --data " + (dir / "data").string() +
                                       " --script " + file.string() + " 2>>" + (dir / "log.txt").string());
    }
};

bool Overlap(const json& a, const json& b) {
    const double ax = a[0], ay = a[1], aw = a[2], ah = a[3];
    const double bx = b[0], by = b[1], bw = b[2], bh = b[3];
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

std::string Where(const json& t) {
    return t["label"].get<std::string>() + " \"" + t["text"].get<std::string>() + "\"";
}

TEST_P(WindowTexts, EveryLabelIsReadableInsideItsBoxAndClearOfTheOthers) {
    const std::vector<json> answers = Run();
    std::vector<json> screens;
    for (const json& a : answers) {
        EXPECT_TRUE(a["ok"]) << a.dump();
        if (a["cmd"] == "texts") screens.push_back(a);
    }
    ASSERT_EQ(screens.size(), std::size(kScreens));
    for (size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(std::string(kScreens[i].name) + " in " + kLanguages[Language()] + ", " +
                     TheShape().name);
        const json& a = screens[i];
        ASSERT_EQ(a["window"], json::array({TheShape().width, TheShape().height}));
        const double windowW = a["window"][0], windowH = a["window"][1];
        const double least =
            std::max(kLeastSize, std::round(kReadableSize * std::min(windowW, windowH) / 720.0));
        std::vector<json> shown;
        for (const json& t : a["texts"])
            if (t["shown"]) shown.push_back(t);
        EXPECT_FALSE(shown.empty()) << "the screen shows its texts";
        for (const json& t : shown) {
            EXPECT_GE(t["size"].get<double>(), least) << Where(t) << " is drawn at " << t["size"] << " px";
            EXPECT_TRUE(t["inside"]) << Where(t) << " runs out of its box " << t["box"].dump();
            const json& d = t["drawn"];
            EXPECT_TRUE(d[0] >= 0 && d[1] >= 0 && d[0].get<double>() + d[2].get<double>() <= windowW &&
                        d[1].get<double>() + d[3].get<double>() <= windowH)
                << Where(t) << " is drawn off the window at " << d.dump();
        }
        // The rows of the statistics read as one list: their labels are drawn
        // at one size, none shrunk more than the others to fit.
        if (std::string(kScreens[i].name) == "statistics") {
            std::vector<double> rowSizes;
            for (const json& t : shown)
                if (t["label"] == "StatsChar/caption") rowSizes.push_back(t["size"].get<double>());
            EXPECT_FALSE(rowSizes.empty());
            if (!rowSizes.empty()) {
                const auto [least, most] = std::minmax_element(rowSizes.begin(), rowSizes.end());
                EXPECT_LE(*most - *least, 1)
                    << "the statistics rows are drawn from " << *least << " to " << *most << " px";
            }
        }
        // A settings row says its choice at the size of the others: a long one
        // goes on over a second line instead of shrinking.
        if (std::string(kScreens[i].name).rfind("settings", 0) == 0)
            for (const json& t : shown) {
                const std::string label = t["label"];
                if (label.rfind("_", 0) != 0 || label.size() < 5 || label.substr(label.size() - 5) != "/Text")
                    continue;
                EXPECT_GE(t["size"].get<double>(), t["asked"].get<double>() - 1)
                    << Where(t) << " shrinks to " << t["size"] << " px";
            }
        // Two texts on the same panel never run into each other.
        for (size_t x = 0; x < shown.size(); ++x)
            for (size_t y = x + 1; y < shown.size(); ++y)
                if (shown[x]["surface"] == shown[y]["surface"])
                    EXPECT_FALSE(Overlap(shown[x]["drawn"], shown[y]["drawn"]))
                        << Where(shown[x]) << " runs into " << Where(shown[y]);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguagesAndShapes, WindowTexts,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kShapes[std::get<1>(info.param)].name) + "_" +
                                    kLanguages[std::get<0>(info.param)];
                         });

}  // namespace
