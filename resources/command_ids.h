// Ids of the commands of the main menu, the floating menus and the toolbars,
// in the order of the main menu. A submenu's id names it too; the toolbar's
// Create New Sounding and Import Data buttons carry the ids of the File
// submenus whose commands their floating menus list.
#pragma once

#include "lib/types.h"

namespace qv::CMD {

// File.
inline constexpr integer FILEMENU = 40002;        // File
inline constexpr integer FILENEWMENU = 40003;     // File > New
inline constexpr integer NEWSOUNDING = 40032;     // File > New > Sounding; the Create New Sounding button
inline constexpr integer NEWDC = 40037;           // File > New > Sounding > DC Resistivity Sounding
inline constexpr integer NEWDCIP = 40067;         // File > New > Sounding > Resistivity/IP Sounding
inline constexpr integer NEWMAXMIN = 40039;       // File > New > Sounding > MaxMin Sounding
inline constexpr integer NEWEMC = 40088;          // File > New > Sounding > EM Conductivity Sounding
inline constexpr integer NEWMT = 40062;           // File > New > Sounding > MT Sounding
inline constexpr integer NEWTEM = 40073;          // File > New > Sounding > TEM Sounding
inline constexpr integer NEWMODEL = 40034;        // File > New > Model
inline constexpr integer OPEN = 40028;            // File > Open
inline constexpr integer SAVE = 40020;            // File > Save
inline constexpr integer SAVEAS = 40021;          // File > Save As
inline constexpr integer KEYDATA = 40006;         // File > Key Data (always disabled)
inline constexpr integer FILEIMPORTMENU = 40035;  // File > Import
inline constexpr integer FILEEXPORTMENU = 40035;  // File > Export: the same id as File > Import
inline constexpr integer IMPORTDATA = 40033;      // File > Import > ASCII Data File; the Import Data button
inline constexpr integer IMPORTDC = 40015;        // File > Import > ASCII Data File > DC Resistivity Data
inline constexpr integer IMPORTDCIP = 40066;      // File > Import > ASCII Data File > DC Resistivity/IP Data
inline constexpr integer IMPORTMAXMIN = 40016;    // File > Import > ASCII Data File > MaxMin Data
inline constexpr integer MTIMPORTMENU = 40068;    // File > Import > ASCII Data File > MT Data
inline constexpr integer IMPORTMT = 40064;        // ... > MT Data > MT Data (flat ASCII file)
inline constexpr integer IMPORTEDI = 40040;       // ... > MT Data > MT Data from SEG standard EDI file
inline constexpr integer IMPORTEMI = 40063;       // ... > MT Data > MT Data from EMI Data file
inline constexpr integer IMPORTTBL = 40065;       // ... > MT Data > MT Data from Geotools TBL file
inline constexpr integer IMPORTEMC = 40090;       // File > Import > ASCII Data File > EM Conductivity Data
inline constexpr integer TEMIMPORTMENU = 40069;   // File > Import > ASCII Data File > TEM Data
inline constexpr integer IMPORTTEM = 40086;       // ... > TEM Data > TEM Data
inline constexpr integer IMPORTVOKRA = 40087;     // ... > TEM Data > TEM Data from VOKRA .TEM file
inline constexpr integer IMPORTMODEL = 40038;     // File > Import > ASCII Model File
inline constexpr integer IMPORTWELL = 40074;      // File > Import > Well Log File
inline constexpr integer IMPORTUSF = 40096;       // File > Import > USF Data File
inline constexpr integer EXPORTDATA = 40041;      // File > Export > ASCII Data File
inline constexpr integer EXPORTSYNTH = 40017;     // File > Export > ASCII Synthetics File
inline constexpr integer EXPORTSMSYNTH = 40018;   // File > Export > ASCII Smooth Synthetics File
inline constexpr integer EXPORTMODEL = 40049;     // File > Export > ASCII Model File
inline constexpr integer EXPORTSMOOTH = 40058;    // File > Export > Smooth Model File
inline constexpr integer EXPORTEQUIV = 40165;     // File > Export > Equivalent Models File
inline constexpr integer EXPORTUSF = 40094;       // File > Export > USF Data File
inline constexpr integer EXPORTDXF = 40059;       // File > Export > DXF Graphics File
inline constexpr integer EXPORTCGM = 40029;       // File > Export > CGM Graphics File
inline constexpr integer EXPORTWMF = 40030;       // File > Export > WMF Graphics File
inline constexpr integer PRINT = 40022;           // File > Print
inline constexpr integer EXIT = 40009;            // File > Exit

// Edit.
inline constexpr integer EDITMENU = 40043;   // Edit
inline constexpr integer EDITDATA = 40044;   // Edit > Data
inline constexpr integer EDITMODEL = 40045;  // Edit > Model
inline constexpr integer EDITTIME = 40095;   // Edit > Time and Date
inline constexpr integer SHIFTDATA = 40001;  // Edit > Shift Data Segments
inline constexpr integer FONT = 40167;       // Edit > Font Type

// View.
inline constexpr integer VIEWMENU = 40023;     // View
inline constexpr integer ZOOM = 40024;         // View > Zoom
inline constexpr integer UNZOOM = 40025;       // View > Unzoom
inline constexpr integer LAYERED = 40026;      // View > Layered
inline constexpr integer SMOOTH = 40019;       // View > Smooth
inline constexpr integer EQUIVALENT = 40012;   // View > Equivalence
inline constexpr integer BOSTICK = 30106;      // View > Show Bostick Model
inline constexpr integer NIBLETT = 40061;      // View > Show Niblett Model
inline constexpr integer MODELONDATA = 40042;  // View > Model on Data
inline constexpr integer VOLTAGE = 40071;      // View > Voltage
inline constexpr integer LINEARTIME = 40072;   // View > Linear Time Scale
inline constexpr integer GRIDMENU = 40052;     // View > Grid
inline constexpr integer MAJORDATA = 40053;    // View > Grid > Major on Data
inline constexpr integer MINORDATA = 40054;    // View > Grid > Minor on Data
inline constexpr integer MAJORMODEL = 40056;   // View > Grid > Major on Model
inline constexpr integer MINORMODEL = 40055;   // View > Grid > Minor on Model
inline constexpr integer REDLINE = 40050;      // View > Redline 10 ohm-m, 1 Hz
inline constexpr integer PROPERTIES = 40060;   // View > Properties

// Calculate.
inline constexpr integer CALCMENU = 40008;     // Calculate
inline constexpr integer FORWARD = 40005;      // Calculate > Forward
inline constexpr integer INVERSEMENU = 40007;  // Calculate > Inverse...
inline constexpr integer ITERATE = 40010;      // Calculate > Inverse... > Single Iteration
inline constexpr integer ITERATERHO = 40089;   // ... > Single Iteration for Resistivity Only
inline constexpr integer ITERATEIP = 40091;    // ... > Single Iteration for IP Only
inline constexpr integer MULTIPLE = 40011;     // Calculate > Inverse... > Multiple Iterations
inline constexpr integer MULTIPLERHO = 40092;  // ... > Multiple Iteration for Resistivity Only
inline constexpr integer MULTIPLEIP = 40093;   // ... > Multiple Iterations for IP Only
inline constexpr integer ANALYZE = 40004;      // Calculate > Analyze Equivalence
inline constexpr integer ESTLAYERED = 40027;   // Calculate > Estimate Layered Model
inline constexpr integer ESTSMOOTH = 40013;    // Calculate > Estimate Smooth Model
inline constexpr integer OCCAM = 40014;        // Calculate > Occam's Inversion (a check mark)

// Help.
inline constexpr integer HELPMENU = 40046;  // Help
inline constexpr integer CONTENTS = 40057;  // Help > Contents; the Help button
inline constexpr integer ABOUT = 40047;     // Help > About

// The well-log window's own (its menu shares the File, Edit, View, Import,
// Export and Grid submenu ids of the main menu, and carries Import > Well
// Log File, Export > ASCII Model File, the graphics exports, Print, Zoom and
// Unzoom as well).
inline constexpr integer SETLAYERED = 40076;     // File > Set Layered Model
inline constexpr integer CLOSELOG = 40075;       // File > Close
inline constexpr integer CLEARSEGMENTS = 40077;  // Edit > Clear Segments
inline constexpr integer VIEWLOG = 40078;        // View > Log
inline constexpr integer VIEWLOGLAYERED = 40085; // View > Layered
inline constexpr integer VIEWCOND = 40080;       // View > Conductance
inline constexpr integer VIEWCONDSEG = 40079;    // View > Conductance Segments
inline constexpr integer MAJORLOG = 40081;       // View > Grid > Major on Log
inline constexpr integer MINORLOG = 40082;       // View > Grid > Minor on Log
inline constexpr integer MAJORCOND = 40083;      // View > Grid > Major on Conductance
inline constexpr integer MINORCOND = 40084;      // View > Grid > Minor on Conductance

// The layer popup.
inline constexpr integer DELETELAYER = 40031;  // Delete Layer
inline constexpr integer SPLITLAYER = 40036;   // Split Layer

// The data-point popup.
inline constexpr integer MASK = 40097;    // Mask Point
inline constexpr integer UNMASK = 40098;  // Unmask Point

// Every name above once, in the same order. FILEIMPORTMENU and FILEEXPORTMENU
// are the one pair that shares its value.
inline constexpr integer ALL[] = {
    FILEMENU,       FILENEWMENU,    NEWSOUNDING, NEWDC,     NEWDCIP,    NEWMAXMIN,     NEWEMC,
    NEWMT,          NEWTEM,         NEWMODEL,    OPEN,      SAVE,       SAVEAS,        KEYDATA,
    FILEIMPORTMENU, FILEEXPORTMENU, IMPORTDATA,  IMPORTDC,  IMPORTDCIP, IMPORTMAXMIN,  MTIMPORTMENU,
    IMPORTMT,       IMPORTEDI,      IMPORTEMI,   IMPORTTBL, IMPORTEMC,  TEMIMPORTMENU, IMPORTTEM,
    IMPORTVOKRA,    IMPORTMODEL,    IMPORTWELL,  IMPORTUSF, EXPORTDATA, EXPORTSYNTH,   EXPORTSMSYNTH,
    EXPORTMODEL,    EXPORTSMOOTH,   EXPORTEQUIV, EXPORTUSF, EXPORTDXF,  EXPORTCGM,     EXPORTWMF,
    PRINT,          EXIT,           EDITMENU,    EDITDATA,  EDITMODEL,  EDITTIME,      SHIFTDATA,
    FONT,           VIEWMENU,       ZOOM,        UNZOOM,    LAYERED,    SMOOTH,        EQUIVALENT,
    BOSTICK,        NIBLETT,        MODELONDATA, VOLTAGE,   LINEARTIME, GRIDMENU,      MAJORDATA,
    MINORDATA,      MAJORMODEL,     MINORMODEL,  REDLINE,   PROPERTIES, CALCMENU,      FORWARD,
    INVERSEMENU,    ITERATE,        ITERATERHO,  ITERATEIP, MULTIPLE,   MULTIPLERHO,   MULTIPLEIP,
    ANALYZE,        ESTLAYERED,     ESTSMOOTH,   OCCAM,     HELPMENU,   CONTENTS,      ABOUT,
    DELETELAYER,    SPLITLAYER,     MASK,        UNMASK,
    SETLAYERED,     CLOSELOG,       CLEARSEGMENTS, VIEWLOG, VIEWLOGLAYERED, VIEWCOND, VIEWCONDSEG,
    MAJORLOG,       MINORLOG,       MAJORCOND,   MINORCOND,
};

}  // namespace qv::CMD
