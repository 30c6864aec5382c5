#pragma once
// What the desktop offers beyond the window, found without SDL: whether a
// mail program would open a "mailto:" address. SDL opens addresses with
// xdg-open and cannot tell whether anything took the address, so the game asks
// first and, with no mail program, shows the bug report to copy instead.
#include <functional>
#include <string>

namespace engine::sdl {

// An environment variable's value ("" when unset).
using EnvLookup = std::function<std::string(const char* name)>;

// True when xdg-open is on PATH and a program is declared for
// x-scheme-handler/mailto in one of the desktop's application lists: the
// mimeapps.list files of $XDG_CONFIG_HOME (~/.config), $XDG_CONFIG_DIRS
// (/etc/xdg) and the applications folders of $XDG_DATA_HOME (~/.local/share)
// and $XDG_DATA_DIRS (/usr/local/share:/usr/share), their defaults.list and
// mimeinfo.cache. A list that declares the address kind with no program
// (removed associations aside) does not count.
bool DesktopHasMailProgram(const EnvLookup& env);

}  // namespace engine::sdl
