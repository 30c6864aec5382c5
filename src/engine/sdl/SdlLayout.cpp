#include "engine/sdl/SdlLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

// ---------------------------------------------------------------- canvas to pixels

CanvasMapping::CanvasMapping(Vec2 canvasSize, Vec2 outputSize) : canvas(canvasSize), output(outputSize) {
    scale = canvas.x > 0 ? output.x / canvas.x : 0;
}

PixelRect ToPixelRect(const CanvasMapping& m, const Rect& r) {
    // The pixel top-left corner is the canvas corner with the smallest x and largest y.
    const Vec2 topLeft = m.ToPixel({std::min(r.min.x, r.max.x), std::max(r.min.y, r.max.y)});
    PixelRect p;
    p.x = topLeft.x;
    p.y = topLeft.y;
    p.w = std::fabs(r.Width()) * m.scale;
    p.h = std::fabs(r.Height()) * m.scale;
    p.flipX = r.Width() < 0;
    p.flipY = r.Height() < 0;
    return p;
}

PixelRect FitPicture(const PixelRect& r, Vec2 pictureSize, Vec2 pivot) {
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    PixelRect out = r;
    const float aspect = pictureSize.x / pictureSize.y;
    if (r.w / r.h > aspect) {
        out.w = r.h * aspect;
        out.x = r.x + (r.w - out.w) * pivot.x;
    } else {
        out.h = r.w / aspect;
        out.y = r.y + (r.h - out.h) * (1 - pivot.y);  // pivot y counts upwards
    }
    return out;
}

// ---------------------------------------------------------------- window size

Vec2 FitWindowToDisplay(Vec2 wanted, Vec2 display) {
    if (wanted.x <= 0 || wanted.y <= 0 || display.x <= 0 || display.y <= 0) return wanted;
    constexpr float kMargin = 0.9f;  // leave room for the title bar and the task bar
    const float f = std::min({1.0f, display.x * kMargin / wanted.x, display.y * kMargin / wanted.y});
    return {std::round(wanted.x * f), std::round(wanted.y * f)};
}

WindowState FitWindowState(const WindowState& wanted, const std::vector<ScreenArea>& usable) {
    auto valid = [](const ScreenArea& a) { return a.width > 0 && a.height > 0; };
    const int cx = wanted.x + wanted.width / 2, cy = wanted.y + wanted.height / 2;
    const ScreenArea* area = nullptr;
    bool centreShown = false;
    for (const ScreenArea& a : usable) {
        if (!valid(a)) continue;
        if (cx >= a.x && cx < a.x + a.width && cy >= a.y && cy < a.y + a.height) {
            area = &a;
            centreShown = true;
            break;
        }
        if (!area) area = &a;
    }
    if (!area) return wanted;
    WindowState s = wanted;
    if (s.width > area->width || s.height > area->height) {
        const Vec2 size =
            FitWindowToDisplay({static_cast<float>(s.width), static_cast<float>(s.height)},
                               {static_cast<float>(area->width), static_cast<float>(area->height)});
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
    }
    if (!centreShown) {
        s.x = area->x + (area->width - s.width) / 2;
        s.y = area->y + (area->height - s.height) / 2;
    }
    s.x = std::clamp(s.x, area->x, area->x + area->width - s.width);
    s.y = std::clamp(s.y, area->y, area->y + area->height - s.height);
    return s;
}

// ---------------------------------------------------------------- text layout

namespace {

enum class TokenKind { Word, Space, LineFeed };

struct Token {
    TokenKind kind;
    std::string text;
    const TextRun* run;
};

std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (const TextRun& run : runs) {
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\n') {
                tokens.push_back({TokenKind::LineFeed, {}, &run});
                ++i;
            } else if (c == '\r') {
                ++i;
            } else if (c == ' ' || c == '\t') {
                size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                tokens.push_back({TokenKind::Space, s.substr(i, j - i), &run});
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && s[j] != '\n' && s[j] != '\r' && s[j] != ' ' && s[j] != '\t') ++j;
                tokens.push_back({TokenKind::Word, s.substr(i, j - i), &run});
                i = j;
            }
        }
    }
    return tokens;
}

// Length in bytes of the UTF-8 character starting at s[i] (1 for stray bytes).
size_t CharLength(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

class LineBuilder {
public:
    LineBuilder(int maxWidth, const MeasureText& measure) : maxWidth_(maxWidth), measure_(measure) {}

    void Add(const std::string& text, const TextRun& run, int width) {
        line_.pieces.push_back({text, run.color, run.bold, 0, width});
        line_.width += width;
    }
    bool Empty() const { return line_.pieces.empty(); }
    int Width() const { return line_.width; }

    // Ends the current line; `wrapped` tells whether it ended at a wrap.
    void Break(bool wrapped) {
        Finish();
        wrapped_ = wrapped;
    }
    bool StartedByWrap() const { return wrapped_ && Empty(); }

    std::vector<TextLine> Take() {
        Finish();
        return std::move(lines_);
    }

private:
    void Finish() {
        // Merge neighbours of one style so the text is measured (and kerned) as a whole.
        TextLine merged;
        for (TextPiece& p : line_.pieces) {
            if (!merged.pieces.empty() && merged.pieces.back().color == p.color &&
                merged.pieces.back().bold == p.bold) {
                merged.pieces.back().text += p.text;
                merged.pieces.back().width = -1;  // measured again below
            } else {
                merged.pieces.push_back(std::move(p));
            }
        }
        int x = 0;
        for (TextPiece& p : merged.pieces) {
            if (p.width < 0) p.width = measure_(p.text, p.bold);
            p.x = x;
            x += p.width;
        }
        merged.width = x;
        lines_.push_back(std::move(merged));
        line_ = {};
    }

    int maxWidth_;
    const MeasureText& measure_;
    TextLine line_;
    std::vector<TextLine> lines_;
    bool wrapped_ = false;
};

// A soft hyphen: where a long word may be broken, with a hyphen shown only there.
constexpr const char* kSoftHyphen = "\xC2\xAD";

std::string WithoutSoftHyphens(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, kSoftHyphen) == 0) {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// A piece of a word as it is shown, and whether the word may be broken after it.
struct Syllable {
    std::string text;
    const TextRun* run;
    bool breakAfter;
};

std::vector<Syllable> Syllables(const std::vector<Token>& tokens, size_t from, size_t to) {
    std::vector<Syllable> out;
    for (size_t k = from; k < to; ++k) {
        const std::string& s = tokens[k].text;
        size_t start = 0;
        for (size_t at = s.find(kSoftHyphen); at != std::string::npos; at = s.find(kSoftHyphen, start)) {
            out.push_back({s.substr(start, at - start), tokens[k].run, true});
            start = at + 2;
        }
        out.push_back({s.substr(start), tokens[k].run, false});
    }
    return out;
}

}  // namespace

std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, int maxWidth, const MeasureText& measure,
                                 bool* brokeWord) {
    if (brokeWord) *brokeWord = false;
    const std::vector<Token> tokens = Tokenize(runs);
    const bool wrap = maxWidth > 0;
    LineBuilder line(maxWidth, measure);
    std::vector<const Token*> spaces;  // spaces waiting for the next word

    // Breaks a piece between characters, keeping at least one character on every line.
    auto breakBetweenCharacters = [&](const std::string& s, const TextRun& run) {
        if (brokeWord) *brokeWord = true;
        for (size_t c = 0; c < s.size();) {
            const size_t n = CharLength(s, c);
            const std::string ch = s.substr(c, n);
            const int w = measure(ch, run.bold);
            if (line.Width() > 0 && line.Width() + w > maxWidth) line.Break(true);
            line.Add(ch, run, w);
            c += n;
        }
    };

    for (size_t i = 0; i < tokens.size();) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::LineFeed) {
            spaces.clear();  // trailing spaces take no room
            line.Break(false);
            ++i;
            continue;
        }
        if (t.kind == TokenKind::Space) {
            if (!line.StartedByWrap()) spaces.push_back(&t);
            ++i;
            continue;
        }
        // A word, possibly made of several runs with no space between them.
        size_t end = i;
        std::vector<std::string> shown;
        std::vector<int> widths;
        bool hyphenable = false;
        int wordWidth = 0;
        while (end < tokens.size() && tokens[end].kind == TokenKind::Word) {
            hyphenable = hyphenable || tokens[end].text.find(kSoftHyphen) != std::string::npos;
            shown.push_back(WithoutSoftHyphens(tokens[end].text));
            widths.push_back(measure(shown.back(), tokens[end].run->bold));
            wordWidth += widths.back();
            ++end;
        }
        int spaceWidth = 0;
        std::vector<int> spaceWidths;
        for (const Token* s : spaces) {
            spaceWidths.push_back(measure(s->text, s->run->bold));
            spaceWidth += spaceWidths.back();
        }
        if (wrap && !line.Empty() && line.Width() + spaceWidth + wordWidth > maxWidth) {
            line.Break(true);
            spaces.clear();
        }
        if (wrap && line.Empty()) {
            // Blanks that begin a line (at the start or after a line feed) are kept
            // as far as they fit in the box; those past its edge are dropped, as
            // blanks at a wrap are.
            bool full = false;
            for (size_t k = 0; k < spaces.size() && !full; ++k) {
                if (line.Width() + spaceWidths[k] <= maxWidth) {
                    line.Add(spaces[k]->text, *spaces[k]->run, spaceWidths[k]);
                    continue;
                }
                for (const char blank : spaces[k]->text) {
                    const std::string one(1, blank);
                    const int w = measure(one, spaces[k]->run->bold);
                    if (line.Width() + w > maxWidth) break;
                    line.Add(one, *spaces[k]->run, w);
                }
                full = true;
            }
            // A word that fits a line of its own is not broken behind the blanks.
            if (!line.Empty() && line.Width() + wordWidth > maxWidth && wordWidth <= maxWidth)
                line.Break(true);
        } else {
            for (size_t k = 0; k < spaces.size(); ++k)
                line.Add(spaces[k]->text, *spaces[k]->run, spaceWidths[k]);
        }
        spaces.clear();

        if (wrap && line.Width() + wordWidth > maxWidth && hyphenable) {
            // Too wide for a line of its own: broken at its soft hyphens, each
            // line that ends inside the word ending with a hyphen.
            const std::vector<Syllable> syllables = Syllables(tokens, i, end);
            for (size_t k = 0; k < syllables.size();) {
                // One syllable: the pieces up to the next place the word may break.
                size_t last = k;
                while (last + 1 < syllables.size() && !syllables[last].breakAfter) ++last;
                int width = 0;
                for (size_t m = k; m <= last; ++m)
                    width += measure(syllables[m].text, syllables[m].run->bold);
                const bool more = last + 1 < syllables.size();
                const int hyphen = more ? measure("-", syllables[last].run->bold) : 0;
                if (line.Width() > 0 && line.Width() + width + hyphen > maxWidth) {
                    if (k > 0) line.Add("-", *syllables[k - 1].run, measure("-", syllables[k - 1].run->bold));
                    line.Break(true);
                }
                // A syllable too wide even for a line of its own is broken between characters.
                const bool fits = line.Width() + width + hyphen <= maxWidth;
                for (size_t m = k; m <= last; ++m) {
                    if (fits)
                        line.Add(syllables[m].text, *syllables[m].run,
                                 measure(syllables[m].text, syllables[m].run->bold));
                    else
                        breakBetweenCharacters(syllables[m].text, *syllables[m].run);
                }
                k = last + 1;
            }
        } else if (wrap && line.Width() + wordWidth > maxWidth) {
            for (size_t k = i; k < end; ++k) breakBetweenCharacters(shown[k - i], *tokens[k].run);
        } else {
            for (size_t k = i; k < end; ++k) line.Add(shown[k - i], *tokens[k].run, widths[k - i]);
        }
        i = end;
    }
    return line.Take();
}

// ---------------------------------------------------------------- frame pacing

double FrameClock::Tick(TimePoint now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return kFirstDelta;
    }
    const double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(d, 0.0, kMaxDelta);
}

FramePacer::TimePoint FramePacer::NextDeadline(TimePoint now, int framesPerSecond) {
    if (framesPerSecond <= 0) framesPerSecond = 60;
    framesPerSecond = std::min(framesPerSecond, 1000);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
    const TimePoint next = started_ ? deadline_ + period : now;
    started_ = true;
    deadline_ = next <= now ? now : next;
    return deadline_;
}

}  // namespace engine::sdl
