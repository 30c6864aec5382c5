#pragma once
// One counter of a game on the board: the points, the moves or the playing
// time. It shows its localized label followed by its value, and is kept in
// the preference store per rule variant with the saved game.
//
// Text forms: "<label>: 437" for points and moves; "<label>: 2:05" for the
// time below an hour (minutes, a colon, two-digit seconds) and
// "<label>: 1:02:05" from one hour on (hours, two-digit minutes and seconds).
// Stored value for rule R: prefsKey + R through Prefs (which appends
// the game type, "0"): the whole seconds for the time, the value otherwise.
#include <cstdint>
#include <string>

#include "core/GameComponent.h"

namespace engine {
class TextView;
class ImageView;
}  // namespace engine

namespace Spider {

class Indicator : public core::GameComponent {
public:
    engine::TextView* displayFiled = nullptr;  // where the counter is shown (may be absent)
    engine::ImageView* icon = nullptr;         // the counter's picture (may be absent)
    std::string caption;                       // localized label + ": "; empty until Init
    int32_t initValue = 0;                     // value at the start of a game
    int32_t intValue = 0;                      // current points or moves
    std::string prefsKey;                      // base key in the preference store
    std::string locolizeKey;                   // localization key of the label
    bool isTimer = false;
    float timeInSecondsP = 0;  // elapsed playing time
    int32_t secondsP = 0;      // its whole seconds
    bool stop = false;         // the time counter is paused

    // Starts the counter over: label, initValue, time 0 and running.
    void Init();
    void Reset();
    // A step that would take the value past the 32-bit range is refused with a
    // warning; the value stays.
    void IncrValue(int32_t asset);
    // Never below 0.
    void DecrValue(int32_t asset);
    int32_t getIntValue() const { return intValue; }

    // The time counter's frame step (the board calls it every frame); does
    // nothing while paused or for the other counters. A step that cannot be
    // counted (negative, not a number, or past 2^31 seconds) is refused with a
    // warning.
    void UpdateTime();
    void UpdateTime(double frameSeconds);
    void Stop() { stop = true; }
    void Play() { stop = false; }

    // "m:ss" of a number of seconds below an hour, "h:mm:ss" from one hour on.
    static std::string GetFormatTime(int32_t secs);
    std::string GetStringTime() const { return GetFormatTime(secondsP); }
    // What the counter shows now.
    std::string DisplayText() const;

    void SaveToPrefs(const std::string& rule);
    // Does nothing until the counter is initialized. A stored time too close to
    // the integer limit to be counted on is refused with a warning.
    void LoadFromPrefs(const std::string& rule);

private:
    // Takes the next value of a points or moves counter when it fits 32 bits;
    // otherwise keeps the value and writes a warning with the tag.
    bool SetCounted(int64_t next, const char* tag);
    std::string Label() const;
    void Display(const std::string& text);
    std::string shown_;
};

}  // namespace Spider
