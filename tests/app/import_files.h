// Exchange files of every kind the program imports, written as the
// instruments and processing programs write them, for whole-session tests.
#pragma once

#include <string>
#include <vector>

namespace apptest {

// A USF file of a fixed-loop TEM sounding of three sweeps, named NAME.
std::string usf_tem_file(const std::string& name);
// A generic .TEM file of one central-loop sweep of eight gates, named RIDGE12.
std::string vokra_file();
// A Sirotem MK-3 .TEM file of one sweep of eight gates (microvolts per amp,
// 6.25 Hz, a coil of 100 m^2), named SIRO4: the loop code LOOP, and on line
// 1 the loop's sides X and Y and the receiver's position CX, CY.
std::string sirotem_file(const std::string& loop, double x, double y, double cx, double cy);
// An EMI report with xy and yx tables of ten frequencies, a rotation of 15
// degrees and a static shift of 0.8; point 4 is flagged.
std::string emi_file();
// A TBL table of eight frequencies, site "SITE 9".
std::string tbl_file();

// V as a file's number: nine significant digits in exponent form.
std::string file_number(double V);
// An EDI block: the line of KEY (with what follows it, ROT=... say) and the
// count of VALUES, then the values five to a line.
std::string edi_block(const std::string& KEY, const std::vector<double>& VALUES);

}  // namespace apptest
