// The replay driver of the fuzz targets for compilers without libFuzzer:
// runs the target its first argument names once on every file named after
// it, or on every file of each folder named (in name order), so that the
// seed corpora run as ordinary tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A target: its name (that of its file, without "_fuzz.cpp") and entry point.
struct Target {
    const char* name;
    int (*one)(const uint8_t* data, std::size_t size);
};

}  // namespace

// The targets' entry points and TARGETS, listed by the build.
#include "fuzz_targets.inc"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const Target* target = nullptr;
    if (argc > 1)
        for (const Target& t : TARGETS)
            if (std::strcmp(t.name, argv[1]) == 0) target = &t;
    if (!target) {
        std::fprintf(stderr, "name a fuzz target first:");
        for (const Target& t : TARGETS) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path p = fs::absolute(argv[i]);
        if (fs::is_directory(p)) {
            std::vector<fs::path> in;
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) in.push_back(e.path());
            std::sort(in.begin(), in.end());
            files.insert(files.end(), in.begin(), in.end());
        } else {
            files.push_back(p);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s\n", f.filename().c_str());
        std::fflush(stdout);
        target->one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
