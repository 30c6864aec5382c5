/*
 * Builds one key-to-text table from JSON files and fills text views from it. Load stores a
 * language number if there is none, empties the table and passes the text of each path from Files
 * to LoadContent, which takes only the stored language's field. The table therefore holds a single
 * language: after the stored number changes, GetLocale follows at once, but phrases stay as they
 * were until Load runs again. LocalizedText reads the table at Start and on each language event,
 * so Load has to finish before that event is raised.
 */
#include "text/LocalizationManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "game/GameManagerSPDR.h"
#include "settings/SettingsManager.h"

namespace Spider {

std::string Phrase(const std::string& key) {
    auto* gm = core::GameManager::instance;
    return gm && Game(gm)->localizationManager ? Game(gm)->localizationManager->GetPhrase(key) : key;
}

namespace {

constexpr const char* kLanguageKey = "_Language";
constexpr const char* kLanguageCountKey = "_LanguageN";

// A row's position is the stored language number, so reordering rows would change what a saved
// setting means. A row left out would leave null pointers for FieldOf and CodeOf to return.
struct LanguageRow {
    const char* field;
    const char* code;
};
// By language number; the codes are the ones the promotional messages are keyed by.
constexpr LanguageRow kLanguages[LocalizationManager::kLanguageCount] = {
    {"english", "en"},  {"russian", "ru"}, {"deutsche", "de"},
    {"francais", "fr"}, {"espanol", "sp"}, {"italiano", "it"},
};

// False means the file could not be opened, and `text` is then untouched. An empty file returns
// true with empty text, which LoadContent rejects as not valid JSON.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- languages

const char* LocalizationManager::FieldOf(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguages[language].field : kLanguages[0].field;
}

const char* LocalizationManager::CodeOf(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguages[language].code : kLanguages[0].code;
}

int LocalizationManager::CurrentLanguage() { return core::PlayerPrefs::GetInt(kLanguageKey, 0); }

std::string LocalizationManager::GetLocale() const { return CodeOf(CurrentLanguage()); }

void LocalizationManager::SetLanguageToSystem() {
    core::PlayerPrefs::SetInt(kLanguageKey, SettingsManager::SystemLanguageNumber());
}

// ---------------------------------------------------------------- files

const std::vector<std::string>& LocalizationManager::LinkNames() {
    // Files pairs these names with its list of links by position, so both must keep the same order
    // and length.
    static const std::vector<std::string> names = {"common_localization", "game_localization",
                                                   "cloudData_localization", "dialog_localization",
                                                   "profile_localization"};
    return names;
}

std::string LocalizationManager::ShippedFile(const std::string& linkName) {
    return core::AssetPath("localization/" + linkName + ".json");
}

std::vector<std::string> LocalizationManager::Files() const {
    const core::Links* links = gm ? &gm->links : nullptr;
    const std::string linked[] = {
        links ? links->common_localization : "",    links ? links->game_localization : "",
        links ? links->cloudData_localization : "", links ? links->dialog_localization : "",
        links ? links->profile_localization : "",
    };
    std::vector<std::string> files;
    for (size_t i = 0; i < LinkNames().size(); ++i)
        files.push_back(linked[i].empty() ? ShippedFile(LinkNames()[i]) : linked[i]);
    // The extras come last: when one repeats a key of the five files, the earlier text stays and
    // the rest of that extra file is not read.
    for (std::string& extra : ExtraShippedFiles()) files.push_back(std::move(extra));
    return files;
}

// Each part of the game that brings texts of its own (the adventure, the online
// services, ...) ships them in a file of its own beside the five linked ones.
std::vector<std::string> LocalizationManager::ExtraShippedFiles() {
    const std::string suffix = "_localization.json";
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(core::AssetPath("localization"), ec)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because the subtraction after it is unsigned and would wrap
        // for a shorter name.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Only ".json" is cut off: "game_localization.json" becomes "game_localization", a linked
        // name, and is skipped. Loading it here as well would repeat its keys, which LoadContent
        // refuses.
        const std::string link = name.substr(0, name.size() - std::string(".json").size());
        if (std::find(LinkNames().begin(), LinkNames().end(), link) != LinkNames().end()) continue;
        files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting fixes which file comes first, and so which text wins
    // a repeated key.
    std::sort(files.begin(), files.end());
    return files;
}

// ---------------------------------------------------------------- building the table

void LocalizationManager::Load() {
    SetGameManagerLink();
    if (!core::PlayerPrefs::HasKey(kLanguageKey)) {
        SetLanguageToSystem();
        core::PlayerPrefs::SetInt(kLanguageCountKey, kLanguageCount);
    }
    // Without this a second Load would fail at each file's first known key, since LoadContent
    // accepts no key twice.
    localizedText.clear();
    // One file that cannot be read costs only its own texts: the game starts
    // with the others, and the missing texts show as "not found".
    auto warn = [this](const std::string& message) {
        if (gm)
            gm->Report("[LocalizationManager.Load]", message, core::LogWarning);
        else
            engine::Log::Warning("[LocalizationManager.Load] " + message);
    };
    for (const std::string& file : Files()) {
        std::string text;
        if (!ReadFile(file, text)) {
            warn("the localization file " + file + " is missing");
            continue;
        }
        try {
            LoadContent(text);
        } catch (const std::exception& e) {
            warn("the localization file " + file + " is damaged: " + e.what());
        }
    }
}

void LocalizationManager::LoadContent(const std::string& text) {
    // Parsing without exceptions gives a discarded value for bad JSON, turned into the same error
    // type as the other checks.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) throw std::runtime_error("not valid JSON");
    if (!data.is_object() || !data.contains("phrases") || !data["phrases"].is_array())
        throw std::runtime_error("no list of phrases");
    size_t index = 0;
    for (const nlohmann::json& phrase : data["phrases"]) {
        // Counts from 0, so "phrase 2" in a message is the third entry of the list.
        const std::string where = "phrase " + std::to_string(index++);
        if (!phrase.is_object() || !phrase.contains("key") || !phrase["key"].is_string())
            throw std::runtime_error(where + " has no key");
        const std::string key = phrase["key"].get<std::string>();
        // With the keys a, b, a, c in one file, a and b stay in the table, the second a throws,
        // and c is never reached.
        if (localizedText.count(key)) throw std::runtime_error("the key " + key + " occurs twice");
        // The language is read for every phrase, as a change may land between files.
        const char* field = FieldOf(CurrentLanguage());
        std::string value;
        // A phrase without this language's field is still added, with an empty text, so GetPhrase
        // returns an empty string for it and not missingTextString.
        if (phrase.contains(field)) {
            if (!phrase[field].is_string())
                throw std::runtime_error("the " + std::string(field) + " text of " + key + " is not a text");
            value = phrase[field].get<std::string>();
        }
        localizedText.emplace(key, std::move(value));
    }
}

std::string LocalizationManager::GetPhrase(const std::string& key) const {
    const auto it = localizedText.find(key);
    return it == localizedText.end() ? missingTextString : it->second;
}

// ---------------------------------------------------------------- localized text views

LocalizedText::LocalizedText(engine::TextView* target_, std::string key_, std::string prefix_,
                             std::string suffix_)
    : target(target_), key(std::move(key_)), prefix(std::move(prefix_)), suffix(std::move(suffix_)) {}

// The order of the tests matters: `gm` is followed only once it is known to be the current
// instance. Comparing the event's address then makes sure the handle goes back to the event that
// issued it.
LocalizedText::~LocalizedText() {
    // The game manager may be gone first when the application ends.
    if (languageEvent_ && gm && core::GameManager::instance == gm && gm->eventManager &&
        &gm->eventManager->languageChanged == languageEvent_)
        languageEvent_->Remove(handle_);
}

// A set `languageEvent_` marks the view as registered, so a repeated Start adds no second handler.
// The handler captures `this`, which is why the destructor has to remove it.
void LocalizedText::Listen() {
    if (languageEvent_ || !gm || !gm->eventManager) return;
    languageEvent_ = &gm->eventManager->languageChanged;
    handle_ = languageEvent_->Add([this] { Localize(); });
}

// The link comes first because Listen and Localize both read `gm`. If neither a target was given
// nor the view is a text view, `target` stays null and Localize does nothing.
void LocalizedText::Start() {
    SetGameManagerLink();
    if (!target && view()) target = dynamic_cast<engine::TextView*>(view());
    Listen();
    Localize();
}

void LocalizedText::Localize() {
    if (!target) return;
    // Without a manager the missing text is shown, unlike Phrase, which falls back to the key.
    // Prefix and suffix are added either way: an unknown key with the suffix ":" reads "Localized
    // text not found:".
    const std::string phrase = gm && Game(gm)->localizationManager
                                   ? Game(gm)->localizationManager->GetPhrase(key)
                                   : LocalizationManager::missingTextString;
    target->text = prefix + phrase + suffix;
}

}  // namespace Spider
