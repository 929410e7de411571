// Ids of the "Flat File Columns" dialogs of the flat ASCII readers and of
// their fields. Every one shows the file in a text view and the row limits;
// each adds the columns of its data kind.
#pragma once

#include "lib/types.h"

namespace qv::FLATDLG {

// Dialogs.
inline constexpr integer RES = 102;     // DC resistivity
inline constexpr integer RESIP = 142;   // DC resistivity with IP
inline constexpr integer MAXMIN = 131;  // MaxMin in-phase and quadrature
inline constexpr integer EMS = 170;     // EM conductivity
inline constexpr integer MT = 141;      // MT resistivity and phase
inline constexpr integer TEM = 161;     // TEM gate times and voltages
inline constexpr integer MODEL = 120;   // layered model
inline constexpr integer LOG = 157;     // well log

// Fields of every dialog.
inline constexpr integer TEXT = 1043;                       // the file's text, read only
inline constexpr integer STARTROW = 1046, FIRSTROWSPIN = 1047;  // "Start Reading at Row:" and its row
inline constexpr integer STOPROW = 1048, LASTROWSPIN = 1049;    // "Stop Reading at Row:" and its row
// "Set Start Row" and "Set Stop Row" of 131, 141, 161 and 170: disabled.
inline constexpr integer SETSTART = 1136, SETSTOP = 1137;

// DC (102 and 142): columns with their labels, the dipole length.
inline constexpr integer SPACINGLABEL = 1065, SPACING = 1044;
inline constexpr integer RESISTLABEL = 1066, RESIST = 1045;
inline constexpr integer MNLABEL = 1067, MN = 1068;
inline constexpr integer CURRENTLABEL = 1069, CURRENT = 1070;
inline constexpr integer IPLABEL = 1173, IPDATA = 1172;
inline constexpr integer DIPLENLABEL = 1061, DIPLEN = 1060;

// MaxMin (131).
inline constexpr integer VARYLABEL = 1130, VARYING = 1133, INPHASE = 1134, QUADRATURE = 1135;

// EM conductivity (170).
inline constexpr integer EMSFREQUENCY = 1133, EMSSPACING = 1044, EMSHEIGHT = 1245, HMD = 1244, VMD = 1135;

// MT (141).
inline constexpr integer MTFREQUENCY = 1133, MTRESIST = 1169, MTPHASE = 1168, RESERROR = 1170,
                         PHASEERROR = 1171, PERIOD = 1185;

// TEM (161).
inline constexpr integer TIME = 1222, VOLTAGE = 1223;

// Model (120): distance and resistivity columns with their labels (the
// resistivity's is RESISTLABEL), the IP column with IPLABEL, and how the
// distances are read.
inline constexpr integer DISTLABEL = 1073, DISTANCE = 1077, MODELIP = 1134;
inline constexpr integer DISTMODELABEL = 1074, THICKNESS = 1075, DEPTH = 1076;

// Well log (157): the depth column in the model's distance spin with a label
// of its own, the resistivity column with its label, the IP column and its
// label (hidden for well logs), and the depth multiplier.
inline constexpr integer DEPTHLABEL = 1198, X1000 = 1199;

}  // namespace qv::FLATDLG
