#pragma once
// The localized text keys of the dialogs; each key's text is its name.
namespace Spider {

struct DialogKey {
    static constexpr const char* Dialog_Hello = "Dialog_Hello";
    static constexpr const char* Dialog_Victory = "Dialog_Victory";
    static constexpr const char* Dialog_CurResult = "Dialog_CurResult";
    static constexpr const char* Dialog_pointsCountCaption = "Dialog_pointsCountCaption";
    static constexpr const char* Dialog_timerCaption = "Dialog_timerCaption";
    static constexpr const char* Dialog_movesCountCaption = "Dialog_movesCountCaption";
    static constexpr const char* Dialog_BestResult = "Dialog_BestResult";
    static constexpr const char* Dialog_SimpleWinGame = "Dialog_SimpleWinGame";
    static constexpr const char* Dialog_Exit = "Dialog_Exit";
    static constexpr const char* Dialog_NewGame = "Dialog_NewGame";
    static constexpr const char* Dialog_Redeal = "Dialog_Redeal";
    static constexpr const char* Dialog_GetPromo = "Dialog_GetPromo";
    static constexpr const char* Dialog_PromoWin = "Dialog_PromoWin";
    static constexpr const char* Dialog_Attention = "Dialog_Attention";
    static constexpr const char* Dialog_NoMoves = "Dialog_NoMoves";
    static constexpr const char* Dialog_Continue = "Dialog_Continue";
    static constexpr const char* Dialog_Reset = "Dialog_Reset";
    static constexpr const char* Dialog_ResetConfirmation = "Dialog_ResetConfirmation";
    static constexpr const char* Dialog_Ok = "Dialog_Ok";
    static constexpr const char* Dialog_No = "Dialog_No";
    static constexpr const char* Dialog_Yes = "Dialog_Yes";
    static constexpr const char* Dialog_LeaderBoardAnnounce = "Dialog_LeaderBoardAnnounce";
    // The experience a won game brings, "{0}" standing for the amount.
    static constexpr const char* Dialog_ExperienceGained = "Dialog_ExperienceGained";
    // The victory panel's plain message, shown when no counter is.
    static constexpr const char* VictoryMessage = "_VictoryMessage";
};

}  // namespace Spider
