// The View Properties dialogs of the sounding window: four main dialogs (one
// per group of data kinds) over the same axis pages; the well-log window's
// View Properties (its depth and conductance pages, and the sounding window's
// model resistivity page); and the About box. Ids and the main dialogs' texts
// are the program's; the layout is ours.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/kit_resdialog.h"
#include "resources/resources_internal.h"
#include "resources/view_dialog_ids.h"
#include "resources/welllog_dialog_ids.h"

namespace qv {

namespace {

using kit::DialogControl;
using kit::DialogResource;
using namespace VIEWDLG;

// Columns of a size row: label, inch field, "in", cm field, "cm".
constexpr integer LABELW = 180, INX = 195, FIELDW = 70, CMX = 295;

// A label starts 3 units below y so that its text lines up with the field beside it on the same
// row. Every label takes id 0.
DialogControl text(std::string label, integer x, integer y, integer w) {
    return DLGCONTROL(0, kit::CtlLabel, std::move(label), x, y + 3, w);
}

// An integer field 60 wide, limited to [min, max]. Its starting text is min, or 0 when min is zero
// or negative. For example, the count field (1..500) starts at "1", and the decade exponent field
// (-99..99) starts at "0".
DialogControl spin(integer id, integer x, integer y, integer min, integer max) {
    DialogControl c = DLGCONTROL(id, kit::CtlInteger, std::to_string(min > 0 ? min : 0), x, y, 60);
    c.min = min;
    c.max = max;
    return c;
}

// A text height or offset in inches and in centimetres.
void size_row(std::vector<DialogControl>& c, std::string label, integer inch, integer cm, integer y) {
    // The columns work out as follows: the label runs from 10 to 190, the inch field from 195 to
    // 265 with "in" at 269, and the cm field from 295 to 365 with "cm" at 369. Both fields show
    // three decimals through the (F7.3) format.
    c.push_back(text(std::move(label), 10, y, LABELW));
    DialogControl in = DLGCONTROL(inch, kit::CtlReal, "0.000", INX, y, FIELDW);
    in.format = "(F7.3)";
    c.push_back(in);
    c.push_back(text("in", INX + FIELDW + 4, y, 22));
    DialogControl centi = DLGCONTROL(cm, kit::CtlReal, "0.000", CMX, y, FIELDW);
    centi.format = "(F7.3)";
    c.push_back(centi);
    c.push_back(text("cm", CMX + FIELDW + 4, y, 24));
}

// Describes one axis tab: the page id and tab title, the word that opens the caption's label, and
// the ids of the page's fields. page() turns it into a dialog.
struct AxisPage {
    integer id;
    const char* tab;
    const char* what;  // the caption's label
    integer caption, highin, highcm, offin, offcm, count, second;
    // page() uses start to choose the layout. Zero means a logarithmic axis, which has no start or
    // increment field.
    integer start = 0, step = 0;  // linear axes
    // The words of a linear axis's rows.
    const char* majors = "major divisions, starting at";
    const char* minors = "Minor divisions:";
};

// Builds the page from top to bottom. The caption label and field sit at 8 and 34, the two size
// rows at 72 and 104, and the count row at 144. A linear axis adds a second row at 176.
DialogResource page(const AxisPage& p) {
    DialogResource d;
    d.id = p.id;
    d.caption = p.tab;
    auto& c = d.controls;
    c.push_back(text(std::string(p.what) + " Axis Label (40 chars):", 10, 8, 390));
    c.push_back(DLGCONTROL(p.caption, kit::CtlString, "", 10, 34, 330));
    size_row(c, "Label size (height):", p.highin, p.highcm, 72);
    size_row(c, "Label offset (towards graph):", p.offin, p.offcm, 104);
    c.push_back(text("Axis has", 10, 144, 58));
    c.push_back(spin(p.count, 72, 144, 1, 500));
    // With no start id, second is the first decade's exponent, placed on the count row. Otherwise,
    // second holds the minor divisions (0..99) on the increment row below.
    if (p.start == 0) {
        c.push_back(text("decades, starting with 10**", 138, 144, 170));
        c.push_back(spin(p.second, 312, 144, -99, 99));
    } else {
        c.push_back(text(p.majors, 138, 144, 175));
        c.push_back(DLGCONTROL(p.start, kit::CtlReal, "0.0", 318, 144, 80));
        c.push_back(text("Incrementing in", 10, 176, 120));
        c.push_back(DLGCONTROL(p.step, kit::CtlReal, "1.0", 138, 176, 80));
        c.push_back(text(p.minors, 232, 176, 100));
        c.push_back(spin(p.second, 338, 176, 0, 99));
    }
    return d;
}

// Builds each axis page once, under a single id. A page that several main dialogs list, such as
// DATAPAGE in RESIST, MT and IP, is therefore one registered page.
std::vector<DialogResource> pages() {
    const AxisPage data = {DATAPAGE, "Rho-A", "Data", DATACAPTION, DATAHIGHIN, DATAHIGHCM, DATAOFFIN,
                           DATAOFFCM, DATACOUNT, DATASECOND};
    // Field borrows the data page's height, offset, count and second ids. Only its caption, start
    // and step are its own, and the nonzero start makes it linear.
    const AxisPage field = {FIELDPAGE,  "Field",     "Data",     FIELDCAPTION, DATAHIGHIN, DATAHIGHCM, DATAOFFIN,
                            DATAOFFCM, DATACOUNT, DATASECOND, FIELDSTART,   FIELDSTEP};
    const AxisPage spacing = {SPACINGPAGE, "Spacing", "Horizontal", XCAPTION, XHIGHIN, XHIGHCM, XOFFIN, XOFFCM,
                              XCOUNT, XSECOND};
    // Frequency is the spacing page under another id and tab title, with the same field ids. The
    // MaxMin depth and model pages below are copied in the same way and also keep their tab
    // titles.
    AxisPage freq = spacing;
    freq.id = FREQPAGE;
    freq.tab = "Frequency";
    const AxisPage phase = {PHASEPAGE,  "Phase",     "Lower Panel", PHASECAPTION, PHASEHIGHIN, PHASEHIGHCM,
                            PHASEOFFIN, PHASEOFFCM, PHASECOUNT,    PHASESECOND,  PHASESTART,  PHASESTEP};
    const AxisPage depth = {DEPTHPAGE, "Depth", "Depth", DEPTHCAPTION, DEPTHHIGHIN, DEPTHHIGHCM, DEPTHOFFIN,
                            DEPTHOFFCM, DEPTHCOUNT, DEPTHSECOND};
    AxisPage mmdepth = depth;
    mmdepth.id = MMDEPTHPAGE;
    const AxisPage model = {MODELPAGE, "Rho", "Model Resistivity", MODELCAPTION, MODELHIGHIN, MODELHIGHCM,
                            MODELOFFIN, MODELOFFCM, MODELCOUNT, MODELSECOND};
    AxisPage mmmodel = model;
    mmmodel.id = MMMODELPAGE;
    const AxisPage ip = {IPMODELPAGE, "IP Value", "IP Model", IPCAPTION, IPHIGHIN, IPHIGHCM,
                         IPOFFIN,     IPOFFCM,    IPCOUNT,    IPSECOND,  IPSTART,  IPSTEP};
    // The well-log window's linear axes.
    const char* majors = "Major Divisons, starting at";
    const char* minors = "Minor Divisons:";
    // The well-log pages pass their minor-division id as second and give a start and a step. Both
    // therefore take the linear layout, with the words set just above.
    const AxisPage logdepth = {LOGDLG::DEPTHPAGE,   "Depth",           "Depth",           LOGDLG::DEPTHCAPTION,
                               LOGDLG::DEPTHHIGHIN, LOGDLG::DEPTHHIGHCM, LOGDLG::DEPTHOFFIN, LOGDLG::DEPTHOFFCM,
                               LOGDLG::DEPTHCOUNT,  LOGDLG::DEPTHMINOR, LOGDLG::DEPTHSTART, LOGDLG::DEPTHSTEP,
                               majors,              minors};
    const AxisPage logcond = {LOGDLG::CONDPAGE,   "Cum Conductance",    "Cumulative Conductance", LOGDLG::CONDCAPTION,
                              LOGDLG::CONDHIGHIN, LOGDLG::CONDHIGHCM,   LOGDLG::CONDOFFIN,        LOGDLG::CONDOFFCM,
                              LOGDLG::CONDCOUNT,  LOGDLG::CONDMINOR,    LOGDLG::CONDSTART,        LOGDLG::CONDSTEP,
                              majors,             minors};
    std::vector<DialogResource> out;
    // Twelve pages in all. The braced list holds copies of the AxisPage values, so the locals are
    // left untouched.
    for (const AxisPage& p :
         {data, field, spacing, freq, phase, depth, mmdepth, model, mmmodel, ip, logdepth, logcond})
        out.push_back(page(p));
    return out;
}

// A main dialog: its tab control over the pages, the data-set name's size,
// the unit choice, the line width where the window has one, and the buttons.
DialogResource main_dialog(integer id, std::vector<integer> tabs, integer tabid = 0, bool linewidth = true) {
    // Top to bottom: a tab control 440 by 262, the name size row at 286, the units at 318, the
    // optional line width at 350, and then the buttons.
    DialogResource d;
    d.id = id;
    d.caption = "View Properties";
    auto& c = d.controls;
    // tabid defaults to 0. Only the well-log dialog passes an id for its tab control.
    DialogControl tab = DLGCONTROL(tabid, kit::CtlTab, "", 10, 10, 440, 262);
    tab.pages = std::move(tabs);
    c.push_back(tab);
    size_row(c, "Data set name size:", NAMEIN, NAMECM, 286);
    c.push_back(text("Units:", 10, 318, 60));
    // Both unit radios share group 1. cm starts checked and Inches unchecked.
    for (const auto& [radio, label, x] : {std::tuple{INCHES, "Inches", 75}, std::tuple{CM, "cm", 165}}) {
        DialogControl r = DLGCONTROL(radio, kit::CtlRadio, label, x, 318, 80);
        r.group = 1;
        r.checked = radio == CM;
        c.push_back(r);
    }
    // Without the line-width row, the buttons move up by that row's 32 units, from 394 to 362.
    const integer buttons = linewidth ? 394 : 362;
    if (linewidth) {
        c.push_back(text("Line Width:", 10, 350, 80));
        c.push_back(spin(LINEWIDTH, 95, 350, 1, 20));
    }
    c.push_back(DLGCONTROL(OK, kit::CtlPushButton, "OK", 10, buttons, 90));
    c.push_back(DLGCONTROL(CANCEL, kit::CtlPushButton, "Cancel", 110, buttons, 90));
    DialogControl apply = DLGCONTROL(APPLY, kit::CtlPushButton, "Apply", 210, buttons, 90);
    // Apply is created disabled.
    apply.state = kit::FieldDisabled;
    c.push_back(apply);
    return d;
}

// Each label gets a fixed height to hold its \r\n-separated lines: 84 for five lines and 52 for
// three.
DialogResource about() {
    DialogResource d;
    d.id = ABOUT;
    d.caption = "About QVSN";
    auto& c = d.controls;
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "QVSN 1-D Sounding Interpretation", 16, 14, 560));
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Version 1.0, released 13 December 2026", 16, 36, 560));
    c.push_back(DLGCONTROL(0, kit::CtlLabel,
                           "QVSN interprets geophysical soundings as layered earths: DC resistivity with\r\n"
                           "Schlumberger, Wenner, dipole-dipole, pole-dipole and pole-pole arrays,\r\n"
                           "resistivity with induced polarization, MaxMin loop-loop EM, EM conductivity\r\n"
                           "meters, magnetotellurics and transient (time-domain) EM. It computes forward\r\n"
                           "responses, inverts layered and smooth models and analyses their equivalence.",
                           16, 66, 560, 84));
    c.push_back(DLGCONTROL(0, kit::CtlLabel,
                           "Soundings are typed in, opened from .QVR files, or imported from flat ASCII\r\n"
                           "columns, SEG EDI, EMI and TBL MT files, ASCII TEM files and the Universal\r\n"
                           "Sounding Format; Orrindel converts older sounding databases into .QVR files.",
                           16, 160, 560, 52));
    c.push_back(DLGCONTROL(0, kit::CtlLabel,
                           "A layered model is one of many that fit the data equally well. The program\r\n"
                           "and its makers take no responsibility for interpretations made with it or\r\n"
                           "for decisions based on them.",
                           16, 222, 560, 52));
    // The OK button uses the literal id 1, unlike the main dialogs, which take DLG::OK.
    c.push_back(DLGCONTROL(1, kit::CtlPushButton, "OK", 16, 290, 90));
    return d;
}

}  // namespace

// The pages are registered first, then the main dialogs whose tab controls name them by id.
void REGISTERVIEWDIALOGS() {
    for (const DialogResource& p : pages()) kit::KitRegisterDialog(p);
    // Each main dialog's tab order follows its list. MT and IP reuse the resistivity data, depth
    // and model pages and add the phase page. IP then also adds its model page.
    kit::KitRegisterDialog(main_dialog(RESIST, {DATAPAGE, SPACINGPAGE, DEPTHPAGE, MODELPAGE}));
    kit::KitRegisterDialog(main_dialog(MAXMIN, {FIELDPAGE, FREQPAGE, MMDEPTHPAGE, MMMODELPAGE}));
    kit::KitRegisterDialog(main_dialog(MT, {DATAPAGE, FREQPAGE, PHASEPAGE, DEPTHPAGE, MODELPAGE}));
    kit::KitRegisterDialog(
        main_dialog(IP, {DATAPAGE, SPACINGPAGE, PHASEPAGE, DEPTHPAGE, MODELPAGE, IPMODELPAGE}));
    // RESISTPAGE has the same id as the sounding window's model page, so that page, built above,
    // appears here too. This dialog has no line-width row, so its buttons sit higher.
    kit::KitRegisterDialog(main_dialog(LOGDLG::PROPERTIES, {LOGDLG::DEPTHPAGE, LOGDLG::RESISTPAGE, LOGDLG::CONDPAGE},
                                       LOGDLG::TAB, false));
    kit::KitRegisterDialog(about());
}

}  // namespace qv
