#pragma once
// The forms a language gives to what the game writes around its words: a
// label and its value ("Moves: 12", in French "Coups : 12" with a no-break
// space), a percentage ("67%", "67 %"), a date and a date with its time. Each
// form is a text of the player's language (the keys Format_*), so a language
// writes them its own way; a form missing from the texts falls back to the
// English one.
#include <optional>
#include <string>

namespace Spider {

// A moment of the calendar, as the device's clock or a stored record gives it.
struct DateTime {
    int year = 0, month = 1, day = 1;  // month 1-12
    int hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};

namespace TextForms {

// The text that stands between a label and its value.
std::string LabelSeparator();
// The label, the separator and the value.
std::string Labelled(const std::string& label, const std::string& value);
// A text with "{0}" (its first one) replaced by a value.
std::string Filled(const std::string& text, const std::string& value);
// What stands for a value there is none of yet (the best time of a rule
// never won): a dash.
std::string NoValue();
// A whole percentage in the language's form.
std::string Percent(int percent);
// A date in figures ("23/12/2026"), in words ("23 December 2026"), and a date
// with its time ("23/12/2026 14:05:09").
std::string Date(const DateTime& d);
std::string LongDate(const DateTime& d);
std::string DateAndTime(const DateTime& d);

// Fills a date form: {d} and {dd} the day (the second with two digits; {d}
// of the first day is the language's own form of it, as French "1er"), {MM}
// the month in two digits, {MMMM} its name, {yyyy} the year, {HH}, {mm} and
// {ss} the time in two digits. Anything else is copied as it is.
std::string FillDate(const std::string& form, const DateTime& d);

// The stored forms of a moment, which never follow the language: the date of
// a cloud record ("23.12.2026") and the time stamp of a report
// ("2026-12-23 14:05:09"). Reading answers none for a text of another form.
std::string StampText(const DateTime& d);
std::optional<DateTime> ReadStamp(const std::string& text);
std::optional<DateTime> ReadRecordDate(const std::string& text);

// A stored moment shown in the player's language: a time stamp with its
// time, a record date as a date; any other text is shown as it is stored.
std::string ShownStamp(const std::string& stored);
std::string ShownRecordDate(const std::string& stored);

}  // namespace TextForms
}  // namespace Spider
