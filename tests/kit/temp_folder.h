// A fresh folder for one test, made the current folder; the previous current
// folder comes back and the folder is removed when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

struct TempFolder {
    std::filesystem::path path;
    std::filesystem::path saved;

    TempFolder() {
        saved = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvsn-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path = std::filesystem::canonical(made ? made : ".");
        std::filesystem::current_path(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::current_path(saved, ec);
        std::filesystem::remove_all(path, ec);
    }
    // Writes a small file (relative to this folder) and returns its full path.
    std::string touch(const std::string& name, const std::string& content = "x") const {
        std::filesystem::path p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // The whole content of a file (relative to this folder, or a full path).
    std::string read(const std::filesystem::path& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
