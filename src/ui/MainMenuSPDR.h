#pragma once
// The Spider game's main menu. Its root level: play, settings, statistics,
// help and quit. Help opens a level with how to play, the other games, rating
// the game, the error report and back; statistics opens a level with the
// statistics and the cloud backup when the backup is offered, or goes
// straight to the statistics.
#include <string>

#include "ui/MainMenu.h"

namespace Spider {

class MainMenuSPDR : public MainMenu {
public:
    // The links of the screen; empty ones are taken from the game's settings.
    std::string privacyURL;
    std::string ourGamesURL_Google;
    std::string ourGamesURL_iOS;
    std::string ourGamesURL;  // the other-games page last opened

    void Start() override;
    void EnableRootButtons() override;
    void EnableBaseButtons() { EnableRootButtons(); }
    void OnStatisticsMenuClick() override;
    void OnHelpClick() override;
    void OnBackClick() override;
    void OnAppReviewClick() override;
    void OnOtherGamesClick() override;
    void OnPrivacyPolicyClick() override;

protected:
    void ReturnToLevel(const std::string& state) override;
    // The link buttons are offered only when their link is set.
    bool IsOffered(const engine::ButtonView* b) const override;

    // The cloud backup is offered: switched on remotely, and its screen is there.
    bool IsCloudBackupOffered() const;

private:
    static void Open(const std::string& url);
};

}  // namespace Spider
