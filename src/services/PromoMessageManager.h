#pragma once
// Decides from the configured promotional message whether a new message is
// due: a message is taken once, from its date on, when it is newer than the
// last one taken (a later date, or the same date with a higher number). A
// message taken is shown in the board's dialog when the board is open.
#include <chrono>
#include <functional>
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"
#include "ui/DialogResult.h"

namespace Spider {

struct PromoKey {
    static constexpr const char* lastMessageDate = "_PromoMessage_lastMessageDate";
    static constexpr const char* lastMessageNumer = "_PromoMessage_lastMessageNumer";
};

// The promotional message record of the remote configuration.
struct MyMessage {
    std::string isEnabled;
    int messageNumber = 0;
    std::string date;
    std::string ru, en, fr, de, sp, it, uk;
};

class PromoMessageManager : public core::GameComponent, public IDialogResult {
public:
    using LocalTime = std::chrono::local_seconds;

    // Runs the promotional message check.
    virtual void Initialize();
    // Runs the check on every change of the remote configuration.
    void Listen();

    // Whether the configuration has a message at all: an empty text, "{}" (a
    // configuration without the section) and null have none.
    bool HasMessage() const;
    // The record read from the configured message text. Throws when the text is
    // empty or does not read as the record (messageNumber must be a whole number
    // within the 32-bit range).
    MyMessage GetMessage() const;
    // The text in the player's language (`en` for another language or an empty text).
    std::string GetMessageInCurrentLocale(const MyMessage& message) const;
    // The date of a "M/dd/yyyy", "yyyy-MM-dd" or "dd.MM.yyyy" text at midnight;
    // the current local date and time for any other text.
    LocalTime GetDateTime(const std::string& text) const;
    void ReturnDialogResult(bool isOk) override {}

    // The check itself; answers whether a message was taken. Without a message
    // (HasMessage) it does nothing; a message that does not read is reported as a
    // warning under "[OnApplyRemoteConfig]".
    bool OnApplyRemoteConfig();

    // The local date and time now (tests set another clock).
    std::function<LocalTime()> now;
    // The language code when there is no localization manager ("en").
    std::string fallbackLocale = "en";
    // The text of the last message taken in this run.
    std::string lastTakenText;
    int messagesTaken = 0;
    // A message taken before the table (or while another dialog was open) is
    // shown once the table's dialog is free.
    void Update() override;

private:
    LocalTime Now() const;
    void ShowWaiting();
    std::string waitingText_;
    engine::Listening<> loadEvent_;
};

}  // namespace Spider
