// The texts of the game: the phrase table, the first-run language, a language
// change while texts are shown, every key the code shows present in all six
// languages, damaged localization files, and the main font on a dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "core/GameLoader.h"
#include "core/PlayerPrefs.h"
#include "engine/Widgets.h"
#include "progress/GameIndicators.h"
#include "services/ErrorsHandlerManager.h"
#include "services/RemoteConfigManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "support/GameFixture.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogControl.h"

using namespace Spider;
using testsupport::GameRun;
using testsupport::GameTest;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kFields = {"english",  "russian", "deutsche",
                                          "francais", "espanol", "italiano"};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A scratch folder of the test's own, removed afterwards.
struct Scratch {
    fs::path root;
    Scratch() {
        static std::atomic<int> counter{0};
        const char* env = std::getenv("SPIDER_TEST_TMP");
        const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        root = base / ("texts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// A small localization file: two phrases, the second with no Russian text.
const char* kSmallFile = R"({"phrases":[
  {"key":"Greeting","english":"Hello","russian":"Привет","deutsche":"Hallo","francais":"Bonjour","espanol":"Hola","italiano":"Ciao"},
  {"key":"Farewell","english":"Bye","russian":"","deutsche":"Tschüss","francais":"Salut","espanol":"Adiós","italiano":"Ciao ciao"}
]})";

}  // namespace

// ------------------------------------------------------------------ the phrase table

TEST_F(GameTest, PhrasesAreReadInTheStoredLanguageAndAMissingKeyIsSaidSo) {
    struct Case {
        int language;
        const char* greeting;
        const char* farewell;
        const char* locale;
    };
    const Case cases[] = {
        {0, "Hello", "Bye", "en"},     {1, "Привет", "", "ru"},    {2, "Hallo", "Tschüss", "de"},
        {3, "Bonjour", "Salut", "fr"}, {4, "Hola", "Adiós", "sp"}, {5, "Ciao", "Ciao ciao", "it"},
        {6, "Hello", "Bye", "en"},     {-1, "Hello", "Bye", "en"},  // any other number reads English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        core::PlayerPrefs::SetInt("_Language", c.language);
        LocalizationManager lm;
        lm.LoadContent(kSmallFile);
        EXPECT_EQ(lm.GetPhrase("Greeting"), c.greeting);
        EXPECT_EQ(lm.GetPhrase("Farewell"), c.farewell);
        EXPECT_EQ(lm.GetPhrase("NoSuchKey"), "Localized text not found");
        EXPECT_EQ(lm.GetLocale(), c.locale);
    }
}

TEST_F(GameTest, FirstRunTakesTheSystemLanguageAndLaterRunsKeepTheChoice) {
    struct Case {
        const char* system;
        int language;
        const char* locale;
    };
    const Case cases[] = {{"de", 2, "de"}, {"ja", 0, "en"}, {"ru", 1, "ru"}, {"fr", 3, "fr"},
                          {"es", 4, "sp"}, {"it", 5, "it"}, {"en", 0, "en"}, {"uk", 0, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        core::MemoryPreferenceStore fresh;  // a first run each time
        core::PlayerPrefs::Use(&fresh);
        engine::HeadlessBackend backend;
        backend.platform().forcedLanguage = c.system;
        engine::Runtime runtime(backend);
        LocalizationManager lm;
        lm.Load();
        EXPECT_EQ(core::PlayerPrefs::GetInt("_Language", -1), c.language);
        EXPECT_EQ(core::PlayerPrefs::GetInt("_LanguageN", -1), 6);
        EXPECT_EQ(lm.GetLocale(), c.locale);
        EXPECT_EQ(lm.GetPhrase("MainMenu_Play"), lm.localizedText.at("MainMenu_Play"));

        // A later run on another system language keeps what is stored.
        backend.platform().forcedLanguage = c.language == 1 ? "de" : "ru";
        lm.Load();
        EXPECT_EQ(core::PlayerPrefs::GetInt("_Language", -1), c.language);
        core::PlayerPrefs::Use(&store);
    }
}

// ------------------------------------------------------------------ a language change

TEST_F(GameTest, ALanguageChangeSetsEveryShownTextAgain) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    ASSERT_TRUE(run.Cmd("scene MainMenu")["ok"]);
    engine::View* root = run.runtime->scenes().Current()->root();
    ASSERT_NE(root, nullptr);

    struct Shown {
        std::string key, prefix, suffix, english, russian;
        engine::TextView* view = nullptr;
    };
    std::vector<Shown> shown = {
        {"MainMenu_Play", "", "", "Play", "Играть"},
        {"Dialog_movesCountCaption", "", ": ", "Moves: ", "Ходы: "},
        {"_CloudData_Caption", "", "", "Cloud backup", "Облачная копия"},
        {"_Level", "", ": 3", "Level: 3", "Уровень: 3"},
        {"_Rule2", "> ", "", "> Four suits", "> Четыре масти"},
        {"NoSuchKey", "", "", "Localized text not found", "Localized text not found"},
    };
    engine::View* panel = root->AddChild<engine::View>("Panel");
    for (Shown& s : shown) {
        s.view = panel->AddChild<engine::TextView>(s.key);
        s.view->AddComponent<LocalizedText>(nullptr, s.key, s.prefix, s.suffix);
    }
    core::PlayerPrefs::SetInt("_Language", 0);
    run.gm()->localizationManager->Load();
    run.Cmd("frames 1");
    for (const Shown& s : shown) EXPECT_EQ(s.view->text, s.english) << s.key;

    // The settings screen's language change: fade, reload the table, announce.
    core::PlayerPrefs::SetInt("_Language", 1);
    run.gm()->loader->StartCoroutine(run.gm()->LanguageChangeCorutine());
    run.Cmd("wait 0.3");
    for (const Shown& s : shown) EXPECT_EQ(s.view->text, s.russian) << s.key;
    EXPECT_EQ(run.gm()->localizationManager->GetLocale(), "ru");

    // A text whose view is gone no longer listens.
    const size_t listeners = run.gm()->eventManager->languageChanged.Count();
    shown.back().view->Destroy();
    run.Cmd("frames 1");
    EXPECT_EQ(run.gm()->eventManager->languageChanged.Count(), listeners - 1);
}

// ------------------------------------------------------------------ every key in every language

namespace {

fs::path SourceRoot() { return fs::path(SPIDER_ASSET_DIR).parent_path(); }

// Keys of the key classes that name stored values only, never a text on screen.
const std::set<std::string> kStorageOnly = {
    "_CurrentThemeIndex", "_RewardsCoins2", "_RewardsExp", "_GrandfatherVersion", "_IsUserGrandfathered",
};
// The key classes whose constants are texts shown to the player.
const std::set<std::string> kTextKeyClasses = {
    "BaseKey", "KeySPDR", "DialogKey", "CloudDataKeys", "ProfileKeys", "StatisticKey", "Adventures2Key"};

// Every key the code shows: the literal keys of GetPhrase calls and of
// localized text views, and the text constants of the key classes.
std::map<std::string, std::string> KeysUsedByTheCode() {
    std::map<std::string, std::string> keys;  // key -> where it was found
    // GetPhrase and the small helpers around it (Phrase, PhraseOf, a local
    // phrase lambda), with at most one argument before the key.
    const std::regex call(
        R"re(\b(?:GetPhrase|[Pp]hrase(?:Of)?|LocalizedText>?)\s*\(\s*(?:[^,()"]*,\s*)?"([^"]+)")re");
    const std::regex classStart(R"re(\b(?:struct|class)\s+(\w+)\b[^;{]*\{)re");
    const std::regex constant(R"re(static\s+constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*"([^"]*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string text = ReadText(entry.path());
        const std::string where = fs::relative(entry.path(), SourceRoot()).string();
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            keys.emplace((*it)[1].str(), where);
        // Constants belong to the nearest class opened before them.
        std::vector<std::pair<size_t, std::string>> classes;
        for (std::sregex_iterator it(text.begin(), text.end(), classStart), end; it != end; ++it)
            classes.emplace_back(it->position(), (*it)[1].str());
        for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
            std::string owner;
            for (const auto& [pos, name] : classes)
                if (pos < static_cast<size_t>(it->position())) owner = name;
            const std::string value = (*it)[2].str();
            if (kTextKeyClasses.count(owner) && !kStorageOnly.count(value) && !value.empty())
                keys.emplace(value, where + " (" + owner + "::" + (*it)[1].str() + ")");
        }
    }
    return keys;
}

// Every phrase of the shipped files by key, with the file it is in.
std::map<std::string, std::pair<nlohmann::json, std::string>> ShippedPhrases() {
    std::map<std::string, std::pair<nlohmann::json, std::string>> phrases;
    for (const std::string& file : LocalizationManager().Files()) {
        const nlohmann::json data = nlohmann::json::parse(ReadText(file));
        for (const nlohmann::json& p : data.at("phrases")) {
            const std::string key = p.at("key").get<std::string>();
            EXPECT_FALSE(phrases.count(key)) << key << " is in " << file << " and " << phrases[key].second;
            phrases[key] = {p, file};
        }
    }
    return phrases;
}

}  // namespace

TEST_F(GameTest, EveryKeyTheCodeShowsHasATextInAllSixLanguages) {
    const auto phrases = ShippedPhrases();
    ASSERT_GT(phrases.size(), 100u);
    // Every phrase of the files speaks all six languages.
    for (const auto& [key, entry] : phrases)
        for (const std::string& field : kFields) {
            const nlohmann::json& p = entry.first;
            EXPECT_TRUE(p.contains(field) && p[field].is_string() && !p[field].get<std::string>().empty())
                << key << " has no " << field << " text in " << entry.second;
        }

    std::map<std::string, std::string> used = KeysUsedByTheCode();
    // The settings screen labels every setting by its key and every choice by
    // its key and number.
    {
        GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        for (const Option& o : run.gm()->settingsManager->Get()) {
            used.emplace(o.key, "the settings list");
            if (o.type != OptionType::Options) continue;
            const int n = core::PlayerPrefs::GetInt(o.key + "N", 0);
            EXPECT_GT(n, 0) << o.key;
            for (int i = 0; i < n; ++i) used.emplace(o.key + std::to_string(i), "a choice of " + o.key);
        }
    }
    ASSERT_TRUE(used.count("Dialog_movesCountCaption"));  // the scan reads the key classes
    ASSERT_TRUE(used.count("_Difficulty2"));              // and the settings choices
    for (const auto& [key, where] : used)
        EXPECT_TRUE(phrases.count(key)) << key << " (" << where << ") has no text";

    // And the shipped table gives each of them in every language.
    for (int language = 0; language < LocalizationManager::kLanguageCount; ++language) {
        core::PlayerPrefs::SetInt("_Language", language);
        LocalizationManager lm;
        lm.Load();
        for (const auto& [key, where] : used) {
            const std::string text = lm.GetPhrase(key);
            EXPECT_FALSE(text.empty() || text == LocalizationManager::missingTextString)
                << key << " in language " << language;
        }
    }
}

// ------------------------------------------------------------------ the forms of each language

TEST_F(GameTest, EachLanguageWritesLabelsPercentagesAndDatesItsOwnWay) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    struct Case {
        int language;
        const char *moves, *share, *date, *longDate, *firstOfMonth, *stamp;
    };
    // French and the others that write "67 %" keep the number and its sign together.
    const Case cases[] = {
        {0, "Moves: 12", "67%", "23/12/2026", "23 December 2026", "1 March 2024", "05/03/2024 14:05:09"},
        {1, "Ходы: 12", "67\u00a0%", "23.12.2026", "23 декабря 2026\u00a0г.", "1 марта 2024\u00a0г.",
         "05.03.2024 14:05:09"},
        {2, "Züge: 12", "67\u00a0%", "23.12.2026", "23. Dezember 2026", "1. März 2024",
         "05.03.2024, 14:05:09"},
        {3, "Coups\u00a0: 12", "67\u00a0%", "23/12/2026", "23 décembre 2026", "1er mars 2024",
         "05/03/2024 à 14:05:09"},
        {4, "Jugadas: 12", "67\u00a0%", "23/12/2026", "23 de diciembre de 2026", "1 de marzo de 2024",
         "05/03/2024, 14:05:09"},
        {5, "Mosse: 12", "67%", "23/12/2026", "23 dicembre 2026", "1° marzo 2024", "05/03/2024, 14:05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        core::PlayerPrefs::SetInt("_Language", c.language);
        run.gm()->localizationManager->Load();
        EXPECT_EQ(TextForms::Labelled(Phrase("Dialog_movesCountCaption"), "12"), c.moves);
        EXPECT_EQ(TextForms::Percent(67), c.share);
        EXPECT_EQ(TextForms::Date({2026, 12, 23}), c.date);
        EXPECT_EQ(TextForms::LongDate({2026, 12, 23}), c.longDate);
        EXPECT_EQ(TextForms::LongDate({2024, 3, 1}), c.firstOfMonth);
        // A stored stamp and a cloud record's date are shown in the language's form.
        EXPECT_EQ(TextForms::ShownStamp("2024-03-05 14:05:09"), c.stamp);
        EXPECT_EQ(TextForms::ShownRecordDate("23.12.2026"), c.date);
    }
}

TEST(TextForms, StoredMomentsAreReadOnlyInTheirOwnForm) {
    // Before any texts are read, the English forms stand in.
    struct Case {
        const char* stored;
        std::optional<DateTime> stamp, record;
    };
    const Case cases[] = {
        {"2026-12-24 01:02:03", DateTime{2026, 12, 24, 1, 2, 3}, std::nullopt},
        {"2024-02-29 23:59:59", DateTime{2024, 2, 29, 23, 59, 59}, std::nullopt},  // a leap day
        {"2023-02-29 10:00:00", std::nullopt, std::nullopt},
        {"2026-12-24 24:00:00", std::nullopt, std::nullopt},
        {"2026-13-01 10:00:00", std::nullopt, std::nullopt},
        {"12/24/2026 01:02:03 AM", std::nullopt, std::nullopt},  // the form of older reports
        {"2026-12-24 1:02:03", std::nullopt, std::nullopt},
        {"05.03.2024", std::nullopt, DateTime{2024, 3, 5}},
        {"31.04.2024", std::nullopt, std::nullopt},
        {"5.3.2024", std::nullopt, std::nullopt},
        {"05.03.20a4", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TextForms::ReadStamp(c.stored), c.stamp);
        EXPECT_EQ(TextForms::ReadRecordDate(c.stored), c.record);
        if (c.stamp) EXPECT_EQ(TextForms::StampText(*c.stamp), c.stored);
        // What does not read is shown as it is stored.
        if (!c.stamp) EXPECT_EQ(TextForms::ShownStamp(c.stored), c.stored);
        if (!c.record) EXPECT_EQ(TextForms::ShownRecordDate(c.stored), c.stored);
    }
    EXPECT_EQ(TextForms::ShownStamp("2026-12-24 01:02:03"), "24/12/2026 01:02:03");
    EXPECT_EQ(TextForms::FillDate("{d}.{MM} {x} {yyyy", {2026, 7, 4}), "4.07 {x} {yyyy");
}

namespace {

// The words of a text in Latin letters that a Russian screen may show: names of
// keys, of the backup's protocol, and the "i" sign of the privacy policy.
const std::set<std::string> kLatinInRussian = {"Ctrl", "Z",     "Backspace", "H",   "Shift", "D",
                                               "N",    "Esc",   "F",         "Alt", "Enter", "WebDAV",
                                               "ID",   "https", "i",         "Tab", "W"};

// Every word of shown texts under a view that is in Latin letters only and not a name above.
std::vector<std::string> EnglishLeftIn(engine::View* root) {
    std::vector<std::string> found;
    std::function<void(engine::View*)> walk = [&](engine::View* v) {
        if (!v->ActiveInHierarchy()) return;
        if (auto* t = dynamic_cast<engine::TextView*>(v); t && !t->text.empty()) {
            const std::string plain = std::regex_replace(t->text, std::regex("<[^>]*>"), "");
            // Words of letters only: an identifier with digits in it is no word.
            const std::regex word("[A-Za-z0-9]+");
            for (std::sregex_iterator it(plain.begin(), plain.end(), word), end; it != end; ++it) {
                const std::string w = it->str();
                if (std::regex_search(w, std::regex("[0-9]")) || kLatinInRussian.count(w)) continue;
                found.push_back(v->name + ": " + t->text);
                break;
            }
        }
        for (const auto& c : v->children()) walk(c.get());
    };
    walk(root);
    return found;
}

}  // namespace

TEST_F(GameTest, NoEnglishIsLeftOnTheScreensOfAnotherLanguage) {
    core::PlayerPrefs::SetInt("_Language", 1);
    core::PlayerPrefs::SetInt("_WinnableMark", 1);
    core::PlayerPrefs::SetInt("isFirstRun", 0);  // the table opens without its first-run guide
    core::PlayerPrefs::SetInt("isFirstRun5.10", 0);
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    run.gm()->remoteConfig->_isXpEnabled = true;
    auto check = [&](const std::string& where) {
        run.Cmd("frames 2");
        for (const std::string& text : EnglishLeftIn(run.runtime->SceneRoot()))
            ADD_FAILURE() << where << ": " << text;
    };
    check("the table");
    ASSERT_TRUE(run.Cmd("menu")["ok"]) << run.Cmd("state").dump();
    check("the board menu");
    ASSERT_TRUE(run.Cmd("key Escape")["ok"]) << run.Cmd("state").dump();
    ASSERT_TRUE(run.Cmd("button btnProfile")["ok"]) << run.Cmd("state").dump();
    check("the profile window");
    ASSERT_TRUE(run.Cmd("button help")["ok"]) << run.Cmd("state").dump();
    check("the table guide");
    ASSERT_TRUE(run.Cmd("button BoardHelp")["ok"]) << run.Cmd("state").dump();
    Spider::BoardSPDR* board = run.gm()->board;
    ASSERT_NE(board, nullptr);
    board->Views().dialog->ShowWinGame(board->Views().indicators, "0");
    check("the victory panel");
    for (const char* scene : {"Settings", "Statistics", "MainMenu", "HowToPlay", "DailyDeal", "BugReport",
                              "CloudUserData", "Gallery", "Adventure", "Loading"}) {
        ASSERT_TRUE(run.Cmd(std::string("scene ") + scene)["ok"]) << scene;
        check(scene);
    }
}

// ------------------------------------------------------------------ damaged files

TEST_F(GameTest, ADamagedOrMissingFileCostsOnlyItsOwnTexts) {
    const std::string dialog = ReadText(LocalizationManager::ShippedFile("dialog_localization"));
    nlohmann::json dup = nlohmann::json::parse(dialog);
    const std::string firstKey = dup["phrases"][0]["key"];
    const std::string lastKey = dup["phrases"].back()["key"];
    dup["phrases"].push_back(dup["phrases"][0]);  // the first key again, at the end
    nlohmann::json keyless = nlohmann::json::parse(dialog);
    keyless["phrases"].insert(keyless["phrases"].begin() + 1, nlohmann::json{{"english", "lost"}});
    nlohmann::json wrongText = nlohmann::json::parse(dialog);
    wrongText["phrases"][1]["english"] = 42;

    struct Damage {
        const char* what;
        std::optional<std::string> text;  // none: the file is missing
        bool firstKeyStays;               // phrases before the damage are kept
        bool lastKeyStays;
    };
    const Damage damages[] = {
        {"missing", std::nullopt, false, false},
        {"empty", std::string(), false, false},
        {"cut short", dialog.substr(0, dialog.size() / 2), false, false},
        {"not an object", "[1,2,3]", false, false},
        {"no phrases", R"({"words":[]})", false, false},
        {"phrases not a list", R"({"phrases":{"key":"x"}})", false, false},
        {"a phrase without key", keyless.dump(), true, false},
        {"a text that is a number", wrongText.dump(), true, false},
        {"a key twice", dup.dump(), true, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Scratch scratch;
        const fs::path file = scratch.root / "dialog_localization.json";
        if (d.text) WriteText(file, *d.text);
        core::PlayerPrefs::SetInt("_Language", 0);

        GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        auto* errors = run.gm()->errors;
        const int reportedBefore = errors->reported;
        run.gm()->links.dialog_localization = file.string();
        LocalizationManager& lm = *run.gm()->localizationManager;
        EXPECT_NO_THROW(lm.Load());

        EXPECT_EQ(errors->reported, reportedBefore + 1);
        const std::string stored = core::PlayerPrefs::GetString(ErrorKey::LastError);
        EXPECT_NE(stored.find("dialog_localization.json"), std::string::npos) << stored;
        // The other four files are whole.
        EXPECT_EQ(lm.GetPhrase("MainMenu_Play"), "Play");
        EXPECT_EQ(lm.GetPhrase("_Rule1"), "Two suits");
        EXPECT_EQ(lm.GetPhrase("_CloudData_Restore"), "Restore");
        EXPECT_EQ(lm.GetPhrase("_Level"), "Level");
        EXPECT_EQ(lm.GetPhrase(firstKey) != LocalizationManager::missingTextString, d.firstKeyStays);
        EXPECT_EQ(lm.GetPhrase(lastKey) != LocalizationManager::missingTextString, d.lastKeyStays);
    }
}

TEST_F(GameTest, TheGameStartsWhenALocalizationFileIsDamaged) {
    // A copy of the assets whose common texts are damaged.
    Scratch scratch;
    const fs::path assets(SPIDER_ASSET_DIR);
    for (const auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "localization")
            fs::create_directory_symlink(entry.path(), scratch.root / entry.path().filename());
    fs::create_directories(scratch.root / "localization");
    for (const auto& entry : fs::directory_iterator(assets / "localization"))
        fs::copy_file(entry.path(), scratch.root / "localization" / entry.path().filename());
    WriteText(scratch.root / "localization" / "common_localization.json", "{\"phrases\": [ {\"key\": ");
    ::setenv("SPIDER_ASSET_DIR", scratch.root.c_str(), 1);

    {
        GameRun run;
        const nlohmann::json started = run.Cmd("start");
        EXPECT_TRUE(started["ok"]) << started.dump();
        EXPECT_TRUE(run.gm()->startupFinished);
        EXPECT_NE(core::PlayerPrefs::GetString(ErrorKey::LastError).find("common_localization.json"),
                  std::string::npos);
        LocalizationManager& lm = *run.gm()->localizationManager;
        EXPECT_EQ(lm.GetPhrase("MainMenu_Play"), LocalizationManager::missingTextString);
        EXPECT_EQ(lm.GetPhrase("Dialog_Yes"), "Yes");
    }
    ::unsetenv("SPIDER_ASSET_DIR");
}

// ------------------------------------------------------------------ fonts

TEST_F(GameTest, TheMainFontGoesToEveryNestedTextButNotTheRoot) {
    FontsManager fonts("DejaVuSans");
    engine::TextView dialog("Dialog");  // a root that is itself a text
    dialog.font = "Other";
    dialog.bold = true;
    auto* header = dialog.AddChild<engine::TextView>("Header");
    auto* buttons = dialog.AddChild<engine::View>("Buttons");
    auto* ok = buttons->AddChild<engine::ButtonView>("btnOK");
    auto* okText = ok->AddChild<engine::TextView>("Text");
    auto* field = buttons->AddChild<engine::InputFieldView>("Name");
    auto* fieldText = field->AddChild<engine::TextView>("Typed");
    field->textView = fieldText;
    for (engine::TextView* t : {header, okText, fieldText}) {
        t->font = "Other";
        t->bold = true;
    }

    fonts.SetMainFontForAllObjects(&dialog);
    for (engine::TextView* t : {header, okText, fieldText}) {
        EXPECT_EQ(t->font, "DejaVuSans") << t->name;
        EXPECT_FALSE(t->bold) << t->name;
    }
    EXPECT_EQ(dialog.font, "Other");
    EXPECT_TRUE(dialog.bold);

    // One element on its own.
    fonts.SetFont(&dialog);
    EXPECT_EQ(dialog.font, "DejaVuSans");
    EXPECT_FALSE(dialog.bold);
}

TEST_F(GameTest, TheMainFontIsTheSystemsDejaVuSans) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    EXPECT_EQ(run.gm()->fonts->mainFont, "DejaVuSans");
    const std::string file = FontsManager::FontFile(run.gm()->fonts->mainFont);
    if (fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        EXPECT_EQ(file, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(FontsManager::FontFile("../DejaVuSans"), "");
    EXPECT_EQ(FontsManager::FontFile("NoSuchFont"), "");
}

TEST(TextFit, ATextShrinksUntilItFitsItsBox) {
    // A text 10 pixels wide per unit of size, on lines of 1.2 x size, wrapped
    // at 100 pixels: 3 lines at size 20 (600 pixels of text).
    auto measure = [](int size) {
        const int width = 30 * size;
        const int lines = (width + 99) / 100;
        return std::pair<int, int>{std::min(width, 100), lines * size * 12 / 10};
    };
    struct Case {
        int size, minSize, boxW, boxH, expected;
    };
    const Case cases[] = {
        {20, 10, 100, 200, 20},  // fits as asked
        {20, 10, 100, 30, 10},   // even the smallest spills: the smallest
        {20, 10, 100, 60, 12},   // 12: 4 lines in 57 pixels; 13 needs 62
        {20, 10, 0, 0, 20},      // no box: as asked
        {20, 20, 100, 10, 20},   // no room to shrink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxH);
        const int fitted = engine::FitTextSize(c.size, c.minSize, c.boxW, c.boxH, measure);
        EXPECT_EQ(fitted, c.expected);
        if (fitted > c.minSize && fitted < c.size) {
            EXPECT_LE(measure(fitted).second, c.boxH);
            EXPECT_GT(measure(fitted + 1).second, c.boxH);
        }
    }
}
