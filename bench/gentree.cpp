// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-gentree DIR N: writes a synthetic font library of N empty font files under
// DIR, about ten to a folder and five folders to a folder, filled level by level (six
// levels hold 195,310 fonts; a million takes eight). The same arguments always give the
// same tree.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int fontsPerFolder = 10;
constexpr int foldersPerFolder = 5;

const char* const styles[] = {"Regular", "Bold", "Italic", "BoldItalic", "Light",
                              "Medium", "Black", "Thin", "SemiBold", "ExtraLight"};
const char* const extensions[] = {"otf", "ttf", "OTF", "TTF", "ttc"};
const char* const folderWords[] = {"Sans", "serif", "Display", "mono", "Script",
                                   "Grotesk", "Slab", "text", "Condensed", "Rounded"};

unsigned next(unsigned& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

bool makeDir(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR N\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const long total = std::strtol(argv[2], nullptr, 10);
    if (total < 0)
        return 2;

    // Breadth first, so the tree fills level by level until the fonts run out.
    std::deque<std::string> queue{root};
    unsigned state = 12345;
    long written = 0;
    long family = 0;
    while (written < total && !queue.empty()) {
        const std::string folder = queue.front();
        queue.pop_front();
        // Made only now, so that no folder is left empty when the fonts run out.
        if (!makeDir(folder))
            return 1;
        const long here = std::min<long>(fontsPerFolder, total - written);
        for (long i = 0; i < here; ++i, ++written) {
            const unsigned r = next(state);
            char name[96];
            std::snprintf(name, sizeof name, "Family%04ld-%s.%s", family % 10000,
                          styles[i % 10], extensions[r % 5]);
            const std::string file = folder + "/" + name;
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::fprintf(stderr, "cannot create %s: %s\n", file.c_str(), std::strerror(errno));
                return 1;
            }
            ::close(fd);
        }
        ++family;
        for (int c = 0; c < foldersPerFolder; ++c) {
            const unsigned r = next(state);
            char name[64];
            std::snprintf(name, sizeof name, "%s %03u", folderWords[r % 10], r % 1000);
            queue.push_back(folder + "/" + name);
        }
    }
    std::printf("fonts: %ld\n", written);
    return 0;
}
