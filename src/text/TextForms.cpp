/*
 * Turns dates, percentages and labelled values into display text, and reads stored dates back. A
 * display form is looked up by key at each call, passed through Form for its English fallback,
 * then filled by Filled or FillDate. The two Read functions check layout first, digits next and
 * the calendar last, and the Shown functions feed their result to the display side. No state is
 * kept here between calls.
 */
#include "text/TextForms.h"

#include <cstdio>

#include "text/LocalizationManager.h"

namespace Spider::TextForms {

namespace {

// The text of a form, or the English form when the texts lack it (before the
// texts are read, or with a damaged file).
std::string Form(const std::string& text, const char* english) {
    // A text that begins with "Format_" is taken for a key instead of a form, so a key never
    // reaches the screen through here.
    return text.empty() || text == LocalizationManager::missingTextString || text.rfind("Format_", 0) == 0
               ? english
               : text;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // One search and one replacement: a marker inside the inserted value stays as it is, and a
    // text without the marker comes back unchanged.
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::string TwoDigits(int n) {
    char buf[16];
    // Pads but never cuts: 5 gives "05", 123 stays "123".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

const char* const kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

std::string MonthName(int month) {
    // This guard also protects the array index below; month 13 is shown as "13", while month 3
    // uses "Format_Month3" or entry 2.
    if (month < 1 || month > 12) return std::to_string(month);
    const std::string key = "Format_Month" + std::to_string(month);
    return Form(Phrase(key), kEnglishMonths[month - 1]);
}

// Reads exactly count decimal digits from a position, with no sign or space allowed: "2026" builds
// up as 2, 20, 202, 2026. On failure out may already hold part of the number, so callers drop the
// whole DateTime.
bool Digits(const std::string& text, size_t from, size_t count, int& out) {
    if (from + count > text.size()) return false;
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ValidDay(const DateTime& d) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    // The month is known to be 1 to 12 here, so the index holds. February 2024 allows 28 + 1 = 29
    // days, February 2023 only 28.
    return d.day <= days[d.month - 1] + (d.month == 2 && LeapYear(d.year) ? 1 : 0);
}

}  // namespace

std::string NoValue() { return Form(Phrase("Format_NoValue"), "\u2014"); }

std::string LabelSeparator() { return Form(Phrase("Format_LabelSeparator"), ": "); }

std::string Labelled(const std::string& label, const std::string& value) {
    return label + LabelSeparator() + value;
}

std::string Filled(const std::string& text, const std::string& value) { return Replaced(text, "{0}", value); }

std::string Percent(int percent) {
    return Filled(Form(Phrase("Format_Percent"), "{0}%"), std::to_string(percent));
}

std::string FillDate(const std::string& form, const DateTime& d) {
    std::string out;
    for (size_t i = 0; i < form.size();) {
        // A brace with no closing partner gives npos and is copied as a plain character. Inserted
        // text goes straight to out and is not scanned again.
        const size_t close = form[i] == '{' ? form.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += form[i++];
            continue;
        }
        const std::string token = form.substr(i + 1, close - i - 1);
        if (token == "d")
            out += d.day == 1 ? Form(Phrase("Format_FirstOfMonth"), "1") : std::to_string(d.day);
        else if (token == "dd")
            out += TwoDigits(d.day);
        else if (token == "MM")
            out += TwoDigits(d.month);
        else if (token == "MMMM")
            out += MonthName(d.month);
        else if (token == "yyyy")
            out += std::to_string(d.year);
        else if (token == "HH")
            out += TwoDigits(d.hour);
        else if (token == "mm")
            out += TwoDigits(d.minute);
        else if (token == "ss")
            out += TwoDigits(d.second);
        else
            out += form.substr(i, close - i + 1);
        i = close + 1;
    }
    return out;
}

std::string Date(const DateTime& d) { return FillDate(Form(Phrase("Format_Date"), "{dd}/{MM}/{yyyy}"), d); }

std::string LongDate(const DateTime& d) {
    return FillDate(Form(Phrase("Format_LongDate"), "{d} {MMMM} {yyyy}"), d);
}

std::string DateAndTime(const DateTime& d) {
    return FillDate(Form(Phrase("Format_DateTime"), "{dd}/{MM}/{yyyy} {HH}:{mm}:{ss}"), d);
}

std::string StampText(const DateTime& d) {
    char buf[64];
    // The year takes at least four digits. One above 9999 would make the text longer than the 19
    // characters ReadStamp accepts.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

std::optional<DateTime> ReadStamp(const std::string& text) {
    DateTime d;
    // The length is tested first, so the fixed positions after it are inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (!Digits(text, 0, 4, d.year) || !Digits(text, 5, 2, d.month) || !Digits(text, 8, 2, d.day) ||
        !Digits(text, 11, 2, d.hour) || !Digits(text, 14, 2, d.minute) || !Digits(text, 17, 2, d.second))
        return std::nullopt;
    if (!ValidDay(d) || d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
    return d;
}

std::optional<DateTime> ReadRecordDate(const std::string& text) {
    DateTime d;
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    if (!Digits(text, 0, 2, d.day) || !Digits(text, 3, 2, d.month) || !Digits(text, 6, 4, d.year))
        return std::nullopt;
    if (!ValidDay(d)) return std::nullopt;
    return d;
}

std::string ShownStamp(const std::string& stored) {
    // The stored text itself is the fallback, so an unreadable date still shows something.
    const auto d = ReadStamp(stored);
    return d ? DateAndTime(*d) : stored;
}

std::string ShownRecordDate(const std::string& stored) {
    const auto d = ReadRecordDate(stored);
    return d ? Date(*d) : stored;
}

}  // namespace Spider::TextForms
