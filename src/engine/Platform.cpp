#include "engine/Platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <cctype>
#include <cstdlib>

#include "engine/Log.h"

namespace engine {

std::string Platform::SystemLanguage() const {
    if (!forcedLanguage.empty()) return forcedLanguage;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1]))) {
            return {static_cast<char>(std::tolower(s[0])), static_cast<char>(std::tolower(s[1]))};
        }
    }
    return "en";
}

bool Platform::IsNetworkReachable() const {
    if (forcedNetwork >= 0) return forcedNetwork == 1;
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces: the browser tells whether it is online.
    return EM_ASM_INT({ return (typeof navigator == 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            up = true;
    }
    freeifaddrs(list);
    return up;
#endif
}

bool Platform::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("OpenURL " + url);
    return true;
}

}  // namespace engine
