/*
 * Turns lines of text into actions on the running game and answers with one line of JSON each. A
 * line is split into a command word and the rest, and Run picks the work by the command word; bad
 * words are thrown as exceptions, which Execute turns into an answer with "ok" false, so one bad
 * line does not end the script. Commands that touch the screen wait for it to settle, look for a
 * point the pointer can really reach, inject input events and run frames, so they pass through the
 * same hit test as a hand. Commands that read the game build JSON from the board, the map or the
 * solver's components. The flag quit_ is shared by the command that sets it and the two script
 * loops that end on it.
 */
#include "app/Automation.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "adventure/AdventureModeManager.h"
#include "adventure/Adventures2Control.h"
#include "adventure/DialogAdventure.h"
#include "adventure/GridMapControl.h"
#include "adventure/PointControl.h"
#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "deals/Deal.h"
#include "deals/DealOfTheDay.h"
#include "engine/Random.h"
#include "engine/Strings.h"
#include "engine/Widgets.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "spider/AutoFinish.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Demo.h"
#include "spider/MirrorsControl.h"
#include "spider/Pile.h"
#include "spider/SolverHint.h"
#include "spider/TableFocus.h"
#include "spider/WinnableCheck.h"
#include "ui/DialogControl.h"

namespace app {

namespace {

// A command's words are wrong: the answer says so and the run goes on.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using engine::Trim;

// Splits off the first word.
std::pair<std::string, std::string> Head(const std::string& s) {
    // Both parts come back trimmed: "tap  C3 -1 " gives "tap" and "C3 -1", and a blank string
    // gives two empty ones. Callers test for an empty word and need not trim again.
    const std::string t = Trim(s);
    const size_t sp = t.find_first_of(" \t");
    if (sp == std::string::npos) return {t, ""};
    return {t.substr(0, sp), Trim(t.substr(sp + 1))};
}

// Takes the whole text or nothing, and what names the value in the error. The bounds lo and hi are
// both allowed, so a caller may cast the result to a narrower type once its bounds fit that type.
long long ParseInt(const std::string& text, const char* what, long long lo, long long hi) {
    if (text.empty()) throw CommandError(std::string("missing ") + what);
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for this one's.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must stand on the closing zero: "12x" stops at the x and is refused, as is
    // "5 6" at the space.
    if (errno != 0 || *end != '\0') throw CommandError(std::string(what) + " is not a whole number: " + text);
    if (v < lo || v > hi)
        throw CommandError(std::string(what) + " must be from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
    return v;
}

// Works as ParseInt does but without a range; callers that need one test the result themselves.
double ParseFloat(const std::string& text, const char* what) {
    if (text.empty()) throw CommandError(std::string("missing ") + what);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" without an error, so these are turned away by the test for a
    // finite value.
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        throw CommandError(std::string(what) + " is not a number: " + text);
    return v;
}

// For commands with exactly one argument: none and more than one are both errors, so a mistyped
// line is not half obeyed.
std::string OneWord(const std::string& args, const char* what) {
    auto [word, rest] = Head(args);
    if (word.empty()) throw CommandError(std::string("missing ") + what);
    if (!rest.empty()) throw CommandError("unexpected words after " + std::string(what) + ": " + rest);
    return word;
}

// Keeps the stored type in the JSON, so an int is written as a number and a string in quotes. A
// type other than Int and Float is read as a string.
nlohmann::ordered_json EntryValue(const core::PrefEntry& e) {
    switch (e.type) {
        case core::PrefType::Int:
            return e.intValue;
        case core::PrefType::Float:
            return e.floatValue;
        default:
            return e.stringValue;
    }
}

}  // namespace

// An empty result means that the line was blank or a comment and gets no answer. For any other
// line the answer starts from the command word, even when the command fails.
std::string Automation::Execute(const std::string& line) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') return "";
    auto [cmd, args] = Head(t);
    json answer;
    answer["cmd"] = cmd;
    try {
        json body = Run(cmd, args);
        answer["ok"] = true;
        // The command's own keys are laid over the answer after "cmd" and "ok", so a command must
        // not use these two names for its data.
        for (auto it = body.begin(); it != body.end(); ++it) answer[it.key()] = it.value();
    } catch (const std::exception& e) {
        // Nothing of the body is left in a failed answer, since Run threw before returning it.
        // Actions done before the throw, such as frames already run, are not undone.
        answer["ok"] = false;
        answer["error"] = e.what();
    }
    // The indent of -1 keeps the answer on one line, which the line by line output relies on.
    // Bytes that are not valid UTF-8 are replaced, because the default handler would throw, and
    // this call stands outside the try.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Returns how many lines failed. The quit flag is tested before the next read, so lines after a
// quit are neither read nor run.
int Automation::RunScript(std::istream& in, std::ostream& out) {
    int failed = 0;
    std::string line;
    while (!quit_ && std::getline(in, line)) failed += Answer(line, out);
    return failed;
}

// Returns 1 for a failed command and 0 otherwise, so that the callers can add the results up.
int Automation::Answer(const std::string& line, std::ostream& out) {
    const std::string answer = Execute(line);
    if (answer.empty()) return 0;
    out << answer << '\n';
    // A program that waits at the other end of a pipe for this answer before it sends the next
    // line would hang if the text stayed in the buffer.
    out.flush();
    // The same words inside a text value do not match: there the quotes are escaped, so "ok" is
    // followed by a backslash and not by the colon.
    return answer.find("\"ok\":false") != std::string::npos ? 1 : 0;
}

// Gives the same count as RunScript, but draws frames while it waits for a line. The stream is
// held by reference on a detached thread, so it must live as long as that thread may read from it.
int Automation::RunScriptInWindow(std::istream& in, std::ostream& out) {
    // The lines are read on a thread of their own, so that the window keeps
    // drawing (and answering its close button) while the script is silent. The
    // reader may stay blocked on a line that never comes; it shares nothing
    // with the game but this queue.
    struct Queue {
        // Guards both the lines and the ended flag, which the two threads read and write.
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    // Shared ownership keeps the queue alive for a reader still blocked after this method has
    // returned; a local object would be gone when the next line came in.
    auto queue = std::make_shared<Queue>();
    std::thread([queue, &in] {
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->lines.push_back(line);
        }
        std::lock_guard<std::mutex> lock(queue->mutex);
        // Set after the last line was pushed, so whoever sees the flag also finds the remaining
        // lines in the queue.
        queue->ended = true;
    }).detach();
    int failed = 0;
    // The loop ends on the script's own quit, on the platform's request or when the runtime is
    // already quitting, even if lines are still waiting.
    while (!quit_ && !rt_.platform().quitRequested && !rt_.quitting()) {
        std::optional<std::string> line;
        bool ended = false;
        {
            // The lock covers just the taking of one line. It is released before the command runs,
            // since a command may take many frames and would hold up the reader.
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (!queue->lines.empty()) {
                line = std::move(queue->lines.front());
                queue->lines.pop_front();
            }
            // True once the input has ended and the queue is empty after this take. The last line
            // can come together with ended, so the line is handled first and the loop breaks on
            // the next turn.
            ended = queue->ended && queue->lines.empty();
        }
        if (line) {
            failed += Answer(*line, out);
        } else if (ended) {
            break;
        } else {
            rt_.Frame();  // nothing to do yet: draw on
        }
    }
    return failed;
}

// Each command returns from its own branch, and a word that matches none falls through to the
// error at the end. The returned object holds just the command's data; Execute adds the rest.
Automation::json Automation::Run(const std::string& cmd, const std::string& args) {
    json r = json::object();
    if (cmd == "start") {
        if (!args.empty()) throw CommandError("start takes no arguments");
        return Start();
    }
    if (cmd == "scene") return LoadScene(OneWord(args, "scene name"));
    if (cmd == "frames") {
        const int n = static_cast<int>(ParseInt(OneWord(args, "frame count"), "frame count", 0, 10'000'000));
        rt_.RunFrames(n);
        r["frames"] = n;
        return r;
    }
    if (cmd == "wait") {
        const double s = ParseFloat(OneWord(args, "seconds"), "seconds");
        if (s < 0 || s > 86400) throw CommandError("seconds must be from 0 to 86400");
        // The wait is counted in the game's time, not the wall clock's. With frames of 0.25 s,
        // "wait 1" runs 4 frames, and "wait 0" runs none.
        const double until = rt_.time().time + s;
        long long frames = 0;
        // Sums of frame steps carry rounding errors. The small margin accepts a sum that falls a
        // hair short, where a plain comparison would run one more frame.
        while (rt_.time().time + 1e-9 < until) {
            rt_.Frame();
            // Ends the loop if the game's time does not move on.
            if (++frames > 100'000'000) break;
        }
        r["seconds"] = s;
        r["frames"] = frames;
        return r;
    }
    if (cmd == "seed") {
        const long long n = ParseInt(OneWord(args, "seed"), "seed", LLONG_MIN, LLONG_MAX);
        // A negative seed is allowed and wraps round to an unsigned one: -1 becomes
        // 18446744073709551615. The answer repeats the number as it was typed.
        engine::SharedRandom().Seed(static_cast<uint64_t>(n));
        r["seed"] = n;
        return r;
    }
    if (cmd == "pref-set-int" || cmd == "pref-set-float" || cmd == "pref-set-str") {
        // The value is the rest of the line. For a string it keeps its inner spaces and may be
        // empty; for a number a second word makes the parse fail.
        auto [key, value] = Head(args);
        if (key.empty()) throw CommandError("missing key");
        if (cmd == "pref-set-int") {
            const int v = static_cast<int>(ParseInt(value, "value", INT32_MIN, INT32_MAX));
            core::PlayerPrefs::SetInt(key, v);
            r["key"] = key;
            r["value"] = v;
        } else if (cmd == "pref-set-float") {
            const float v = static_cast<float>(ParseFloat(value, "value"));
            core::PlayerPrefs::SetFloat(key, v);
            r["key"] = key;
            r["value"] = v;
        } else {
            core::PlayerPrefs::SetString(key, value);  // the rest of the line, as written
            r["key"] = key;
            r["value"] = value;
        }
        return r;
    }
    if (cmd == "pref-get" || cmd == "pref-del") {
        const std::string key = OneWord(args, "key");
        if (cmd == "pref-del") {
            // The answer is the same whether or not the key was there.
            core::PlayerPrefs::DeleteKey(key);
            r["key"] = key;
            return r;
        }
        r["key"] = key;
        // A key that is not stored is no error: its type and value are both null, which tells it
        // from a stored empty string or zero.
        const auto entry = core::PlayerPrefs::Store().Get(key);
        r["type"] = entry ? json(core::PrefTypeName(entry->type)) : json(nullptr);
        r["value"] = entry ? EntryValue(*entry) : json(nullptr);
        return r;
    }
    if (cmd == "prefs") {
        if (!args.empty()) throw CommandError("prefs takes no arguments");
        json all = json::object();
        for (const auto& e : core::PlayerPrefs::Store().All())
            all[e.key] = json{{"type", core::PrefTypeName(e.type)}, {"value", EntryValue(e)}};
        r["prefs"] = all;
        return r;
    }
    if (cmd == "state") {
        if (!args.empty()) throw CommandError("state takes no arguments");
        return State();
    }
    if (cmd == "layout") {
        if (!args.empty()) throw CommandError("layout takes no arguments");
        return Layout();
    }
    if (cmd == "quit") {
        // Ends both script loops after this command's answer has been written.
        quit_ = true;
        // The same quit a window's close button gives: every listener of the
        // runtime hears it (the game manager, the board that saves its game).
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Quit;
        rt_.Inject(e);
        rt_.Frame();
        return r;
    }
    if (cmd == "screenshot") {
        // The path is all the rest of the line, so it may contain spaces.
        const std::string path = Trim(args);
        if (path.empty()) throw CommandError("missing path");
        std::string error;
        if (!rt_.backend().Screenshot(path, error)) throw CommandError(error);
        r["path"] = path;
        return r;
    }
    if (cmd == "texts") {
        // Every text of the frame on screen as the window lays it out.
        if (!args.empty()) throw CommandError("texts takes no arguments");
        // The list is that of the last frame drawn, and no new frame is run here. A change made
        // since then shows up after the next frame.
        const auto laid = rt_.backend().LayOutTexts(rt_.lastDrawList(), rt_.CanvasSize());
        if (!laid) throw CommandError("texts are laid out in the window only");
        auto box = [](const engine::Rect& b) {
            return json::array({b.min.x, b.min.y, b.Width(), b.Height()});
        };
        json texts = json::array();
        for (const engine::LaidText& t : laid->texts)
            texts.push_back({{"text", t.text},
                             {"label", t.label},
                             {"asked", t.askedSize},
                             {"size", t.size},
                             {"box", box(t.box)},
                             {"drawn", box(t.drawn)},
                             {"inside", t.inside},
                             {"shown", t.shown},
                             {"surface", t.surface}});
        r["scale"] = laid->scale;
        r["window"] = json::array({laid->window.x, laid->window.y});
        r["texts"] = std::move(texts);
        return r;
    }
    if (cmd == "tap" || cmd == "drag") return BoardPointer(cmd, args);
    // The argument words are passed on so that PressButton refuses them. Where several names are
    // given, they are the places one button may stand, and the first that can be pressed and seen
    // is taken.
    if (cmd == "deal") return PressButton({"btnFoundDeal"}, args);
    if (cmd == "undo") return PressButton({"btnUndo", "btnSideBarLeftUndo", "btnSideBarRightUndo"}, args);
    if (cmd == "hint") return PressButton({"btnHelp", "btnSideBarLeftHelp", "btnSideBarRightHelp"}, args);
    if (cmd == "button") return PressButton({OneWord(args, "button name")}, "");
    if (cmd == "menu") return PressButton({"btnBoardMenu"}, args);
    if (cmd == "solver-hint")
        return PressButton({"btnSolverHint", "btnSideBarLeftSolverHint", "btnSideBarRightSolverHint"}, args);
    if (cmd == "finish") return PressButton({"btnFinish"}, args);
    if (cmd == "demo") {
        // The board menu's entry, the menu opened first as a hand would.
        if (!args.empty()) throw CommandError("demo takes no arguments");
        // Throws when there is no table, so the menu can be read below without a test for null.
        Spider::BoardSPDR* b = Board();
        // A menu that is already open is left alone. PressButton settles first each time, so the
        // second call does not search before a fade started by the first has had its time.
        if (!(b->Views().boardMenu && b->Views().boardMenu->IsOpen())) PressButton({"btnBoardMenu"}, "");
        return PressButton({"btnShowHow"}, "");
    }
    if (cmd == "solver-wait" || cmd == "daily-date" || cmd == "clipboard") return SolverFeature(cmd, args);
    if (cmd == "key") {
        // A key of the keyboard, as the window delivers it; Escape is the back key.
        const std::string name = OneWord(args, "key name");
        engine::InputEvent e;
        if (name == "Escape" || name == "Back") {
            e.kind = engine::InputEvent::Kind::Back;
        } else if (name == "Enter" || name == "Return") {
            // Ends the edit of a text field; otherwise the key of the focus.
            e.kind = engine::InputEvent::Kind::Submit;
        } else {
            // Any other name goes on as it was typed, without a check, so a name that nothing
            // listens to still gets a good answer.
            e.kind = engine::InputEvent::Kind::Key;
            e.text = name;
        }
        rt_.Inject(e);
        rt_.Frame();
        // Here the wait comes after the input, so the next command meets the table with the key's
        // moves at rest.
        Settle();
        r["key"] = name;
        return r;
    }
    if (cmd == "focus") return FocusField(OneWord(args, "field name"));
    if (cmd == "wheel") return Wheel(args);
    if (cmd == "type") {
        // Typed text goes to the focused field as the keyboard's would; the
        // answer tells only how much, since the field may hold a password.
        Settle();
        if (!dynamic_cast<engine::InputFieldView*>(rt_.input().FocusedInput()))
            throw CommandError("no text field has the focus");
        if (args.empty()) throw CommandError("missing text");
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::TextInput;
        e.text = args;
        rt_.Inject(e);
        rt_.Frame();
        // The length is in bytes: an accented letter that takes two bytes in UTF-8 counts as 2.
        r["typed"] = args.size();
        return r;
    }
    throw CommandError("unknown command: " + cmd);
}

// Searches the scene depth first and gives the focus to the first usable text field of that name.
Automation::json Automation::FocusField(const std::string& name) {
    Settle();
    engine::View* root = rt_.SceneRoot();
    if (!root) throw CommandError("no scene is loaded");
    engine::InputFieldView* found = nullptr;
    std::function<void(engine::View*)> find = [&](engine::View* v) {
        // An inactive view hides its whole subtree from the search. Once a field is found, the
        // remaining calls return at once.
        if (found || !v->activeSelf()) return;
        // A view with the right name that is no text field, or one that takes no input, does not
        // end the search; its children and the later views are still looked at.
        if (v->name == name)
            if (auto* f = dynamic_cast<engine::InputFieldView*>(v); f && f->InteractableInHierarchy())
                found = f;
        for (const auto& c : v->children()) find(c.get());
    };
    find(root);
    if (!found) throw CommandError("no text field named " + name);
    found->Focus();
    rt_.Frame();
    json r = json::object();
    r["field"] = name;
    return r;
}

// ------------------------------------------------------------------ the table

Spider::BoardSPDR* Automation::SceneBoard() const {
    // The regular table, the adventure's, or any other that has made itself the
    // game manager's board, as long as it stands in the scene on the screen.
    auto* gm = core::GameManager::instance;
    // Null stands for no game, no board or a board without a view; the callers choose whether that
    // is an error.
    if (!gm || !Spider::Game(gm)->board || !Spider::Game(gm)->board->view()) return nullptr;
    // Climbs from the board's view to the root. A board that the game manager still holds but that
    // stands under another root is not counted as this scene's.
    for (const engine::View* v = Spider::Game(gm)->board->view(); v; v = v->parent())
        if (v == rt_.SceneRoot()) return Spider::Game(gm)->board;
    return nullptr;
}

// Throws instead of returning null, for commands that make no sense without a table. State uses
// SceneBoard directly because it has an answer for the other scenes too.
Spider::BoardSPDR* Automation::Board() const {
    Spider::BoardSPDR* b = SceneBoard();
    if (!b || rt_.scenes().IsLoading()) throw CommandError("there is no table in the current scene");
    return b;
}

namespace {

// A name is a letter and one digit counted from 0, so "C3" is the fourth column and "C10" is
// refused. The same letters are used by Layout, and the F piles are the ones State lists as
// "stock".
Spider::Pile* PileByName(Spider::BoardSPDR* b, const std::string& name) {
    if (name.size() != 2 || name[1] < '0' || name[1] > '9') throw CommandError("no pile named " + name);
    const size_t i = static_cast<size_t>(name[1] - '0');
    auto pick = [&](auto& list) -> Spider::Pile* {
        if (i >= list.size()) throw CommandError("no pile named " + name);
        return list[i];
    };
    switch (name[0]) {
        case 'C':
            return pick(b->colomns);
        case 'F':
            return pick(b->foundations);
        case 'D':
            return pick(b->drops);
        default:
            throw CommandError("no pile named " + name);
    }
}

// A view counts as within itself. A null view, as when the pointer would hit nothing, gives false.
bool Within(const engine::View* v, const engine::View* ancestor) {
    for (; v; v = v->parent())
        if (v == ancestor) return true;
    return false;
}

// A point where the pointer would reach the view itself (or something inside
// it), searched over the whole view: row by row from its top edge down, each
// row from the middle outwards, so a card in a column is reached on its
// uncovered strip. None when every point of it is covered.
std::optional<engine::Vec2> VisiblePoint(engine::View* root, engine::View* view) {
    const engine::Rect r = view->WorldRect();
    // A view without an area has no point to touch, so the search is not begun.
    if (r.Width() <= 0 || r.Height() <= 0) return std::nullopt;
    // Each row is tried from the centre outwards. For a view 80 wide with its centre at 100, x
    // runs 100, 96, 104, 92, 108 and so on to 64 and 136.
    const float cx = r.Center().x, half = r.Width() / 2;
    // The y axis points up, so max.y is the top edge. Rows are 2 units apart and start one unit
    // inside the edge; a strip thinner than the grid can be missed between two rows.
    for (float y = r.max.y - 1; y > r.min.y; y -= 2)
        for (float dx = 0; dx < half; dx += 4)
            for (const float x : {cx - dx, cx + dx}) {
                // The ray is cast from the scene's root, so anything drawn over the view takes the
                // hit. A hit on a child, such as a button's label, counts as the view.
                if (Within(engine::InputSystem::Raycast(root, {x, y}), view)) return engine::Vec2{x, y};
                // At the middle both x values are the same, so the second cast is skipped.
                if (dx == 0) break;
            }
    return std::nullopt;
}

}  // namespace

Automation::json Automation::Wheel(const std::string& args) {
    // "wheel X Y DY" at a point in canvas units, or "wheel NAME DY" over a
    // visible point of the view of that name.
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // The number of words tells the two forms apart: three are a point and a turn, two are a name
    // and a turn.
    if (words.size() != 2 && words.size() != 3)
        throw CommandError("wheel needs X Y and a turn, or a view's name and a turn");
    Settle();
    engine::View* root = rt_.SceneRoot();
    if (!root) throw CommandError("no scene is loaded");
    engine::Vec2 at;
    if (words.size() == 3) {
        at = {static_cast<float>(ParseFloat(words[0], "x")), static_cast<float>(ParseFloat(words[1], "y"))};
    } else {
        engine::View* found = nullptr;
        std::function<void(engine::View*)> find = [&](engine::View* v) {
            if (found || !v->activeSelf()) return;
            // The first active match in depth first order is taken. If it turns out to be covered,
            // the command fails and no other view of that name is tried.
            if (v->name == words[0] && v->ActiveInHierarchy()) found = v;
            for (const auto& c : v->children()) find(c.get());
        };
        find(root);
        if (!found) throw CommandError("no active view named " + words[0]);
        const auto seen = VisiblePoint(root, found);
        if (!seen) throw CommandError("the view " + words[0] + " is covered: no point of it can be reached");
        at = *seen;
    }
    // The turn is the last word in both forms.
    const double turn = ParseFloat(words.back(), "turn");
    if (turn == 0 || std::fabs(turn) > 1000) throw CommandError("the turn must be from -1000 to 1000, not 0");
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Wheel;
    e.position = at;
    e.scroll = {0, static_cast<float>(turn)};
    rt_.Inject(e);
    rt_.Frame();
    // Asked after the frame that handled the event, to tell which view took the turn; a turn that
    // no view took is reported as an error.
    engine::View* took = rt_.input().LastScrolled();
    if (!took) throw CommandError("nothing under the pointer scrolls");
    Settle();
    json r = json::object();
    r["at"] = json::array({at.x, at.y});
    r["view"] = took->name;
    return r;
}

// Does both the tap and the drag, since they find the card in the same way and differ only in what
// the pointer does from there.
Automation::json Automation::BoardPointer(const std::string& cmd, const std::string& args) {
    Spider::BoardSPDR* b = Board();
    Settle();
    std::istringstream in(args);
    // Words that are not on the line leave their strings empty, and the checks below rely on this.
    // A tap needs no test of extra, which cannot be filled while toName is empty.
    std::string pileName, indexText, toName, extra;
    in >> pileName >> indexText >> toName >> extra;
    if (pileName.empty() || indexText.empty()) throw CommandError(cmd + " needs a pile and a card position");
    if (cmd == "tap" && !toName.empty()) throw CommandError("tap takes a pile and a card position");
    if (cmd == "drag" && (toName.empty() || !extra.empty()))
        throw CommandError("drag needs a pile, a card position and a target pile");
    Spider::Pile* pile = PileByName(b, pileName);
    const int n = static_cast<int>(pile->cards.size());
    int index = static_cast<int>(ParseInt(indexText, "card position", -1000, 1000));
    // With 5 cards, -1 becomes 4, the top one, and -5 becomes 0. -6 becomes -1 and is refused by
    // the next test, as is 5.
    if (index < 0) index += n;  // -1 is the top card
    if (index < 0 || index >= n) throw CommandError("pile " + pileName + " has no card at " + indexText);
    Spider::Card* card = pile->cards[index];
    engine::View* root = rt_.SceneRoot();
    // Like a player, only a card that can be seen can be touched.
    const std::optional<engine::Vec2> seen = VisiblePoint(root, card->view());
    if (!seen)
        throw CommandError("card " + std::to_string(index) + " of " + pileName +
                           " is covered: no point of it can be touched");
    const engine::Vec2 at = *seen;
    json r = json::object();
    r["pile"] = pileName;
    // The position counted from the bottom, after a negative one was turned round, so it may
    // differ from the number typed. "card" is the card's own index and not a position.
    r["index"] = index;
    r["card"] = card->index();
    if (cmd == "tap") {
        Click(at);
        // Read right after the click's one frame, without waiting for the cards to come to rest:
        // true if the card belongs to another pile by then.
        r["moved"] = card->pile() != pile;
        return r;
    }
    Spider::Pile* to = PileByName(b, toName);
    // Aim the card at the target's top card, or at its empty spot.
    const engine::Vec2 aim =
        to->cards.empty() ? to->view()->WorldPosition() : to->TopCard()->view()->WorldPosition();
    // The way is measured between the two views' positions and added to the press point, which
    // keeps the grip on the card. A card at (100, 300) pressed at (110, 290) and aimed at (400,
    // 200) is let go at (410, 190).
    Drag(at, at + (aim - card->view()->WorldPosition()));
    r["to"] = toName;
    // The table took the run, or it went back (as it does when dropped on its own pile).
    r["moved"] = to != pile && card->pile() == to;
    return r;
}

void Automation::Drag(engine::Vec2 from, engine::Vec2 to) {
    // Like a hand: press, move a step a frame, let go. A drop close to where
    // the card was picked up still lifts it clear of the press first, so the
    // gesture is a drag and never a tap.
    std::vector<engine::Vec2> path;
    // Three times the distance at which the input system starts to see a drag, so the lift is
    // clearly past it.
    const float lift = rt_.input().dragThreshold * 3;
    // With a threshold of 10, a drop 12 units away first goes 30 units up and then to its target;
    // one 200 units away goes straight there.
    if ((to - from).Length() < lift) path.push_back(from + engine::Vec2{0, lift});
    path.push_back(to);
    Pointer(engine::InputEvent::Kind::PointerDown, from);
    // The press gets a frame of its own, before the first move is sent.
    rt_.Frame();
    engine::Vec2 at = from;
    for (const engine::Vec2 next : path) {
        // The length is cut into steps of about kDragStep: were that 40, a way of 300 would take 7
        // moves of some 43 each. At least 2 moves are made even over no distance, and a very long
        // way is covered in kMaxDragFrames larger ones.
        const int steps = std::clamp(static_cast<int>((next - at).Length() / kDragStep), 2, kMaxDragFrames);
        // Counts from 1 up to and including steps, so the last move lands on the end of the leg
        // and the release happens at a place the pointer has already reached.
        for (int s = 1; s <= steps; ++s) {
            Pointer(engine::InputEvent::Kind::PointerMove,
                    at + (next - at) * (static_cast<float>(s) / steps));
            rt_.Frame();
        }
        at = next;
    }
    Pointer(engine::InputEvent::Kind::PointerUp, to);
    rt_.Frame();
}

// Just injects the event; the caller runs the frame and so decides which events fall into the same
// one.
void Automation::Pointer(engine::InputEvent::Kind kind, engine::Vec2 at) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    rt_.Inject(e);
}

// Press and release at one point go into the same frame with no move between them, so the drag
// threshold is not crossed.
void Automation::Click(engine::Vec2 at) {
    Pointer(engine::InputEvent::Kind::PointerDown, at);
    Pointer(engine::InputEvent::Kind::PointerUp, at);
    rt_.Frame();
}

// Waits at most 240 frames until the fade is fully clear. The outcome is not looked at, so a fade
// that takes longer does not fail the command; with no game manager or no fade the wait is over at
// once.
void Automation::WaitForFadeIn() {
    rt_.RunUntil(
        [] {
            auto* gm = core::GameManager::instance;
            return !(gm && gm->GetCurAnimation() && gm->GetCurAnimation()->alpha() > 0.0f);
        },
        240);
}

// Like WaitForFadeIn this gives up quietly after 240 frames, and the caller goes on. The callers
// therefore make their own checks afterwards, such as whether the point can be reached.
void Automation::Settle() {
    // Like a player, wait until the screen has faded in and the cards have come
    // to rest before reaching for something.
    rt_.RunUntil(
        [this] {
            auto* gm = core::GameManager::instance;
            // Stricter than WaitForFadeIn: the animator must also have stopped working, since one
            // that has just begun may still be clear.
            if (gm && gm->GetCurAnimation() &&
                (gm->GetCurAnimation()->alpha() > 0.0f || gm->GetCurAnimation()->Busy()))
                return false;
            // Without a table in the scene the fade alone is waited for.
            if (Spider::BoardSPDR* b = SceneBoard()) {
                // A completed run is still leaving, or an undo step is under way.
                if (b->InDrop() || b->InUndo()) return false;
                // A dialog is still fading in or out.
                if (b->Views().dialog && b->Views().dialog->IsFading()) return false;
                // (Cards in the hidden deck holder are not on the table and never come to rest.)
                for (const Spider::Card* c : b->pack)
                    if (c->pile() != b->stock && c->cardControl &&
                        (c->cardControl->isMove || c->cardControl->followedCard))
                        return false;
            }
            return true;
        },
        240);
}

// Expects a button that CanPress has refused. The order matters: a won game, a leaving run or an
// undo under way explains any button, so these are told before the reasons that go with one
// button's name.
std::string Automation::WhyNotPressable(const engine::ButtonView* b) const {
    // Said as a player would see it, not as the widget is named.
    Spider::BoardSPDR* board = SceneBoard();
    const std::string& n = b->name;
    if (board) {
        if (board->WIN()) return "the game is won: the table takes no more moves";
        if (board->InDrop()) return "a completed run is leaving the table";
        if (board->InUndo()) return "a move is being taken back";
        // Part of the name is compared, so the sidebar buttons such as btnSideBarLeftUndo get the
        // same reason. An empty log means that no move was made; otherwise there is one that
        // cannot be undone.
        if (n.find("Undo") != std::string::npos)
            return board->Model().log.empty() ? "nothing to undo" : "this move cannot be taken back";
        if (n == "btnFoundDeal") return "the stock is empty: no row is left to deal";
        if (n.find("Help") != std::string::npos) return "no hint can be given now";
    }
    return "the button " + n + " is greyed out";
}

// Names are tried as equals: the order on the screen decides, not the order in the list. There is
// no wait after the click, as the next command that needs rest settles for itself.
Automation::json Automation::PressButton(const std::vector<std::string>& names, const std::string& args) {
    if (!args.empty()) throw CommandError("unexpected words: " + args);
    Settle();
    engine::View* root = rt_.SceneRoot();
    if (!root) throw CommandError("no scene is loaded");
    // Every active button of that name, in drawing order; the first that can be
    // pressed and seen is pressed (the same button may stand at both sides).
    std::vector<engine::ButtonView*> found;
    std::function<void(engine::View*)> find = [&](engine::View* v) {
        // Nothing below an inactive view is collected, so a button in a closed panel is reported
        // as not active.
        if (!v->activeSelf()) return;
        for (const auto& name : names)
            if (v->name == name)
                if (auto* bv = dynamic_cast<engine::ButtonView*>(v); bv && bv->ActiveInHierarchy())
                    found.push_back(bv);
        for (auto& c : v->children()) find(c.get());
    };
    find(root);
    // The error names the first of the names, whichever sides were searched.
    if (found.empty()) throw CommandError("no active button named " + names.front());
    engine::ButtonView* pressable = nullptr;
    for (engine::ButtonView* b : found) {
        if (!b->CanPress()) continue;
        // Remembered to choose the right error: if no button could be pressed, the cause is a
        // greyed out one; if one could but no point was free, it is covered.
        if (!pressable) pressable = b;
        if (const auto at = VisiblePoint(root, b)) {
            Click(*at);
            json r = json::object();
            r["button"] = b->name;
            return r;
        }
    }
    if (!pressable) throw CommandError(WhyNotPressable(found.front()));
    throw CommandError("the button " + pressable->name + " is covered: no point of it can be touched");
}

// Returns false if the scene has not come within maxFrames. An empty name accepts whatever scene
// is loaded.
bool Automation::WaitForScene(const std::string& name) {
    auto* gm = core::GameManager::instance;
    return rt_.RunUntil(
        [&] {
            // The loader's routines can still be running when the scene is already the current
            // one, so both must be over. No manager or no loader counts as done.
            const bool routinesDone = !gm || !gm->loader || rt_.scheduler().CountFor(gm->loader) == 0;
            return !rt_.scenes().IsLoading() && routinesDone &&
                   (name.empty() || rt_.scenes().CurrentName() == name);
        },
        maxFrames);
}

// Can run once: after it the game manager exists and a second start is refused.
Automation::json Automation::Start() {
    if (core::GameManager::instance) throw CommandError("the game is already started");
    // Asks the scene system directly, because there is no game manager with a loader yet; later
    // changes of scene go through that loader.
    if (!rt_.scenes().LoadScene("Loading")) throw CommandError("no loading scene");
    // Run until the first scene is decided and loaded: the board, or the main
    // menu that the loading screen opens.
    const bool settled = rt_.RunUntil(
        [&] {
            auto* gm = core::GameManager::instance;
            if (!gm || rt_.scenes().IsLoading()) return false;
            if (gm->loader && rt_.scheduler().CountFor(gm->loader) > 0) return false;
            const std::string scene = rt_.scenes().CurrentName();
            // The last test ends the wait early when start-up has stopped without finishing:
            // nothing is loading and no routine is left, so more frames would not help.
            return scene == "Board" || scene == "MainMenu" || !gm->startupFinished;
        },
        maxFrames);
    // Fetched again, as the manager came into being during the wait.
    auto* gm = core::GameManager::instance;
    // Tested before the time limit, so that a start-up that failed is reported as such even if the
    // frames ran out as well.
    if (!gm || !gm->startupFinished) throw CommandError("start-up did not finish; see the log");
    if (!settled) throw CommandError("no first scene was loaded in time");
    WaitForFadeIn();  // a screenshot right after shows the scene
    json r = json::object();
    r["scene"] = rt_.scenes().CurrentName();
    r["firstRun"] = gm->startedFirstRun;
    return r;
}

Automation::json Automation::LoadScene(const std::string& name) {
    auto* gm = core::GameManager::instance;
    if (!gm || !gm->loader) throw CommandError("the game is not started (use start first)");
    // An unknown name is refused before the loader starts, so a typing error leaves the present
    // scene as it was.
    if (!rt_.scenes().Has(name)) throw CommandError("no scene named " + name);
    gm->loader->LoadScene(name);
    if (!WaitForScene(name)) throw CommandError("the scene " + name + " was not loaded in time");
    WaitForFadeIn();
    json r = json::object();
    r["scene"] = rt_.scenes().CurrentName();
    return r;
}

// The answer has three forms: null without a focus, an object with pile and index on the table,
// and a plain string elsewhere.
Automation::json Automation::FocusState() const {
    // On the table, the ringed pile and card; elsewhere the focused control's name.
    const engine::FocusSystem& focus = rt_.focus();
    if (!focus.Focused()) return nullptr;
    if (auto* table = dynamic_cast<const Spider::TableFocus*>(focus.FocusedArea()))
        return json{{"pile", table->PileName()}, {"index", table->PileIndex()}};
    return focus.FocusName();
}

// A picture of this very moment: it neither settles nor runs a frame, so "inDrop" can be true.
// Send a wait first to see the table at rest.
Automation::json Automation::State() {
    json r = json::object();
    r["scene"] = rt_.scenes().CurrentName();
    r["focus"] = FocusState();
    // The map has its own set of keys, and the table's are left out.
    if (rt_.scenes().CurrentName() == "Adventure") return MapState(r);
    Spider::BoardSPDR* b = SceneBoard();
    if (!b) return r;
    // One string for each pile, in the order of the piles' numbers, so the first entry of
    // "columns" is the pile C0 of the other commands.
    auto piles = [](const auto& list) {
        json a = json::array();
        for (const Spider::Pile* p : list) a.push_back(Spider::Deal::CardsToStringWithFlip(p->cards));
        return a;
    };
    r["rule"] = b->rule;
    r["columns"] = piles(b->colomns);
    r["stock"] = piles(b->foundations);
    r["drops"] = piles(b->drops);
    // An indicator that is not there reads as 0, so the key is present in a table's state either
    // way.
    auto value = [](const Spider::Indicator* i) { return i ? i->getIntValue() : 0; };
    r["points"] = b->Views().indicators ? value(b->Views().indicators->points) : 0;
    r["moves"] = b->Views().indicators ? value(b->Views().indicators->moves) : 0;
    r["seconds"] =
        (b->Views().indicators && b->Views().indicators->timer) ? b->Views().indicators->timer->secondsP : 0;
    r["log"] = b->Model().LogText();
    r["inDrop"] = b->InDrop();
    r["win"] = b->WIN();
    r["dealId"] = b->deal.id;
    r["undoEnabled"] = b->undoEnabled();
    r["dealEnabled"] = b->dealEnabled();
    if (b->Views().dialog && b->Views().dialog->current)
        r["dialog"] =
            json{{"header", b->Views().dialog->current->header}, {"text", b->Views().dialog->current->text}};
    else
        r["dialog"] = nullptr;
    r["tinted"] = b->TintedCards();
    // Told in the form that tap and drag take, a column's name and a position in it.
    if (const Spider::Card* picked = b->KeyPicked())
        r["picked"] = json{{"pile", "C" + std::to_string(b->ColumnIndex(picked->pile()))},
                           {"index", picked->pile()->IndexOf(picked)}};
    else
        r["picked"] = nullptr;
    // These keys are missing when the table has no such component, unlike "dialog" and "picked",
    // which are then null. The same holds for the three components below.
    if (auto* hint = b->view() ? b->view()->GetComponent<Spider::SolverHint>() : nullptr) {
        r["solverHint"] = Spider::SolverHint::StatusName(hint->status());
        r["solverMove"] = hint->shownMove();
        r["undoSteps"] = hint->undoSteps();
        r["notice"] = hint->noticeText();
    }
    if (auto* check = b->view() ? b->view()->GetComponent<Spider::WinnableCheck>() : nullptr)
        r["winnable"] = Spider::WinnableCheck::MarkName(check->mark());
    if (auto* finish = b->view() ? b->view()->GetComponent<Spider::AutoFinish>() : nullptr)
        r["finishShown"] = finish->button && finish->button->ActiveInHierarchy();
    if (auto* demo = b->view() ? b->view()->GetComponent<Spider::Demo>() : nullptr)
        r["demo"] = Spider::Demo::StateName(demo->state());
    return r;
}

// Needs a table, as Board throws without one, and settles first so that the cards are measured
// where they come to rest.
Automation::json Automation::Layout() {
    Settle();
    json r = json::object();
    const engine::Vec2 window = rt_.backend().WindowSize(), canvas = rt_.CanvasSize();
    r["window"] = json::array({window.x, window.y});
    r["canvas"] = json::array({canvas.x, canvas.y});
    // A rectangle of the canvas as the window shows it: left, top, width and
    // height in pixels from the window's top left corner.
    const float scale = canvas.x > 0 && window.x > 0 ? window.x / canvas.x : 1;
    // The canvas counts y upwards and the window downwards, so the top is measured from the
    // canvas's upper edge. With a height of 600 and a scale of 2, a rectangle from y 500 to 550
    // has its top at 100 and is 100 high.
    auto pixels = [&](const engine::Rect& c) {
        return json::array(
            {c.min.x * scale, (canvas.y - c.max.y) * scale, c.Width() * scale, c.Height() * scale});
    };
    Spider::BoardSPDR* b = Board();
    json piles = json::object();
    auto add = [&](const auto& list, char letter) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Spider::Pile* p = list[i];
            // A missing pile is left out but keeps its number, so the names still match those that
            // tap and drag use.
            if (!p || !p->view()) continue;
            // Cards that are not active are skipped. The list can be shorter than the pile, and
            // then a place in it is not the card's position for tap.
            json cards = json::array();
            for (const Spider::Card* c : p->cards)
                if (c->view() && c->view()->ActiveInHierarchy())
                    cards.push_back(pixels(c->view()->WorldRect()));
            piles[std::string(1, letter) + std::to_string(i)] =
                json{{"place", pixels(p->view()->WorldRect())}, {"cards", cards}};
        }
    };
    add(b->colomns, 'C');
    add(b->foundations, 'F');
    add(b->drops, 'D');
    r["piles"] = piles;
    // The empty places' markers that show, by name.
    json markers = json::object();
    // A marker can be active and yet faded out completely, so its alpha is tested as well.
    for (const engine::ImageView* m : b->Views().placeHolders)
        if (m && m->ActiveInHierarchy() && m->color.a > 0) markers[m->name] = pixels(m->WorldRect());
    r["markers"] = markers;
    // The touch strips that show.
    json strips = json::object();
    if (b->Views().mirrors)
        for (const Spider::MirrorsControl* m : b->Views().mirrors->mirrors)
            if (const auto* v = m ? dynamic_cast<const engine::ImageView*>(m->view()) : nullptr;
                v && v->ActiveInHierarchy() && v->color.a > 0)
                strips[v->name] = pixels(v->WorldRect());
    r["strips"] = strips;
    json buttons = json::object();
    // Collects the buttons under the board's own view, greyed out or covered ones included. Of two
    // with the same name the later one in the walk stays.
    std::function<void(const engine::View*)> find = [&](const engine::View* v) {
        if (!v->activeSelf()) return;
        if (dynamic_cast<const engine::ButtonView*>(v) && v->ActiveInHierarchy())
            buttons[v->name] = pixels(v->WorldRect());
        for (const auto& c : v->children()) find(c.get());
    };
    if (const engine::View* panel = b->view()) find(panel);
    r["buttons"] = buttons;
    return r;
}

// Takes the state begun by State by value and returns it with the map's keys added. Without an
// adventure or a map it comes back unchanged.
Automation::json Automation::MapState(json r) const {
    auto* gm = core::GameManager::instance;
    // The cast gives null when the manager holds another kind of control, and that is treated like
    // no adventure at all.
    Spider::Adventures2Control* adventure =
        gm && Spider::Game(gm)->adventureModeManager
            ? dynamic_cast<Spider::Adventures2Control*>(Spider::Game(gm)->adventureModeManager->adventures2)
            : nullptr;
    const Spider::GridMapControl* map = adventure ? adventure->minigGridMap : nullptr;
    if (!map) return r;
    // A point can carry several of these flags, and the first that fits is told: one that is both
    // done and disabled reads "won".
    auto stateOf = [](const Spider::PointControl& p) {
        if (p.isDone) return "won";
        if (p.isBlockage) return "blocked";
        if (p.isDisabled) return "unreachable";
        return "playable";
    };
    json points = json::array();
    for (const auto& row : map->_points)
        for (const auto& p : row) {
            // Empty and inactive places are left out, so the list has gaps against the grid; this
            // is why each point carries its own row and column.
            if (!p || !p->active) continue;
            points.push_back(json{{"row", p->GetRow()},
                                  {"column", p->GetCol()},
                                  {"kind", p->_isBase  ? "base"
                                           : p->_isFin ? "finish"
                                                       : "point"},
                                  {"state", stateOf(*p)},
                                  {"rule", p->mineControl.rule}});
        }
    r["grid"] = json{{"rows", map->_rowCount}, {"columns", map->_colCount}};
    r["points"] = points;
    if (const Spider::PointControl* cur = map->GetCurPoint())
        r["current"] = json{{"row", cur->GetRow()}, {"column", cur->GetCol()}};
    else
        r["current"] = nullptr;
    // Here adventure cannot be null, since the map was reached through it.
    const Spider::DialogAdventure* dialog = adventure->dialog;
    if (dialog && dialog->IsOpen()) {
        json buttons = json::array();
        for (const Spider::BtnType t : dialog->buttons)
            buttons.push_back(std::string("btn_") + BtnTypeName(t));
        r["dialog"] =
            json{{"header", dialog->headerText}, {"text", dialog->descriptionText}, {"buttons", buttons}};
    } else {
        r["dialog"] = nullptr;
    }
    return r;
}

// ------------------------------------------------------------------ the solver's features

Automation::json Automation::SolverFeature(const std::string& cmd, const std::string& args) {
    json r = json::object();
    if (cmd == "clipboard") {
        if (!args.empty()) throw CommandError("clipboard takes no arguments");
        // Reads the text that the platform object holds; no frame is run for it.
        r["text"] = rt_.platform().clipboardText;
        return r;
    }
    if (cmd == "daily-date") {
        const std::string day = OneWord(args, "date");
        // The game's one clock takes the date: the deal of the day and every other
        // reader of the date see it.
        engine::Clock& clock = rt_.platform().clock;
        if (day == "off") {
            // Ends a date set earlier, and the clock goes by the device again.
            clock.FollowDevice();
        } else {
            const auto d = Spider::CalendarDay::Parse(day);
            if (!d) throw CommandError("not a date of the form 2026-12-23: " + day);
            clock.SetToday(std::chrono::year{d->year} / d->month / d->day);
        }
        // Read back through the call the game itself uses, so the answer shows the date now in
        // force, also after "off".
        r["today"] = Spider::CalendarDay::Today().ToString();
        return r;
    }
    // solver-wait [SECONDS]: frames until no search of the table is under way
    // (the search runs in real time beside the frames), at most that long.
    const double limit = args.empty() ? 30.0 : ParseFloat(OneWord(args, "seconds"), "seconds");
    // Looks everything up anew on each call, because the frames between may change the table.
    // Without a table nothing is busy and the command ends at once.
    auto busy = [] {
        auto* gm = core::GameManager::instance;
        engine::View* v = gm && Spider::Game(gm)->board ? Spider::Game(gm)->board->view() : nullptr;
        if (!v) return false;
        auto* hint = v->GetComponent<Spider::SolverHint>();
        auto* check = v->GetComponent<Spider::WinnableCheck>();
        auto* finish = v->GetComponent<Spider::AutoFinish>();
        auto* demo = v->GetComponent<Spider::Demo>();
        return (hint && hint->Thinking()) ||
               (check && check->mark() == Spider::WinnableCheck::Mark::Checking) ||
               (finish && finish->Busy()) || (demo && demo->Searching());
    };
    // The steady clock does not jump when the date or time of day is changed, so the limit holds.
    const auto t0 = std::chrono::steady_clock::now();
    bool done = false;
    // The search is asked about before the limit is tested, so one that ends just as the time runs
    // out still counts as done. After the break, done is false.
    while (!(done = !busy())) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > limit) break;
        rt_.Frame();
        // Without threads the search goes on between the frames, in slices.
        if (!Spider::RunSearchSlices(0.005)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    rt_.Frame();  // the answer is shown on the frame after it came
    if (!done) throw CommandError("the solver was still at work after " + std::to_string(limit) + " seconds");
    return r;
}

}  // namespace app
