// quorvex-gen-tree: a deterministic folder tree for the search benchmark.
// Usage: quorvex-gen-tree [--names MIN-MAX] OUT FILES FOLDERS [DEPTH] [SEED]
// --names gives the ordinary files names of MIN to MAX bytes (extension
// included; spread evenly, never shorter than the file's number needs), as
// a tree of real files has; without it they are "file_N.EXT", 10 to 16.
// Folders form a tree of the given depth; files are spread over them with a
// skewed extension mix and sizes that stay sparse on disk. About 1% of the
// entries are hidden and 0.2% have odd names (TAB, blanks, backslash, UTF-8
// and bytes that are not UTF-8).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Random
{
    std::uint64_t state;
    std::uint64_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
};

const char *const Extensions[]
    = {"txt", "jpg", "log", "dat", "html", "js",  "png", "tmp", "cpp", "h",   "o",   "pdf",  "xml", "json", "gz",
       "mp3", "doc", "bak", "py",  "css",  "svg", "zip", "ini", "md",  "JPG", "Txt", "conf", "so",  "a",    "csv"};

std::string extension(Random &r)
{
    // Skewed: index k taken with weight about 1 / (k + 1).
    const std::uint64_t n = sizeof Extensions / sizeof *Extensions;
    std::uint64_t pick = r.below(1000);
    if (pick < 60)
        return ""; // no extension
    double u = double(r.below(1u << 20)) / double(1u << 20);
    std::uint64_t k = std::uint64_t(std::exp(u * std::log(double(n + 1)))) - 1;
    if (k >= n)
        k = n - 1;
    return std::string(".") + Extensions[k];
}

std::string oddName(Random &r, std::uint64_t i)
{
    switch (r.below(6)) {
    case 0: return "tab\there" + std::to_string(i) + ".txt";
    case 1: return "  blanks " + std::to_string(i) + ".log  ";
    case 2: return "back\\slash" + std::to_string(i) + ".c";
    case 3: return "\xc3\xa9t\xc3\xa9" + std::to_string(i) + ".\xc3\xa9x";
    case 4: return "bad\xff" + std::to_string(i) + ".b\xe9n";
    default: return "line\nfeed" + std::to_string(i);
    }
}

std::uint64_t sizeOf(Random &r)
{
    const std::uint64_t pick = r.below(1000);
    if (pick < 50)
        return 0;
    if (pick < 900)
        return r.below(64 * 1024);
    if (pick < 995)
        return r.below(64ull << 20);
    return r.below(8ull << 30); // some above 4 GiB
}

} // namespace

int main(int argc, char **argv)
{
    std::uint64_t nameMin = 0;
    std::uint64_t nameMax = 0;
    if (argc > 2 && std::string(argv[1]) == "--names") {
        char *end = nullptr;
        nameMin = std::strtoull(argv[2], &end, 10);
        nameMax = *end == '-' ? std::strtoull(end + 1, nullptr, 10) : nameMin;
        if (nameMax < nameMin || nameMax > 255) {
            std::fprintf(stderr, "quorvex-gen-tree: --names wants MIN-MAX, at most 255\n");
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: quorvex-gen-tree [--names MIN-MAX] OUT FILES FOLDERS [DEPTH] [SEED]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::uint64_t files = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t folders = std::max<std::uint64_t>(1, std::strtoull(argv[3], nullptr, 10));
    const int depth = argc > 4 ? std::atoi(argv[4]) : 5;
    Random r{argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 20240601ull};

    // Folder i > 0 hangs below a folder of the level above: levels fill in
    // turn so the tree reaches the requested depth.
    std::vector<std::string> paths{out};
    std::vector<int> level{0};
    std::filesystem::create_directories(out);
    for (std::uint64_t i = 1; i < folders; ++i) {
        const int wanted = int(1 + i * std::uint64_t(depth) / folders);
        // Parents: a random earlier folder of the level above (or any if none).
        std::uint64_t parent = r.below(i);
        for (int tries = 0; tries < 64 && level[parent] != wanted - 1; ++tries)
            parent = r.below(i);
        std::string name = (r.below(100) == 0 ? ".hidden_dir" : "dir") + std::to_string(i);
        paths.push_back(paths[parent] + "/" + name);
        level.push_back(level[parent] + 1);
        std::filesystem::create_directory(paths.back());
    }
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::string &folder = paths[r.below(folders)];
        std::string name;
        const std::uint64_t kind = r.below(1000);
        if (kind < 10)
            name = ".hidden" + std::to_string(i) + extension(r);
        else if (kind < 12)
            name = oddName(r, i);
        else if (nameMax == 0)
            name = "file_" + std::to_string(i) + extension(r);
        else {
            const std::string ext = extension(r);
            const std::uint64_t wanted = nameMin + r.below(nameMax - nameMin + 1);
            name = "f" + std::to_string(i) + "_";
            while (name.size() + ext.size() < wanted)
                name.push_back(char('a' + r.below(26)));
            name += ext;
        }
        const std::string path = folder + "/" + name;
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::perror(path.c_str());
            return 1;
        }
        std::fclose(f);
        const std::uint64_t size = sizeOf(r);
        if (size)
            std::filesystem::resize_file(path, size);
    }
    return 0;
}
