#include "engine/Failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : type.name();
    // "Spider::BoardSPDR" -> "BoardSPDR"; template arguments are kept whole.
    const size_t args = name.find('<');
    const size_t colon = name.rfind("::", args);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void ReportFailure(const void* owner, const std::string& tag, std::exception_ptr error) {
    if (auto* rt = Runtime::Instance()) {
        rt->scheduler().ReportFailure(owner, tag, error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(tag + " " + e.what());
    } catch (...) {
        Log::Error(tag + " unknown failure");
    }
}

}  // namespace engine
