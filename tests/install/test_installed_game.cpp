// The game installed as a desktop program: the build installed into a fresh
// prefix, then checked and played there from another working folder with no
// asset folder named in the environment, as a player's desktop would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/AppSettings.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The assets in the source tree, against which the tests compare the installed copies under
// share/spider.
const fs::path kSourceAssets = SPIDER_ASSET_DIR;

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads bytes unchanged, which PngSize depends on. A file that cannot be opened gives an empty
// string, so callers see a missing file as failed content checks.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Ran {
    // Stays -1 when the command did not exit by itself, for example when a signal ended it, so it
    // never equals an expected code.
    int code = -1;
    std::string out, err;
};

// Runs a shell command in `cwd` with the game's folders taken out of the
// environment; answers its exit code and both outputs.
Ran Shell(const std::string& command, const fs::path& cwd) {
    // Both outputs are caught in files inside cwd, so that folder must exist and be writable
    // before the call. They are removed once read, leaving nothing behind for the next run.
    const fs::path out = cwd / ".out", err = cwd / ".err";
    // The command follows env directly and the redirections come last, so it must be one program
    // with its arguments. After a semicolon or a pipe, only part of it would get the cleaned
    // environment or have its output caught.
    const std::string line = "cd " + Quote(cwd.string()) +
                             " && env -u SPIDER_ASSET_DIR -u SPIDER_GENERATED_DIR -u SPIDER_DATA_DIR " +
                             command + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(line.c_str());
    Ran ran;
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadText(out);
    ran.err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return ran;
}

// Width and height from a PNG's header; {0, 0} when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    const std::string data = ReadText(path);
    // The 24 bytes are the 8-byte signature, the 4-byte chunk length, the 4-byte type IHDR and two
    // 4-byte numbers, so this check also keeps the reads at 16 and 20 within the data.
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers are big-endian: bytes 0, 0, 1, 0 build up to 256. Without the cast to
        // unsigned char, a byte of 128 or more could be sign-extended and spoil the higher bits.
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Splits the build's list at white space and stops at the first item that is not a number.
std::vector<int> IconSizes() {
    std::vector<int> sizes;
    std::stringstream list(SPIDER_ICON_SIZES);
    for (int size; list >> size;) sizes.push_back(size);
    return sizes;
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> DesktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        // Any other group header switches collection off, so keys of later groups cannot overwrite
        // those of the main one.
        if (!line.empty() && line[0] == '[') inMain = line == "[Desktop Entry]";
        const size_t eq = line.find('=');
        // Splits at the first equals sign, so a value may hold more of them. A translated key
        // keeps its suffix, as in Name[ru], and a repeated key keeps its last value.
        if (inMain && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// Installs the build anew for each test, so a test may rewrite installed files without touching
// the build or its neighbours. Programs run from `elsewhere`, which holds no assets, so a path
// relative to the working folder cannot find them by chance.
class InstalledGame : public ::testing::Test {
protected:
    fs::path dir, prefix, share, elsewhere;

    void SetUp() override {
        const char* tmp = std::getenv("SPIDER_TEST_TMP");
        // The process id and the test name together keep tests that run side by side out of each
        // other's folders.
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("install-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        prefix = dir / "prefix";
        share = prefix / "share";
        elsewhere = dir / "elsewhere";
        // Also makes `dir` itself, which Shell needs as its working folder for the install just
        // below.
        fs::create_directories(elsewhere);
        const Ran installed = Shell(Quote(SPIDER_CMAKE) + " --install " + Quote(SPIDER_BUILD_DIR) +
                                        " --prefix " + Quote(prefix.string()),
                                    dir);
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still removes
        // the folder.
        ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments reach the shell as written, so that one string can carry several; a caller
    // must quote any path within it.
    Ran Spider(const std::string& arguments) {
        return Shell(Quote((prefix / "bin" / "spider").string()) + " " + arguments, elsewhere);
    }
};

TEST_F(InstalledGame, EveryFileLandsInItsPlace) {
    for (const char* program : {"spider", "spider-deals"}) {
        const fs::path path = prefix / "bin" / program;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(::access(path.c_str(), X_OK), 0) << path << " is not executable";
    }
    const fs::path data = share / "spider";
    for (const char* file : {"config/settings.json", "deals/backUpDeals.txt", "deals/backUpDeals.lines.txt",
                             "art/catalogue.json", "sounds/click.wav", "sounds/win.wav"})
        EXPECT_TRUE(fs::is_regular_file(data / file)) << file;
    // Every localization file the game ships, and no other file beside them.
    size_t shipped = 0;
    // Each shipped name must be present and the two counts must agree, which together rule out
    // extra files. With 6 shipped and 7 installed, the loop would pass and the count would fail.
    for (const auto& entry : fs::directory_iterator(kSourceAssets / "localization")) {
        ++shipped;
        EXPECT_TRUE(fs::is_regular_file(data / "localization" / entry.path().filename())) << entry.path();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(data / "localization"), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(shipped));
    // Every picture the catalogue names, in the installed art.
    const json catalogue = json::parse(ReadText(data / "art" / "catalogue.json"));
    for (const json& icon : catalogue["icons"])
        EXPECT_TRUE(fs::is_regular_file(data / "art" / (icon["sprite"].get<std::string>() + ".png"))) << icon;
    // The build tree's marker stays behind: the installed game must not find the build.
    EXPECT_FALSE(fs::exists(prefix / "bin" / core::kBuildTreeMarker));
    EXPECT_FALSE(fs::exists(prefix / core::kBuildTreeMarker));

    const fs::path icons = share / "icons" / "hicolor";
    const std::string name = std::string(SPIDER_APP_ID);
    for (int size : IconSizes()) {
        const std::string box = std::to_string(size) + "x" + std::to_string(size);
        // A missing or broken picture gives 0 by 0 and so fails the size checks as well.
        const auto [w, h] = PngSize(icons / box / "apps" / (name + ".png"));
        EXPECT_EQ(w, static_cast<uint32_t>(size)) << box;
        EXPECT_EQ(h, static_cast<uint32_t>(size)) << box;
    }
    const std::string svg = ReadText(icons / "scalable" / "apps" / (name + ".svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << "the SVG is cut short";
}

TEST_F(InstalledGame, PlaysFromItsOwnAssets) {
    // The installed table cut down to one shipped deal, and one installed text
    // marked: the game can have them only from share/spider.
    const fs::path data = share / "spider";
    // The first line of the table is a header and each later line is one deal as JSON. Both are
    // copied as text, so the cut-down table keeps the shipped format.
    std::ifstream shipped(kSourceAssets / "deals" / "backUpDeals.txt");
    std::string info, line;
    std::getline(shipped, info);
    json record;
    for (int rule0 = 0; std::getline(shipped, line);) {
        json r = json::parse(line);
        // Counts only deals whose Rules is "0" and stops at the 700th. The break leaves `line` on
        // that same deal, ready to be written below; if the table ends sooner, `record` stays null
        // and the assertion stops the test.
        if (r["Rules"] == "0" && ++rule0 == 700) {
            record = r;
            break;
        }
    }
    ASSERT_TRUE(record.is_object()) << "the shipped table has fewer than 700 deals of one suit";
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the game starts.
    std::ofstream(data / "deals" / "backUpDeals.txt", std::ios::trunc) << info << "\n" << line << "\n";

    const fs::path texts = data / "localization" / "common_localization.json";
    json phrases = json::parse(ReadText(texts));
    std::string marked;
    for (json& p : phrases["phrases"])
        if (p["key"] == "_NewGame_Confirm") {
            // The added suffix occurs in no source text, so seeing it in the dialog proves which
            // file was read.
            marked = p["russian"].get<std::string>() + " (share/spider)";
            p["russian"] = marked;
        }
    ASSERT_FALSE(marked.empty()) << "no _NewGame_Confirm phrase";
    std::ofstream(texts, std::ios::trunc) << phrases.dump(2);

    // The four state commands give states[0] to states[3] in order: after the start, after the
    // deal, after the undo and after the N key. Adding or removing one shifts the indexes used
    // below.
    std::ofstream(elsewhere / "game.txt") << "pref-set-int isFirstRun 1\n"
                                             "pref-set-int isFirstRun5.10 1\n"
                                             "pref-set-int _Language 1\n"
                                             "start\nstate\n"
                                             "deal\nframes 60\nstate\n"
                                             "undo\nframes 60\nstate\n"
                                             "key N\nframes 30\nstate\nquit\n";
    // The script name is relative and resolves in `elsewhere`, where Spider runs; the data folder
    // is given as a full path.
    const Ran ran = Spider("--headless --data " + Quote((dir / "data").string()) + " --script game.txt");
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    std::vector<json> states;
    std::istringstream answers(ran.out);
    for (std::string answer; std::getline(answers, answer);) {
        // Standard output must hold nothing but JSON, one value a line: any other text throws here
        // and fails the test.
        const json a = json::parse(answer);
        EXPECT_TRUE(a["ok"].get<bool>()) << answer;
        if (a["cmd"] == "state") states.push_back(a);
    }
    ASSERT_EQ(states.size(), 4u) << ran.out;

    EXPECT_EQ(states[0]["scene"], "Board");
    // With a single deal left in the table, its id and columns are the only ones the installed
    // table can supply.
    EXPECT_EQ(states[0]["dealId"], record["id"]);
    EXPECT_EQ(states[0]["columns"], record["StartColomns"]);
    // A row dealt from the stock, then taken back.
    EXPECT_NE(states[1]["columns"], states[0]["columns"]);
    // The row came from the first stock pile, which is now empty; the undo must fill it again.
    EXPECT_EQ(states[1]["stock"].front(), "");
    EXPECT_EQ(states[2]["columns"], states[0]["columns"]);
    EXPECT_EQ(states[2]["stock"], states[0]["stock"]);
    ASSERT_TRUE(states[3]["dialog"].is_object()) << states[3];
    EXPECT_EQ(states[3]["dialog"]["text"], marked);
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "prefs.db"));
}

TEST_F(InstalledGame, AnswersHelpVersionAndWrongOptions) {
    // The build label as the installed settings give it.
    const fs::path settingsFile = share / "spider" / "config" / "settings.json";
    json settings = json::parse(ReadText(settingsFile));
    // Changes the build label in the installed copy only, so a label built into the program or
    // read from the source tree would not match.
    settings["build"] = settings["build"].get<std::string>() + "-installed";
    std::ofstream(settingsFile, std::ios::trunc) << settings.dump(2);
    const std::string version = "spider " + settings["version"].get<std::string>() + " (build " +
                                settings["build"].get<std::string>() + ")\n";
    EXPECT_EQ(settings["version"], "5.10");

    struct Case {
        const char* arguments;
        int code;
        const char* out;  // a regular expression over the whole standard output
        const char* err;  // and over the whole error output
    };
    // Escapes dots, brackets and backslashes so that the version text matches literally: 5.10
    // becomes 5\.10, which no longer accepts 5x10. The string must outlive `cases`, which keeps a
    // pointer into it.
    const std::string versionPattern = std::regex_replace(version, std::regex(R"([.()\\])"), R"(\$&)");
    const Case cases[] = {
        {"--version", 0, versionPattern.c_str(), ""},
        {"--help", 0,
         "[\\s\\S]*usage: spider [\\s\\S]*--data DIR[\\s\\S]*--headless[\\s\\S]*--version[\\s\\S]*", ""},
        {"-h", 0, "[\\s\\S]*usage: spider [\\s\\S]*", ""},
        {"--bogus", 2, "", "spider: unknown option: --bogus\nusage: spider [\\s\\S]*"},
        {"--data", 2, "", "spider: --data needs a value\nusage: spider [\\s\\S]*"},
        {"--seed x --version", 2, "", "spider: --seed is not a whole number: x\nusage: spider [\\s\\S]*"},
    };
    for (const Case& c : cases) {
        const Ran ran = Spider(c.arguments);
        EXPECT_EQ(ran.code, c.code) << c.arguments << "\n" << ran.out << ran.err;
        // regex_match must cover the whole output, so an empty pattern demands silence on that
        // stream. The patterns use [\s\S] because a dot does not match a line break.
        EXPECT_TRUE(std::regex_match(ran.out, std::regex(c.out))) << c.arguments << " printed:\n" << ran.out;
        EXPECT_TRUE(std::regex_match(ran.err, std::regex(c.err))) << c.arguments << " said:\n" << ran.err;
    }
}

TEST_F(InstalledGame, DesktopEntryAndMetainfoPassTheirValidators) {
    const std::string id = SPIDER_APP_ID;
    const fs::path desktop = share / "applications" / (id + ".desktop");
    const fs::path metainfo = share / "metainfo" / (id + ".metainfo.xml");
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so a missing
    // tool is reported by name instead of as a failed command.
    ASSERT_EQ(std::string(DESKTOP_FILE_VALIDATE).find("NOTFOUND"), std::string::npos)
        << "desktop-file-validate is missing: scripts/install-deps.sh installs it";
    ASSERT_EQ(std::string(APPSTREAMCLI).find("NOTFOUND"), std::string::npos)
        << "appstreamcli is missing: scripts/install-deps.sh installs it";
    const Ran entry = Shell(Quote(DESKTOP_FILE_VALIDATE) + " " + Quote(desktop.string()), dir);
    EXPECT_EQ(entry.code, 0) << entry.out << entry.err;
    // The validator can warn and still exit with 0, so its output must be empty too.
    EXPECT_EQ(entry.out + entry.err, "") << "warnings about the desktop entry";
    const Ran meta =
        Shell(Quote(APPSTREAMCLI) + " validate --no-net --pedantic " + Quote(metainfo.string()), dir);
    EXPECT_EQ(meta.code, 0) << meta.out << meta.err;

    // The entry opens the installed program with the installed icon, in six languages.
    auto keys = DesktopEntry(desktop);
    EXPECT_EQ(keys["Categories"], "Game;CardGame;");
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / keys["Exec"])) << keys["Exec"];
    for (int size : IconSizes()) {
        const std::string box = std::to_string(size) + "x" + std::to_string(size);
        // Icon must be a bare name without extension, as the icon theme looks it up; the size
        // folder and .png are added here.
        EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / box / "apps" / (keys["Icon"] + ".png")))
            << box;
    }
    for (const char* language : {"", "[ru]", "[de]", "[fr]", "[es]", "[it]"})
        for (const char* key : {"Name", "GenericName", "Comment", "Keywords"})
            EXPECT_FALSE(keys[std::string(key) + language].empty()) << key << language;

    // The metainfo speaks of this entry and this version.
    const std::string xml = ReadText(metainfo);
    EXPECT_NE(xml.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
    std::string error;
    const auto shipped =
        core::AppSettings::Load((kSourceAssets / "config" / "settings.json").string(), &error);
    ASSERT_TRUE(error.empty()) << error;
    std::smatch release;
    // The search stops at the first release element, so the newest release must stand first in the
    // metainfo. The match points into `xml`, which has to stay alive and unchanged while it is
    // used.
    ASSERT_TRUE(std::regex_search(xml, release, std::regex("<release version=\"([^\"]+)\""))) << "no release";
    EXPECT_EQ(release[1], shipped.version) << "the newest release is not the version the game shows";
}

}  // namespace
