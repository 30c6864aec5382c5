#pragma once
// The keys of the adventure: the texts it shows and, in Prefs, the values it
// keeps in the preference store.
namespace Spider {

struct Adventures2Key {
    // ---- texts
    static constexpr const char* _Adventure_MineInfo_Header = "_Adventure_MineInfo_Header";
    static constexpr const char* _Adventure_DoYouWanaMine = "_Adventure_DoYouWanaMine";
    static constexpr const char* _Adventure_DoYouWannaContinue = "_Adventure_DoYouWannaContinue";
    static constexpr const char* _Adventure_BaseDescription = "_Adventure_BaseDescription";
    static constexpr const char* _Adventure_FinDescription = "_Adventure_FinDescription";
    static constexpr const char* _Adventure_MineDisabledMessageHeader =
        "_Adventure_MineDisabledMessageHeader";
    static constexpr const char* _Adventure_MineDisabledMessageText = "_Adventure_MineDisabledMessageText";
    static constexpr const char* _Adventure_MineDoneMessageHeader = "_Adventure_MineDoneMessageHeader";
    static constexpr const char* _Adventure_MineIsDoneMessageText = "_Adventure_MineIsDoneMessageText";
    static constexpr const char* _Adventure_BlockageMessageHeader = "_Adventure_BlockageMessageHeader";
    static constexpr const char* _Adventure_BlockageMessageText = "_Adventure_BlockageMessageText";
    static constexpr const char* _Adventure_MineFailMessageHeader = "_Adventure_MineFailMessageHeader";
    static constexpr const char* _Adventure_MineFailMessageText = "_Adventure_MineFailMessageText";
    static constexpr const char* _Adventure_WinMessageHeader = "_Adventure_WinMessageHeader";
    static constexpr const char* _Adventure_WinMessageText = "_Adventure_WinMessageText";
    static constexpr const char* _Adventure_LoseMessageHeader = "_Adventure_LoseMessageHeader";
    static constexpr const char* _Adventure_LoseMessageText = "_Adventure_LoseMessageText";
    static constexpr const char* _Adventure_HelpPanel_mainRule = "_Adventure_HelpPanel_mainRule";
    static constexpr const char* _Adventure_HelpPanel_menu = "_Adventure_HelpPanel_menu";

    // ---- stored values
    struct Prefs {
        static constexpr const char* settingsPrefix = "_settings";  // + "_" + difficulty name
        static constexpr const char* advIsEnabled = "_advIsEnabled";
        static constexpr const char* currAppVersion = "_currAppVersion";
        static constexpr const char* savedAdventure = "_savedAdventure2";
        static constexpr const char* points = "_points";
        static constexpr const char* ways = "_ways";
        static constexpr const char* currPoint = "_currPoint";
        static constexpr const char* mapIndex = "_MapIndex";
        // The grid size of the stored map, "rows/columns": a map is always laid
        // out in the size it was made in, whatever record is current.
        static constexpr const char* mapSize = "_mapSize";
        static constexpr const char* isFirstRun = "IsFirstRun";
        static constexpr const char* adventureDeal = "_adventureDeal";
        static constexpr const char* adventureDealID = "_adventureDealID";
        // A point's result the board reported while the map was not open.
        static constexpr const char* pendingResult = "_adventurePendingResult";
    };
};

}  // namespace Spider
