// spider-webart IN_DIR OUT_DIR [--quality Q]
//
// The pictures of the web build: a copy of the drawn art (spider-artgen's
// folder) in which every picture without any see-through pixel (the tables'
// backgrounds, the adventure maps) is stored as a JPEG, several times smaller
// than its PNG; pictures with transparency (cards, backs, buttons) stay PNG.
// Each file keeps the name the game asks for: SDL_image tells a picture's format
// from its first bytes, not from its name. Everything else is copied as it is.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes the pixels (RGBA) as an RGB JPEG; true when it was written.
bool WriteJpeg(const fs::path& out, const unsigned char* rgba, int w, int h, int quality) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    return stbi_write_jpg(out.string().c_str(), w, h, 3, rgb.data(), quality) != 0;
}

bool Opaque(const unsigned char* rgba, int w, int h) {
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: spider-webart IN_DIR OUT_DIR [--quality Q]\n");
        return 2;
    }
    const fs::path in = argv[1], out = argv[2];
    int quality = 80;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--quality") quality = std::atoi(argv[++i]);
    std::error_code ec;
    if (!fs::is_directory(in, ec)) {
        std::fprintf(stderr, "spider-webart: %s is no folder\n", in.string().c_str());
        return 1;
    }
    long jpegs = 0, copies = 0;
    std::uintmax_t before = 0, after = 0;
    for (const auto& entry : fs::recursive_directory_iterator(in)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), in);
        const fs::path target = out / rel;
        fs::create_directories(target.parent_path());
        before += entry.file_size();
        bool done = false;
        if (entry.path().extension() == ".png") {
            int w = 0, h = 0, n = 0;
            unsigned char* px = stbi_load(entry.path().string().c_str(), &w, &h, &n, 4);
            if (!px) {
                std::fprintf(stderr, "spider-webart: cannot read %s: %s\n", entry.path().string().c_str(),
                             stbi_failure_reason());
                return 1;
            }
            // Only large solid pictures gain; icons stay PNG for the page's manifest.
            if (w * h >= 256 * 256 && Opaque(px, w, h) && rel.begin()->string() != "icon") {
                if (!WriteJpeg(target, px, w, h, quality)) {
                    std::fprintf(stderr, "spider-webart: cannot write %s\n", target.string().c_str());
                    stbi_image_free(px);
                    return 1;
                }
                ++jpegs;
                done = true;
            }
            stbi_image_free(px);
        }
        if (!done) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "spider-webart: cannot copy %s: %s\n", rel.string().c_str(),
                             ec.message().c_str());
                return 1;
            }
            ++copies;
        }
        after += fs::file_size(target);
    }
    std::printf("spider-webart: %ld pictures as JPEG, %ld files copied, %ju KB -> %ju KB\n", jpegs, copies,
                before / 1024, after / 1024);
    return 0;
}
