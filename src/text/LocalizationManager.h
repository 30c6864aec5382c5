#pragma once
// Every text the player reads is looked up by key in one table of phrases for
// the current language. The table is built from the five localization files
// shipped with the game (common, game, cloud backup, dialog and profile texts)
// and rebuilt when the player changes the language; the game's views then hear
// the language-changed broadcast and set their texts again.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace engine {
class TextView;
}

namespace Spider {

// The six languages of the "_Language" setting, in the order of its choices.
enum class Language { English = 0, Russian = 1, German = 2, French = 3, Spanish = 4, Italian = 5 };

class LocalizationManager : public core::GameComponent {
public:
    static constexpr const char* missingTextString = "Localized text not found";
    static constexpr int kLanguageCount = 6;

    // Key to the text of the current language.
    std::unordered_map<std::string, std::string> localizedText;

    // On the first run, picks the language from the system language; then
    // builds the table anew from the five files. A file that is missing or
    // damaged is reported as a warning and the table keeps every text read
    // from the others: the game always starts.
    void Load();
    // The text of a key in the current language, or missingTextString.
    std::string GetPhrase(const std::string& key) const;
    // The two-letter code of the current language: "en", "ru", "de", "fr", "sp", "it".
    std::string GetLocale() const;
    // Stores the language number matching the system language (English for
    // any language the game does not speak).
    void SetLanguageToSystem();

    // Adds the phrases of one localization file, in the language stored under
    // "_Language", to the table. Throws std::runtime_error naming the damage
    // when the text is not a localization file or repeats a key already in the
    // table; the phrases before the damage stay.
    void LoadContent(const std::string& text);

    // The five files in reading order: the game manager's links where set,
    // else the files shipped under the assets' localization folder.
    std::vector<std::string> Files() const;
    // The shipped file of each link, by link name ("common_localization" ...).
    static std::string ShippedFile(const std::string& linkName);
    static const std::vector<std::string>& LinkNames();
    static std::vector<std::string> ExtraShippedFiles();

    // The field of a phrase and the two-letter code of a language number;
    // an unknown number reads English.
    static const char* FieldOf(int language);
    static const char* CodeOf(int language);
    // The language stored under "_Language" (English when absent).
    static int CurrentLanguage();
};

// Keeps a text view showing the phrase of a key (between a fixed prefix and
// suffix) and sets it again on every language change.
class LocalizedText : public core::GameComponent {
public:
    LocalizedText() = default;
    LocalizedText(engine::TextView* target, std::string key, std::string prefix = {},
                  std::string suffix = {});
    ~LocalizedText() override;

    engine::TextView* target = nullptr;  // the view's own text view when not set
    std::string key;
    std::string prefix, suffix;

    void Start() override;
    // Sets the text from the current table.
    void Localize();

private:
    void Listen();
    engine::Event<>* languageEvent_ = nullptr;
    engine::Event<>::Handle handle_ = 0;
};

// The phrase of a key in the player's language through the game's
// localization, or the key itself before it is there.
std::string Phrase(const std::string& key);

}  // namespace Spider
