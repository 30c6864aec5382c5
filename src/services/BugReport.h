#pragma once
// The bug report: a mail to the support address made of the last failure, the
// settings and the saved games, and the screen that sends it. The mail is
// opened in the device's mail program, where the player adds their own words
// above the arrows and sends it themselves: nothing leaves without them.
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Widgets.h"

namespace core {
class GameManager;
}

namespace Spider {

struct BugReport {
    static constexpr const char* kSubject = "Spider bug report";

    // The mail's text: room for the player's words, the version, the last
    // failure, the settings and the saved game of each difficulty.
    static std::string Body(core::GameManager* gm);
    // Standard URL escaping, every blank written "%20".
    static std::string MyEscapeURL(const std::string& text);
    // "mailto:" address with the escaped subject and body.
    static std::string MailtoAddress(const std::string& email, const std::string& subject,
                                     const std::string& body);
};

// The bug-report screen: a header, a text, the agreement the player must tick,
// and the send and cancel buttons.
class ReportPanel : public core::PanelControl {
public:
    engine::TextView* header = nullptr;
    engine::TextView* text = nullptr;
    // When the last failure the report carries was recorded, or that there is none.
    engine::TextView* lastError = nullptr;
    // The check box: a button whose mark shows while ticked.
    engine::ButtonView* agreement = nullptr;
    engine::View* agreementMark = nullptr;
    engine::TextView* agreementCaption = nullptr;
    engine::ButtonView* btnSend = nullptr;
    engine::ButtonView* btnCancel = nullptr;
    // The player's own words about the problem; they go above the details.
    engine::InputFieldView* description = nullptr;

    // The report to copy, shown when no mail program takes it (or no address
    // is set to send it to): a note that says where to send it, the report in
    // a scrolling view, and the copy and back buttons.
    engine::View* copyPanel = nullptr;
    engine::TextView* copyNote = nullptr;
    engine::ScrollView* copyScroll = nullptr;
    engine::View* copyContent = nullptr;  // the lines of the report are made in it, from its top
    engine::ButtonView* btnCopy = nullptr;
    engine::ButtonView* btnCopyBack = nullptr;
    float copyFontSize = 20;
    float copyLineHeight = 28;
    size_t copyLineChars = 80;  // a longer line goes on over several

    ~ReportPanel() override;
    void Start() override;
    void Update() override;
    // Fills the texts and binds the buttons (when the screen starts).
    void Enable() override;
    bool IsAgreed() const { return agreed_; }
    void SetAgreed(bool agreed);
    // Sends only once the agreement is ticked.
    void SendClick();
    // Whether the game has an address to mail the report to: without one the
    // send button says at once that it shows the report to copy.
    static bool HasAddress();
    // The mail's text: the player's words, then the details (BugReport::Body).
    std::string ReportText() const;
    void SendReport();
    // Opens the mail in the mail program; with none (or no address set),
    // shows the report to copy.
    void SendEmail(const std::string& subject, const std::string& body);
    // Back to the screen that opened the report: the main menu on the level
    // it was on, or the table.
    void OnExitClick();
    // The back key lets the report to copy go first.
    void EscapePressed() override;

    // ---- the report to copy
    void ShowReportToCopy(const std::string& body, const std::string& address);
    void CopyReport();
    void CloseReportToCopy();
    bool IsReportToCopyShown() const;
    const std::string& reportToCopy() const { return copyText_; }
    // The report's text cut into the lines shown, none longer than maxChars
    // characters (UTF-8 characters, not bytes).
    static std::vector<std::string> ShownLines(const std::string& text, size_t maxChars);

    int sent = 0;  // mails opened from this screen

private:
    void LocalizeText();
    // Only the lines wholly inside the scrolling view are drawn.
    void ShowVisibleLines();
    std::string copyText_, copyAddress_;
    bool copied_ = false;
    bool agreed_ = false;
    bool bound_ = false;
    core::GameManager* listened_ = nullptr;
    int languageHandle_ = 0;
};

}  // namespace Spider
