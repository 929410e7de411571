// The file an export writes, as the user chooses it: every export (the flat
// ASCII and USF files, the well log's model, the graphics files) asks the
// same way, offering the name of what is exported.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// Shows the file selector in save form with FILTER and TITLE (it asks before
// an existing file is replaced, makes the chosen folder current and appends
// the filter's extension), offering the name of what is exported (SNAME, a
// sounding's or a well log's; none when blank) followed by SUFFIX, which
// tells apart the files of one sounding that share an extension (its
// synthetics from its data, its equivalent models from its model), and
// returns the chosen file's path; empty when the selector was cancelled or
// the name is blank. Every export asks so.
std::string EXPORTCHOOSE(std::string_view FILTER, std::string_view TITLE, const fstr<24>& SNAME,
                         std::string_view SUFFIX = {});

}  // namespace qv
