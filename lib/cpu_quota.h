// The processors a control-group quota lets the program use: a container
// started with a processor limit (docker --cpus, a CPU quota of systemd) gets
// time on every processor of the machine, but no more in all than the quota,
// so threads beyond it only wait.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// Processors a quota of QUOTA microseconds in each PERIOD allows, rounded up;
// 0 when there is no quota ("max", or a negative one) or the text is not one.
integer CPUQUOTAPROCESSORS(std::string_view QUOTA, std::string_view PERIOD);

// The processors the control groups of the calling process allow, as read
// from the file system at ROOT (normally "/"): the smallest quota of its group
// and the groups above it, of the unified hierarchy (cpu.max) or of the
// processor controller of the older one (cpu.cfs_quota_us). 0 when none is
// set or none can be read.
integer CGROUPPROCESSORS(const std::string& ROOT = "/");

}  // namespace qv
