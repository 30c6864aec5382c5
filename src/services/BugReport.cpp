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
#include "services/ErrorsHandlerManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "ui/ClickSound.h"
#include "ui/FontsManager.h"
#include "ui/LocalizationManager.h"
#include "ui/MainMenu.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

// Settings the report leaves out: names the player typed and the pictures chosen.
constexpr std::array<const char*, 6> kLeftOut = {"_YourName", "_Background",  "_Back",
                                                 "_Deck",     "_NamesOfBots", "_CardSorting"};

bool LeftOut(const std::string& key) {
    return std::find(kLeftOut.begin(), kLeftOut.end(), key) != kLeftOut.end();
}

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
    if (!gm) gm = core::GameManager::instance;
    auto* rt = engine::Runtime::Instance();
    std::string body;
    body += "\n\n\n";
    body += "\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91---" + Phrase("BugReport_Description") +
            "---\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91\n";
    body += Phrase("BugReport_DebugInfo") + ": \n";
    body += "App version: " + (rt ? rt->platform().versionText : std::string()) + "_" +
            (gm ? gm->build : std::string()) + "\n\n";
    body += "Error Date: " + PlayerPrefs::GetString(ErrorKey::LastDate, "") + "\n";
    body += "Error Text: " + PlayerPrefs::GetString(ErrorKey::LastError, "") + "\n\n";

    if (gm && gm->settingsManager) {
        for (const Option& o : gm->settingsManager->Get()) {
            if (o.type == OptionType::Header || LeftOut(o.key)) continue;
            body += o.key + ": " + SettingValue(o) + "\n";
        }
    }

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

std::string BugReport::MyEscapeURL(const std::string& text) {
    // Form escaping writes a blank as "+", which a mail program shows as it is;
    // "+" itself is escaped, so every "+" left stands for a blank.
    static const char* kHex = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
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

std::string BugReport::MailtoAddress(const std::string& email, const std::string& subject,
                                     const std::string& body) {
    return "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

// ================================================================== the screen

ReportPanel::~ReportPanel() {
    if (listened_ && listened_ == core::GameManager::instance && listened_->eventManager)
        listened_->eventManager->languageChanged.Remove(languageHandle_);
}

void ReportPanel::Start() { Enable(); }

void ReportPanel::Enable() {
    core::PanelControl::Enable();
    if (!gm) SetGameManagerLink();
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
        if (gm && gm->eventManager) {
            listened_ = gm;
            languageHandle_ = gm->eventManager->languageChanged.Add([this] { LocalizeText(); });
        }
    }
    if (gm && gm->contentManager) {
        const std::string& picture = gm->contentManager->GetMidBtnSprite();
        for (engine::ButtonView* b : {btnSend, btnCancel})
            if (b && !picture.empty()) b->picture = picture;
    }
    SetAgreed(agreed_);
    LocalizeText();
    if (gm && gm->fonts && view()) gm->fonts->SetMainFontForAllObjects(view());
}

void ReportPanel::LocalizeText() {
    auto caption = [](engine::ButtonView* b, const char* key) {
        if (!b) return;
        if (auto* t = b->Caption()) t->text = Phrase(key);
    };
    if (header) header->text = Phrase("Report_Header");
    if (text) text->text = Phrase("Report_Description");
    if (agreementCaption) agreementCaption->text = Phrase("Report_Agreement");
    if (lastError) {
        const std::string date = PlayerPrefs::GetString(ErrorKey::LastDate, "");
        lastError->text = date.empty() ? Phrase("Report_NoError") : Phrase("Report_LastError") + " " + date;
    }
    caption(btnSend, "Report_Send");
    caption(btnCancel, "Report_Cancel");
}

void ReportPanel::SetAgreed(bool agreed) {
    agreed_ = agreed;
    if (agreementMark) agreementMark->SetActive(agreed);
    // Send stands greyed out until the player has agreed.
    if (btnSend) btnSend->interactable = agreed;
}

void ReportPanel::SendClick() {
    if (!agreed_) return;
    SendReport();
}

void ReportPanel::SendReport() {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    core::Guard(g ? g->errorReporter : nullptr, "[SendReport]", core::LogWarning,
                [&] { SendEmail(BugReport::kSubject, BugReport::Body(g)); });
}

void ReportPanel::SendEmail(const std::string& subject, const std::string& body) {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    rt->platform().OpenURL(
        BugReport::MailtoAddress(core::AppSettings::Current().supportEmail, subject, body));
    ++sent;
}

void ReportPanel::OnExitClick() {
    // Back where the player came from: the menu's help level, or the table.
    ReturnToPreviousScene();
}

}  // namespace Spider
