// Test support for the sounding record and the .QVR file: soundings of every
// data kind built in code, byte fixtures, a record lister independent of the
// reader, captured message boxes and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/gnframe.h"
#include "sounding/sounding.h"
#include "tests/support/boxes.h"
#include "tests/support/qvr_file.h"
#include "tests/support/same.h"

namespace qvtest {

using namespace qv;

// Message boxes shown since the last clear: kind 'I' (information) or 'W' (warning).
std::vector<Shown>& messages();
void clear_messages();
std::string all_messages();

// Runs F with OK answers ready for up to 16 of the library's message boxes,
// keeps what every prompt showed in messages(), and drops the answers not used.
// Answers the test queued itself (file selectors) come first.
void begin_boxes();
void end_boxes();
template <typename F>
auto with_boxes(F f) {
    begin_boxes();
    auto r = f();
    end_boxes();
    return r;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);


// Soundings of each data kind, filled with distinct values everywhere.
enum class Kind { DC, DCIP_VI, MAXMIN, EMC, MT, TEM_FIXED, TEM_CENTRAL, TEM_COINCIDENT };
const char* kind_name(Kind k);
Plot make_plot(Kind k);
// The shell's default sounding: 22-point Schlumberger, seven-layer model, no smooth model.
Plot default_dc();
// Gives the sounding resolution and equivalence results, and SM a model with them too.
void add_results(Plot& p);

// Writes the plot to PATH through WRITEQVR; true when it reported success.
bool write_file(Plot& p, const std::string& path);
// The file's bytes as WRITEQVR writes them (in a scratch file).
std::string written_bytes(Plot& p);
// Reads PATH through READQVR into P; true when it reported success.
bool read_file(Plot& p, const std::string& path);
// Reads BYTES (through a scratch file) into P.
bool read_bytes_into(Plot& p, const std::string& bytes);

// One record of a file, found by walking the heads.
struct Rec {
    std::string tag;
    int32_t version, reserved, length;
    std::size_t offset;  // of the head
};
std::vector<Rec> list_records(const std::string& bytes);

// Byte fixtures.
struct Bytes {
    std::string b;
    Bytes& text(const std::string& s, std::size_t width);
    Bytes& i32(int32_t v);
    Bytes& f32(float v);
    Bytes& raw(const void* p, std::size_t n);
    Bytes& head(const std::string& tag, int32_t version, int32_t length);
    Bytes& record(const std::string& tag, int32_t version, const std::string& payload);
};

// What a user had before a read: an MT sounding with results and a smooth model.
Plot user_plot();

}  // namespace qvtest
