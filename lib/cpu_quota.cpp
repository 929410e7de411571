#include "lib/cpu_quota.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

bool whole(std::string_view text, long long& value) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The first line of a small file; empty when it cannot be read.
std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line.size() > 256 ? std::string() : line;
}

// The smaller of two limits, 0 standing for none.
integer tighter(integer a, integer b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// The quota of GROUP and of each group above it, in the hierarchy mounted at
// MOUNT; READ gives the processors of one group's folder.
template <typename Read>
integer along(const std::string& mount, std::string group, Read read) {
    integer n = 0;
    for (;;) {
        n = tighter(n, read(mount + group));
        if (group.empty() || group == "/") break;
        const std::size_t cut = group.find_last_of('/');
        group = cut == std::string::npos ? std::string() : group.substr(0, cut);
    }
    return n;
}

}  // namespace

integer CPUQUOTAPROCESSORS(std::string_view QUOTA, std::string_view PERIOD) {
    long long quota = 0, period = 0;
    if (!whole(QUOTA, quota) || !whole(PERIOD, period) || quota <= 0 || period <= 0) return 0;
    // Rounded up without adding the two, whose sum may pass the largest
    // number the files can hold.
    const long long n = quota / period + (quota % period != 0 ? 1 : 0);
    return integer(std::min<long long>(n, 1 << 20));
}

integer CGROUPPROCESSORS(const std::string& ROOT) {
    std::string root = ROOT;
    if (root.empty() || root.back() != '/') root += '/';
    std::ifstream in(root + "proc/self/cgroup");
    integer n = 0;
    std::string line;
    // Each line: hierarchy id, controllers, path ("0::/path" for the unified one).
    for (int lines = 0; lines < 64 && std::getline(in, line); ++lines) {
        const std::size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string group = line.substr(b + 1);
        if (group.empty() || group[0] != '/') continue;
        if (controllers.empty()) {
            n = tighter(n, along(root + "sys/fs/cgroup", group, [](const std::string& dir) {
                            std::istringstream max(first_line(dir + "/cpu.max"));
                            std::string quota, period;
                            max >> quota >> period;
                            return CPUQUOTAPROCESSORS(quota, period);
                        }));
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            if (name != "cpu") continue;
            for (const std::string& mount : {controllers, std::string("cpu")}) {
                n = tighter(n, along(root + "sys/fs/cgroup/" + mount, group, [](const std::string& dir) {
                                return CPUQUOTAPROCESSORS(first_line(dir + "/cpu.cfs_quota_us"),
                                                          first_line(dir + "/cpu.cfs_period_us"));
                            }));
            }
        }
    }
    return n;
}

}  // namespace qv
