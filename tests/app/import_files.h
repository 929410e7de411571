// Exchange files of every kind the program imports, written as the
// instruments and processing programs write them, for whole-session tests.
#pragma once

#include <string>

namespace apptest {

// A USF file of a fixed-loop TEM sounding of three sweeps, named NAME.
std::string usf_tem_file(const std::string& name);
// A generic .TEM file of one central-loop sweep of eight gates, named RIDGE12.
std::string vokra_file();
// An EMI report with xy and yx tables of ten frequencies, a rotation of 15
// degrees and a static shift of 0.8; point 4 is flagged.
std::string emi_file();
// A TBL table of eight frequencies, site "SITE 9".
std::string tbl_file();

}  // namespace apptest
