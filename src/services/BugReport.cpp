/*
 * Puts together the text of a bug report from stored preferences and runs the screen that hands it
 * over. The settings and saved games are read by key when the text is built, so the report shows
 * what the store holds at that moment. SendClick leads through SendReport to SendEmail, which
 * tries a "mailto:" address first and falls back to laying the same text out as lines to copy. The
 * captions are derived again from the panel's state whenever LocalizeText runs, so a change of
 * state that alters a caption has to be followed by that call.
 */
#include "services/BugReport.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/AppSettings.h"
#include "core/CrossSceneParameters.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "services/ErrorsHandlerManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "sound/ClickSound.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/MainMenu.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

// Settings the report leaves out: names the player typed and the pictures chosen.
constexpr std::array<const char*, 6> kLeftOut = {"_YourName", "_Background",  "_Back",
                                                 "_Deck",     "_NamesOfBots", "_CardSorting"};

// The report's lines keep this far from the sides of their view.
constexpr float kCopyInset = 12;

// The whole key has to match. A setting missing from the list goes into the report with its value,
// so a new one that holds words the player typed belongs in kLeftOut.
bool LeftOut(const std::string& key) {
    return std::find(kLeftOut.begin(), kLeftOut.end(), key) != kLeftOut.end();
}

// The value comes from the store, not from the option object. A setting that was not stored shows
// as "False", as an empty text or as 0; for a Boolean, a stored number other than 1 also reads
// "False".
std::string SettingValue(const Option& o) {
    switch (o.type) {
        case OptionType::Boolean:
            return PlayerPrefs::GetInt(o.key, 0) == 1 ? "True" : "False";
        case OptionType::Chars:
            return PlayerPrefs::GetString(o.key, "");
        default:
            return std::to_string(PlayerPrefs::GetInt(o.key, 0));
    }
}

}  // namespace

// ================================================================== the mail

std::string BugReport::Body(core::GameManager* gm) {
    // The fallback may be null as well, so the uses of gm and rt below are checked and their parts
    // left empty; with neither, the version line ends in a bare "_".
    if (!gm) gm = core::GameManager::instance;
    auto* rt = engine::Runtime::Instance();
    std::string body;
    body += "\n\n\n";
    // The bytes E2 86 91 are the UTF-8 form of the upward arrow, three on either side of the
    // caption, pointing at the room left above.
    body += "\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91---" + Phrase("BugReport_Description") +
            "---\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91\n";
    body += Phrase("BugReport_DebugInfo") + TextForms::LabelSeparator() + "\n";
    body += "App version: " + (rt ? rt->platform().versionText : std::string()) + "_" +
            (gm ? gm->build : std::string()) + "\n\n";
    body += "Error Date: " + PlayerPrefs::GetString(ErrorKey::LastDate, "") + "\n";
    body += "Error Text: " + PlayerPrefs::GetString(ErrorKey::LastError, "") + "\n\n";

    // Without a settings manager the report simply goes on with the saved games. Header rows carry
    // no value and are skipped along with the private keys.
    if (gm && Game(gm)->settingsManager) {
        for (const Option& o : Game(gm)->settingsManager->Get()) {
            if (o.type == OptionType::Header || LeftOut(o.key)) continue;
            body += o.key + ": " + SettingValue(o) + "\n";
        }
    }

    // One block for each difficulty from 0 to 2. For 1 the keys read are "_currentDealID_1",
    // "_currentDeal_1", "savePoints1", "saveSecond1" and "saveMoves1"; the printed labels differ
    // from these keys, so neither can be changed by copying the other. A missing deal prints as an
    // empty line and a missing number as 0.
    for (int i = 0; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        body += "======= dfclt " + n + "===========" + "\n";
        body += "======= foundations  ===========\n";
        body += " deal ID:   \n" + PlayerPrefs::GetString("_currentDealID_" + n, "") + "\n";
        body += " deal body:\n" + PlayerPrefs::GetString("_currentDeal_" + n, "") + "\n";
        body +=
            "savePoints_dfclt_" + n + ":" + std::to_string(PlayerPrefs::GetInt("savePoints" + n, 0)) + "\n";
        body +=
            "saveSeconds_dfclt_" + n + ":" + std::to_string(PlayerPrefs::GetInt("saveSecond" + n, 0)) + "\n";
        body += "saveMoves_dfclt_" + n + ":" + std::to_string(PlayerPrefs::GetInt("saveMoves" + n, 0)) + "\n";
    }
    return body;
}

// Works in two passes over bytes: "a b+c" first becomes "a+b%2Bc", then "a%20b%2Bc".
std::string BugReport::MyEscapeURL(const std::string& text) {
    // Form escaping writes a blank as "+", which a mail program shows as it is;
    // "+" itself is escaped, so every "+" left stands for a blank.
    static const char* kHex = "0123456789ABCDEF";
    std::string escaped;
    // An escaped byte takes three characters, so this is the longest the text can get.
    escaped.reserve(text.size() * 3);
    // The byte has to be unsigned: in a signed char the bytes of a non-Latin letter would be
    // negative and c >> 4 would index outside kHex. As it is, "é" (C3 A9) gives "%C3%A9".
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    std::string out;
    out.reserve(escaped.size());
    for (const char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

// Subject and body are escaped here, but email goes in unchanged, so it must already be fit to
// stand in an address.
std::string BugReport::MailtoAddress(const std::string& email, const std::string& subject,
                                     const std::string& body) {
    return "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

// ================================================================== the screen

ReportPanel::~ReportPanel() {
    // The pointer is compared with the current instance before it is followed, because the manager
    // may be gone before this panel. The handler captures this panel and has to be removed before
    // the panel is freed.
    if (listened_ && listened_ == core::GameManager::instance && listened_->eventManager)
        listened_->eventManager->languageChanged.Remove(languageHandle_);
}

void ReportPanel::Start() { Enable(); }

void ReportPanel::Update() {
    core::PanelControl::Update();
    // Scrolling moves the content between frames, so the set of visible lines is worked out again
    // on each update while the report is open.
    if (IsReportToCopyShown()) ShowVisibleLines();
}

void ReportPanel::Enable() {
    core::PanelControl::Enable();
    if (!gm) SetGameManagerLink();
    // Enable may run again on the same panel. The handlers are added on the first run alone, since
    // a second set would make one click act twice; with the agreement box the two toggles would
    // cancel out.
    if (!bound_) {
        bound_ = true;
        if (btnSend) {
            btnSend->onClick.Add([this] { SendClick(); });
            ClickSound::AddTo(btnSend);
        }
        if (btnCancel) {
            btnCancel->onClick.Add([this] { OnExitClick(); });
            ClickSound::AddTo(btnCancel);
        }
        if (agreement) {
            agreement->onClick.Add([this] { SetAgreed(!agreed_); });
            ClickSound::AddTo(agreement);
        }
        if (btnCopy) {
            btnCopy->onClick.Add([this] { CopyReport(); });
            ClickSound::AddTo(btnCopy);
        }
        if (btnCopyBack) {
            btnCopyBack->onClick.Add([this] { CloseReportToCopy(); });
            ClickSound::AddTo(btnCopyBack);
        }
        if (gm && gm->eventManager) {
            // Kept for the destructor, which must remove the handler from the same manager it was
            // added to.
            listened_ = gm;
            languageHandle_ = gm->eventManager->languageChanged.Add([this] { LocalizeText(); });
        }
    }
    if (gm && Game(gm)->contentManager) {
        const std::string& picture = Game(gm)->contentManager->GetMidBtnSprite();
        for (engine::ButtonView* b : {btnSend, btnCancel, btnCopy, btnCopyBack})
            if (b && !picture.empty()) b->picture = picture;
    }
    // Applies the stored state to the mark and the send button. It starts as false, so a new
    // screen opens with Send disabled.
    SetAgreed(agreed_);
    LocalizeText();
    if (gm && Game(gm)->fonts && view()) Game(gm)->fonts->SetMainFontForAllObjects(view());
}

// Safe to repeat: it runs on Enable, on a language change, when the report is shown and after
// copying, and takes its choice of texts from copyAddress_, copied_, the stored error date and the
// configured address.
void ReportPanel::LocalizeText() {
    auto caption = [](engine::ButtonView* b, const char* key) {
        if (!b) return;
        if (auto* t = b->Caption()) t->text = Phrase(key);
    };
    if (header) header->text = Phrase("Report_Header");
    if (text) text->text = Phrase("Report_Description");
    if (agreementCaption) agreementCaption->text = Phrase("Report_Agreement");
    if (lastError) {
        // An empty date is taken to mean that no failure has been recorded.
        const std::string date = PlayerPrefs::GetString(ErrorKey::LastDate, "");
        lastError->text = date.empty()
                              ? Phrase("Report_NoError")
                              : TextForms::Labelled(Phrase("Report_LastError"), TextForms::ShownStamp(date));
    }
    caption(btnSend, HasAddress() ? "Report_Send" : "Report_ShowToCopy");
    if (description) description->placeholder = Phrase("Report_DescriptionHint");
    caption(btnCancel, "Report_Cancel");
    caption(btnCopyBack, "MainMenu_Back");
    if (IsReportToCopyShown()) {
        if (copyNote) {
            // Without an address the note just asks to copy; with one, it says that no mail
            // program took the report, and the first "{0}" of the phrase is replaced by that
            // address. A phrase without the mark is shown as it is.
            std::string note = Phrase(copyAddress_.empty() ? "Report_CopyOnly" : "Report_NoMailProgram");
            if (const size_t at = note.find("{0}"); at != std::string::npos)
                note.replace(at, 3, copyAddress_);
            copyNote->text = note;
        }
    }
    caption(btnCopy, copied_ ? "Report_Copied" : "Report_Copy");
}

// The flag, the mark and the send button change together here; setting agreed_ elsewhere would
// leave the screen showing something else.
void ReportPanel::SetAgreed(bool agreed) {
    agreed_ = agreed;
    if (agreementMark) agreementMark->SetActive(agreed);
    // Send stands greyed out until the player has agreed.
    if (btnSend) btnSend->interactable = agreed;
}

void ReportPanel::SendClick() {
    // The consent check stands here and not in SendReport or SendEmail, so code that calls those
    // directly bypasses it.
    if (!agreed_) return;
    SendReport();
}

bool ReportPanel::HasAddress() { return !core::AppSettings::Current().supportEmail.empty(); }

std::string ReportPanel::ReportText() const {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    // The body keeps empty lines over its arrows for the player's words.
    const std::string words = description ? description->text() : std::string();
    // Body begins with line breaks, which separate the player's words from the arrows below them.
    return words + BugReport::Body(g);
}

void ReportPanel::SendReport() {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    // The text is built inside the guarded call, so a failure while reading the store is covered
    // as well as one while sending.
    core::Guard(g ? g->errorReporter : nullptr, "[SendReport]", core::LogWarning,
                [&] { SendEmail(BugReport::kSubject, ReportText()); });
}

// The conditions are tried in order: an address must be set, the platform must be able to open
// mail, and OpenURL must answer true. If one of them fails, the same body goes to the copy view.
void ReportPanel::SendEmail(const std::string& subject, const std::string& body) {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    const std::string address = core::AppSettings::Current().supportEmail;
    // An address the desktop cannot hand to a mail program would go nowhere
    // without a word: the player gets the report to send in their own way.
    if (!address.empty() && rt->platform().CanOpenMail() &&
        rt->platform().OpenURL(BugReport::MailtoAddress(address, subject, body))) {
        // Counts mails handed to the mail program; whether the player then sends them is not known
        // here.
        ++sent;
        return;
    }
    ShowReportToCopy(body, address);
}

void ReportPanel::EscapePressed() {
    if (IsReportToCopyShown())
        CloseReportToCopy();
    else
        OnExitClick();
}

// ---- the report to copy

std::vector<std::string> ReportPanel::ShownLines(const std::string& text, size_t maxChars) {
    // With 0 the cut below would match just once, before the first character, giving an empty line
    // and then one uncut line.
    if (maxChars == 0) maxChars = 1;
    std::vector<std::string> lines;
    size_t start = 0;
    // The "<=" lets a text that ends in a line break yield its last empty line: "a\n" gives "a"
    // and "". An empty text gives one empty line.
    while (start <= text.size()) {
        // Without a further line break find answers npos, the largest size_t, and min turns it
        // into the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        // Cut between characters, never inside one.
        std::string piece;
        size_t chars = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. For "é"
            // (C3 A9), C3 counts as a lead and A9 does not, so the pair counts as one character.
            const bool lead = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
            // The cut waits for the next character, so a line of exactly maxChars gets no empty
            // line after it. With a limit of 3, "abcdefg" gives "abc", "def" and "g".
            if (lead && chars == maxChars) {
                lines.push_back(piece);
                piece.clear();
                chars = 0;
            }
            if (lead) ++chars;
            piece += line[i];
        }
        lines.push_back(piece);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

void ReportPanel::ShowReportToCopy(const std::string& body, const std::string& address) {
    // Stored before the panel is checked, so reportToCopy and CopyReport have the text even where
    // no copy view exists. The full body is kept; the leading line breaks are dropped from the
    // shown lines alone.
    copyText_ = body;
    copyAddress_ = address;
    if (!copyPanel) return;
    if (copyContent) {
        while (!copyContent->children().empty()) copyContent->children().back()->Destroy();
        // The room left above the arrows for the player's words is of no use here.
        const size_t first = body.find_first_not_of('\n');
        // A body of nothing but line breaks has no first character, and substr would throw on
        // npos; it is shown as one empty line.
        const std::vector<std::string> lines =
            ShownLines(first == std::string::npos ? std::string() : body.substr(first), copyLineChars);
        float y = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            auto* t = copyContent->AddChild<engine::TextView>("Line" + std::to_string(i));
            // Both anchors lie on the top edge and span the full width, so a line's place is its
            // distance below the top: with a height of 28 the lines stand at 0, -28, -56. The
            // width is relative to the parent, 24 less for an inset of 12 on both sides.
            t->rect.anchorMin = {0, 1};
            t->rect.anchorMax = {1, 1};
            t->rect.pivot = {0, 1};
            t->rect.sizeDelta = {-2 * kCopyInset, copyLineHeight};
            t->rect.anchoredPosition = {kCopyInset, -y};
            t->text = lines[i];
            t->fontSize = copyFontSize;
            t->hAlign = engine::HAlign::Left;
            t->wrap = false;
            t->raycastTarget = false;
            y += copyLineHeight;
        }
        // The content becomes as tall as its lines together, 100 lines of 28 making 2800, and is
        // put back to its top so a new report does not open at the old scroll position.
        copyContent->rect.sizeDelta.y = y;
        copyContent->rect.anchoredPosition.y = 0;
    }
    copied_ = false;
    ShowVisibleLines();
    copyPanel->SetActive(true);
    copyPanel->SetAsLastSibling();
    // Must follow SetActive(true): LocalizeText fills the note only while the copy view is shown.
    // It also puts the copy button's caption back, as copied_ was cleared above.
    LocalizeText();
    if (gm && Game(gm)->fonts) Game(gm)->fonts->SetMainFontForAllObjects(copyPanel);
}

// Works in distances from the content's top. Scrolled by 56 in a view 280 high, the range is 56 to
// 336: with lines of 28, those from 56 to 308 are shown, ten of them, and the ones at 28 and 336
// are hidden.
void ReportPanel::ShowVisibleLines() {
    if (!copyContent || !copyScroll) return;
    const float from = copyContent->rect.anchoredPosition.y;
    const float to = from + copyScroll->rect.sizeDelta.y;
    for (const auto& line : copyContent->children()) {
        const float top = -line->rect.anchoredPosition.y;
        // The half unit of slack keeps a line at the very edge from being hidden by rounding.
        line->SetActive(top >= from - 0.5f && top + line->rect.sizeDelta.y <= to + 0.5f);
    }
}

void ReportPanel::CopyReport() {
    auto* rt = engine::Runtime::Instance();
    if (!rt || copyText_.empty()) return;
    rt->platform().SetClipboardText(copyText_);
    copied_ = true;
    LocalizeText();
}

// The text stays in copyText_ after closing; just the view is hidden.
void ReportPanel::CloseReportToCopy() {
    if (copyPanel) copyPanel->SetActive(false);
}

bool ReportPanel::IsReportToCopyShown() const { return copyPanel && copyPanel->activeSelf(); }

void ReportPanel::OnExitClick() {
    // Back where the player came from: the menu's help level, or the table.
    ReturnToPreviousScene();
}

}  // namespace Spider
