// Where the game keeps a player's data: the --data option, else
// $SPIDER_DATA_DIR, else the XDG data folder, else ~/.local/share/spider.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/Host.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one scope, then puts back what was there.
class ScopedEnv {
public:
    // Holds the old value as its own copy, since setenv and unsetenv may invalidate the pointer
    // that getenv gave. The save must therefore come before the change.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again rather than set to an empty string, because
        // the cases below tell the two apart.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly after another guard had changed
    // the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheOptionTheEnvironmentAndTheXdgFolders) {
    const char* tmp = std::getenv("SPIDER_TEST_TMP");
    const fs::path root = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                          ("data-folder-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier process with the same id, which could otherwise satisfy the
    // is_directory checks.
    fs::remove_all(root);
    const std::string r = root.string();
    using Text = std::optional<std::string>;
    struct Case {
        const char* what;
        std::string option;
        // nullopt leaves the variable unset, while an empty string sets it with no value.
        Text spiderData, xdgDataHome, home;
        fs::path expected;
    };
    const Case cases[] = {
        {"the option first", r + "/option", r + "/env", r + "/xdg", r + "/home", root / "option"},
        {"then $SPIDER_DATA_DIR", "", r + "/env", r + "/xdg", r + "/home", root / "env"},
        {"then $XDG_DATA_HOME", "", std::nullopt, r + "/xdg", r + "/home", root / "xdg" / "spider"},
        {"an empty $SPIDER_DATA_DIR counts for none", "", "", r + "/xdg", r + "/home",
         root / "xdg" / "spider"},
        {"a relative $XDG_DATA_HOME is passed over", "", std::nullopt, "relative/xdg", r + "/home",
         root / "home" / ".local" / "share" / "spider"},
        {"an empty $XDG_DATA_HOME too", "", std::nullopt, "", r + "/home",
         root / "home" / ".local" / "share" / "spider"},
        {"else ~/.local/share", "", std::nullopt, std::nullopt, r + "/home",
         root / "home" / ".local" / "share" / "spider"},
    };
    for (const Case& c : cases) {
        // The guards live for one pass of the loop, so each case starts from the process's own
        // environment.
        ScopedEnv data("SPIDER_DATA_DIR", c.spiderData), xdg("XDG_DATA_HOME", c.xdgDataHome),
            home("HOME", c.home);
        const std::string got = app::ResolveDataFolder(c.option);
        EXPECT_EQ(fs::path(got), c.expected) << c.what;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.what << ": the folder was not made";
    }
    // Nothing of the game lands where the relative $XDG_DATA_HOME would have put it.
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
    fs::remove_all(root);
}

TEST(DataFolder, AFolderThatCannotBeMadeIsAnError) {
    const char* tmp = std::getenv("SPIDER_TEST_TMP");
    const fs::path root = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                          ("data-blocked-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // A regular file stands where a parent folder is needed. Making a folder below it fails even
    // for root, which a test built on permissions could not promise.
    const fs::path file = root / "file";
    { std::ofstream(file) << "x"; }
    EXPECT_THROW(app::ResolveDataFolder((file / "spider").string()), std::runtime_error);
    fs::remove_all(root);
}

}  // namespace
