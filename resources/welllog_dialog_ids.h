// Ids of the well-log window's View Properties dialog, of its three tab
// pages (depth, resistivity and cumulative conductance axes) and of their
// fields. The resistivity page is the sounding window's model resistivity
// page (VIEWDLG::MODELPAGE), shown under a title of its own.
#pragma once

#include "lib/types.h"
#include "resources/dialog_ids.h"

namespace qv::LOGDLG {

inline constexpr integer PROPERTIES = 164;  // "View Properties"
inline constexpr integer TAB = 1208;
inline constexpr integer DEPTHPAGE = 166, RESISTPAGE = 124, CONDPAGE = 167;

// The main page: the buttons, the data-set name's height in inches and
// centimetres, the unit sizes are typed in.
inline constexpr integer OK = DLG::OK, CANCEL = DLG::CANCEL;
inline constexpr integer APPLY = 1090;
inline constexpr integer NAMEIN = 1114, NAMECM = 1115;
inline constexpr integer INCHES = 1116, CM = 1118;

// Each page: the axis caption, its height and offset in inches and
// centimetres, the count of divisions (decades on the resistivity page), and
// the linear axes' start, increment and minor divisions, or the logarithmic
// axis's first decade.
inline constexpr integer DEPTHCAPTION = 1087, DEPTHHIGHIN = 1200, DEPTHHIGHCM = 1201, DEPTHOFFIN = 1202,
                         DEPTHOFFCM = 1203, DEPTHCOUNT = 1204, DEPTHSTART = 1205, DEPTHSTEP = 1206,
                         DEPTHMINOR = 1217;
inline constexpr integer RESISTCAPTION = 1088, RESISTHIGHIN = 1083, RESISTHIGHCM = 1084, RESISTOFFIN = 1079,
                         RESISTOFFCM = 1080, RESISTCOUNT = 1108, RESISTDECADE = 1109;
inline constexpr integer CONDCAPTION = 1207, CONDHIGHIN = 1215, CONDHIGHCM = 1216, CONDOFFIN = 1212,
                         CONDOFFCM = 1213, CONDCOUNT = 1209, CONDSTART = 1210, CONDSTEP = 1211,
                         CONDMINOR = 1214;

}  // namespace qv::LOGDLG
