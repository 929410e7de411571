// The processor quota of a container, read from the control groups as the
// kernel shows them: the unified hierarchy's cpu.max and the older
// processor controller's quota and period, each on a small file tree laid
// out as /proc and /sys/fs/cgroup lay them out.
#include "lib/cpu_quota.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/kit/temp_folder.h"

namespace fs = std::filesystem;
using namespace qv;

TEST(CpuQuota, ProcessorsOfAQuotaRoundUp) {
    const struct {
        const char* quota;
        const char* period;
        integer processors;
    } cases[] = {
        {"200000", "100000", 2}, {"150000", "100000", 2}, {"50000", "100000", 1}, {"100000", "100000", 1},
        {"800000\n", "100000\n", 8},  // as the files end
        {"max", "100000", 0},         // no quota (the unified hierarchy)
        {"-1", "100000", 0},          // no quota (the older controller)
        {"", "100000", 0},           {"200000", "0", 0}, {"2e5", "100000", 0}, {"200000", "", 0},
        // Quota and period whose sum passes the largest number the files
        // hold (2^63 - 1): the quotient rounded up, by hand.
        {"9223372036854775807", "4611686018427387904", 2},  // (2^63 - 1) / 2^62
        {"9223372036854775807", "9223372036854775807", 1},
        {"300000", "9223372036854775807", 1},
        {"9223372036854775807", "100000", 1 << 20},  // no more than the kit counts
        {"9223372036854775807", "1", 1 << 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPUQUOTAPROCESSORS(c.quota, c.period), c.processors) << c.quota << " / " << c.period;
}

class CgroupTree : public ::testing::Test {
protected:
    void put(const std::string& path, const std::string& text) const {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    integer processors() const { return CGROUPPROCESSORS(root.string()); }
    TempFolder folder;
    const fs::path& root = folder.path;
};

TEST_F(CgroupTree, TheUnifiedHierarchyCountsTheTightestQuotaOfTheGroupAndItsParents) {
    put("proc/self/cgroup", "0::/machine/box\n");
    EXPECT_EQ(processors(), 0) << "no cpu.max anywhere";
    put("sys/fs/cgroup/machine/box/cpu.max", "max 100000\n");
    EXPECT_EQ(processors(), 0) << "a group without a quota";
    put("sys/fs/cgroup/machine/cpu.max", "300000 100000\n");
    EXPECT_EQ(processors(), 3) << "the parent's quota";
    put("sys/fs/cgroup/machine/box/cpu.max", "150000 100000\n");
    EXPECT_EQ(processors(), 2) << "the group's own, tighter";
    // Inside a container the group is its namespace's root.
    put("proc/self/cgroup", "0::/\n");
    put("sys/fs/cgroup/cpu.max", "400000 100000\n");
    EXPECT_EQ(processors(), 4);
}

TEST_F(CgroupTree, TheOlderProcessorControllerIsReadWhereItIsMounted) {
    put("proc/self/cgroup", "5:memory:/box\n3:cpu,cpuacct:/box\n1:name=systemd:/box\n");
    put("sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "-1\n");
    put("sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(processors(), 0) << "no quota";
    put("sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "250000\n");
    EXPECT_EQ(processors(), 3);
    // Mounted under the controller's name alone, as some systems do.
    fs::remove_all(root / "sys");
    put("sys/fs/cgroup/cpu/box/cpu.cfs_quota_us", "100000\n");
    put("sys/fs/cgroup/cpu/box/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(processors(), 1);
}

TEST_F(CgroupTree, NothingToReadIsNoQuota) {
    EXPECT_EQ(processors(), 0) << "no /proc/self/cgroup";
    put("proc/self/cgroup", "garbage without colons\n::\n0::relative\n");
    EXPECT_EQ(processors(), 0);
    put("proc/self/cgroup", "0::/g\n");
    put("sys/fs/cgroup/g/cpu.max", std::string(4096, '9') + " 100000\n");
    EXPECT_EQ(processors(), 0) << "a line too long to be a quota";
}
