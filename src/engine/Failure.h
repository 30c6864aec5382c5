#pragma once
// One failure never ends the game. What a routine, a component's Start or frame
// update, an input handler or a button's listener throws is caught where the
// frame loop called it and handed to the scheduler's error handler (the one
// that hears of failed routines too) with a bracketed tag naming the owner and
// what it was doing ("[BoardSPDR.Update]"); the loop then goes on with the next
// component, the next event and the next frame.
#include <exception>
#include <string>
#include <typeinfo>

namespace engine {

// The class name of an object's type without its namespaces ("BoardSPDR").
std::string TypeName(const std::type_info& type);

// Hands a failure to the error handler of the running game's scheduler, or to
// the log when no game is running.
void ReportFailure(const void* owner, const std::string& tag, std::exception_ptr error);

// Runs body; a failure escaping it is reported with the tag that makeTag gives
// (made only when something failed) and swallowed. Answers true when body finished.
template <typename MakeTag, typename Body>
bool Guarded(const void* owner, MakeTag&& makeTag, Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        ReportFailure(owner, makeTag(), std::current_exception());
        return false;
    }
}

}  // namespace engine
