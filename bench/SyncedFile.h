#pragma once
// The baseline way of keeping preferences that the benchmarks measure against:
// the whole file written anew on every save, through a temporary file that is
// synced and then renamed over the old one.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

// "\n" and "\\" escaped, so that every value stays on its line.
inline void AppendEscaped(std::string& text, const std::string& value) {
    for (char c : value) {
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\\') {
            text += "\\\\";
        } else {
            text += c;
        }
    }
}

// Writes text to temp, syncs it and renames it over path; throws on failure.
inline void WriteSyncedAndRename(const std::filesystem::path& temp, const std::filesystem::path& path,
                                 const std::string& text) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temp.string());
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + temp.string());
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot sync " + temp.string());
    }
    ::close(fd);
    std::filesystem::rename(temp, path);
}

}  // namespace bench
