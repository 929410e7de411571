// Ids of the View Properties dialogs of the sounding window (one tab set per
// data kind), of their tab pages and fields, and of the About box.
#pragma once

#include "lib/types.h"
#include "resources/dialog_ids.h"

namespace qv {

namespace VIEWDLG {

// The About box.
inline constexpr integer ABOUT = 114;

// View Properties, by data kind: resistivity and the kinds without a set of
// their own, MaxMin, MT, and soundings with two properties per layer (IP).
inline constexpr integer RESIST = 125, MAXMIN = 137, MT = 144, IP = 160;

// Tab pages. Each axis page edits one axis of a plot: its caption, the
// caption's text height and offset, and its decades (logarithmic) or
// divisions (linear).
inline constexpr integer DATAPAGE = 121;     // data plot, vertical axis (logarithmic)
inline constexpr integer SPACINGPAGE = 122;  // data plot, horizontal axis
inline constexpr integer DEPTHPAGE = 123;    // model plot, depth axis
inline constexpr integer MODELPAGE = 124;    // model plot, resistivity axis
inline constexpr integer FIELDPAGE = 133;    // MaxMin data plot, vertical axis (linear)
inline constexpr integer FREQPAGE = 138;     // the horizontal page of MaxMin and MT soundings
inline constexpr integer MMDEPTHPAGE = 139;  // MaxMin depth axis
inline constexpr integer MMMODELPAGE = 140;  // MaxMin resistivity axis
inline constexpr integer PHASEPAGE = 145;    // lower data panel: MT phase or IP (linear)
inline constexpr integer IPMODELPAGE = 162;  // IP model panel, horizontal axis (linear)

// Fields of every main dialog.
inline constexpr integer OK = DLG::OK, CANCEL = DLG::CANCEL;
inline constexpr integer APPLY = 1090;
inline constexpr integer NAMEIN = 1114, NAMECM = 1115;  // "Data set name size:"
inline constexpr integer INCHES = 1116, CM = 1118;      // "Units:"
inline constexpr integer LINEWIDTH = 1256;

// Fields of the axis pages: caption, caption height (inches, cm), caption
// offset (inches, cm), count of decades or major divisions, the second
// integer (first-decade exponent or minor divisions), and for linear axes
// the start and the increment.
inline constexpr integer DATACAPTION = 1078, DATAHIGHIN = 1091, DATAHIGHCM = 1092, DATAOFFIN = 1093,
                         DATAOFFCM = 1099, DATACOUNT = 1081, DATASECOND = 1082;
inline constexpr integer FIELDCAPTION = 1142, FIELDSTART = 1140, FIELDSTEP = 1141;
inline constexpr integer XCAPTION = 1086, XHIGHIN = 1100, XHIGHCM = 1101, XOFFIN = 1102, XOFFCM = 1103,
                         XCOUNT = 1112, XSECOND = 1113;
inline constexpr integer PHASECAPTION = 1158, PHASEHIGHIN = 1159, PHASEHIGHCM = 1160, PHASEOFFIN = 1161,
                         PHASEOFFCM = 1162, PHASECOUNT = 1164, PHASESECOND = 1163, PHASESTART = 1165,
                         PHASESTEP = 1166;
inline constexpr integer DEPTHCAPTION = 1087, DEPTHHIGHIN = 1104, DEPTHHIGHCM = 1105, DEPTHOFFIN = 1106,
                         DEPTHOFFCM = 1107, DEPTHCOUNT = 1110, DEPTHSECOND = 1111;
inline constexpr integer MODELCAPTION = 1088, MODELHIGHIN = 1083, MODELHIGHCM = 1084, MODELOFFIN = 1079,
                         MODELOFFCM = 1080, MODELCOUNT = 1108, MODELSECOND = 1109;
// The IP model page's minor divisions have an id of their own: sharing the
// phase / IP page's 1163 in one dialog, one of the two could not be read.
inline constexpr integer IPCAPTION = 1187, IPHIGHIN = 1188, IPHIGHCM = 1189, IPOFFIN = 1190, IPOFFCM = 1191,
                         IPCOUNT = 1192, IPSECOND = 1195, IPSTART = 1193, IPSTEP = 1194;

}  // namespace VIEWDLG

// Registers the View Properties dialogs, their pages and the About box.
void REGISTERVIEWDIALOGS();

}  // namespace qv
