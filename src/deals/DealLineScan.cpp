#include "deals/DealLineScan.h"

#include <cstring>

namespace Spider {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<DealLineKeys> Record() {
        DealLineKeys keys;
        Blank();
        if (!Eat('{')) return std::nullopt;
        Blank();
        if (!Eat('}')) {
            while (true) {
                std::string_view key;
                if (!Text(key)) return std::nullopt;
                Blank();
                if (!Eat(':')) return std::nullopt;
                Blank();
                if (!Member(key, keys)) return std::nullopt;
                // The game writes the three first: the rest of the line is left
                // to the reading of the record.
                if (seen_ == kAll) return keys;
                Blank();
                if (Eat(',')) {
                    Blank();
                    continue;
                }
                if (Eat('}')) break;
                return std::nullopt;
            }
        }
        Blank();
        if (p_ != end_) return std::nullopt;
        return keys;
    }

private:
    static constexpr int kId = 1, kRules = 2, kPlayed = 4, kAll = 7;
    const char* p_;
    const char* end_;
    int seen_ = 0;

    bool Eat(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    void Blank() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool Word(const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
        p_ += n;
        return true;
    }
    // A text without escapes: without a backslash its end is the next quote.
    // What lies between is the reader's to judge when it reads the record.
    bool Text(std::string_view& out) {
        if (!Eat('"')) return false;
        const char* from = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') ++p_;
        if (p_ == end_ || *p_ == '\\') return false;
        out = std::string_view(from, static_cast<size_t>(p_ - from));
        ++p_;
        return true;
    }
    // A whole number as JSON writes it: no leading zeros, no fraction, no exponent.
    bool Number() {
        Eat('-');
        if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        return p_ == end_ || (*p_ != '.' && *p_ != 'e' && *p_ != 'E' && !(*p_ >= '0' && *p_ <= '9'));
    }
    bool ListOfTexts() {
        if (!Eat('[')) return false;
        Blank();
        if (Eat(']')) return true;
        while (true) {
            std::string_view ignored;
            if (!Text(ignored)) return false;
            Blank();
            if (Eat(',')) {
                Blank();
                continue;
            }
            return Eat(']');
        }
    }
    // One member's value; the three members looked for must have their own kind.
    bool Member(std::string_view key, DealLineKeys& keys) {
        const bool isId = key == "id", isRules = key == "Rules", isPlayed = key == "werePlayed";
        seen_ |= (isId ? kId : 0) | (isRules ? kRules : 0) | (isPlayed ? kPlayed : 0);
        if (p_ == end_) return false;
        if (Word("null")) {
            if (isId) keys.id.clear();
            if (isRules) keys.rules.clear();
            if (isPlayed) keys.werePlayed = false;
            return true;
        }
        switch (*p_) {
            case '"': {
                std::string_view text;
                if (!Text(text) || isPlayed) return false;
                if (isId) keys.id.assign(text);
                if (isRules) keys.rules.assign(text);
                return true;
            }
            case 't':
            case 'f': {
                const bool value = *p_ == 't';
                if (!Word(value ? "true" : "false") || isId || isRules) return false;
                if (isPlayed) keys.werePlayed = value;
                return true;
            }
            case '[':
                return !isId && !isRules && !isPlayed && ListOfTexts();
            default:
                return !isId && !isRules && !isPlayed && Number();
        }
    }
};

}  // namespace

std::optional<DealLineKeys> ScanDealLine(std::string_view line) { return Scanner(line).Record(); }

}  // namespace Spider
