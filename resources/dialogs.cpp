// The small dialogs of QVSN: the number prompts, the print selection, the
// kind dialogs of a new sounding, the save-changes prompt and the segment
// shift options. Ids and texts are the program's; the layout (pixels inside
// the dialog) is ours.
#include <string>
#include <utility>
#include <vector>

#include "resources/dialog_ids.h"
#include "kit/kit_resdialog.h"
#include "resources/grid_dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/progress_dialogs.h"
#include "resources/resources.h"
#include "resources/resources_internal.h"
#include "resources/view_dialog_ids.h"

namespace qv {

namespace {

using kit::DialogControl;
using kit::DialogResource;

// Every control in this file is built here; w and h default to 0 and are passed to DLGCONTROL
// unchanged.
DialogControl ctl(integer id, integer kind, std::string label, integer x, integer y, integer w = 0, integer h = 0) {
    return DLGCONTROL(id, kind, std::move(label), x, y, w, h);
}

DialogControl label(integer id, std::string text, integer x, integer y, integer w = 0) {
    return ctl(id, kit::CtlLabel, std::move(text), x, y, w);
}

// Every push button is 90 wide, and paired buttons are placed 100 apart (12 and 112, 250 and 350),
// which leaves a 10-pixel gap between them.
DialogControl button(integer id, std::string text, integer x, integer y) {
    return ctl(id, kit::CtlPushButton, std::move(text), x, y, 90);
}

// A framed group of radio buttons one under the other; the first starts
// selected. The frame takes the id BOX. Returns the height taken.
integer radio_group(std::vector<DialogControl>& out, std::string caption, integer group,
                    const std::vector<std::pair<integer, std::string>>& buttons, integer x, integer y, integer w,
                    integer box = 0) {
    constexpr integer ROW = 24;
    // A frame without a caption needs no room above its first button.
    const integer top = caption.empty() ? 10 : 22;
    // Worked example: the captioned group of five DC arrays is 22 + 6 + 24 * 5 = 148 high, and the
    // uncaptioned two-unit group is 10 + 6 + 48 = 64 high.
    const integer h = top + 6 + ROW * integer(buttons.size());
    // The frame is pushed before its buttons, so it comes first in the control list. BOX is 0
    // unless the caller passes an id for the frame.
    out.push_back(ctl(box, kit::CtlGroupBox, std::move(caption), x, y, w, h));
    integer yy = y + top;
    bool first = true;
    for (const auto& [id, text] : buttons) {
        // Buttons are inset 10 from each side of the frame, hence the width of w - 20.
        DialogControl r = ctl(id, kit::CtlRadio, text, x + 10, yy, w - 20);
        // Buttons of one call share this group number, which makes them one radio set. Each caller
        // gives every group in a dialog its own number.
        r.group = group;
        // Only the first button starts checked, so each group opens with its first choice
        // selected.
        r.checked = first;
        first = false;
        out.push_back(r);
        yy += ROW;
    }
    return h;
}

// dc_kind and dcip_kind both use this list, so both show the same ids in the same order.
std::vector<std::pair<integer, std::string>> dc_arrays() {
    return {{DLG::WENNER, "Wenner Array"},
            {DLG::SCHLUMBERGER, "Schlumberger Array"},
            {DLG::DIPOLEDIPOLE, "Dipole-Dipole Array"},
            {DLG::POLEDIPOLE, "Pole-Dipole Array"},
            {DLG::POLEPOLE, "Pole-Pole Array"}};
}

// The uncaptioned units group shared by maxmin_kind and tem_kind.
std::vector<std::pair<integer, std::string>> length_units() { return {{DLG::METERS, "Meters"}, {DLG::FEET, "Feet"}}; }

DialogResource number_prompt() {
    DialogResource d;
    d.id = DLG::NUMBER;
    d.caption = "Get Floating Point Number";
    // The prompt label starts empty, and PROMPTTEXT is the same id as in the integer prompt. The
    // exit codes 1 and 2 equal DLG::OK and DLG::CANCEL.
    d.controls = {label(DLG::PROMPTTEXT, "", 12, 12, 300), ctl(DLG::REALVALUE, kit::CtlReal, "0.0000", 12, 40, 160),
                  button(1, "OK", 12, 80), button(2, "Cancel", 112, 80)};
    return d;
}

DialogResource integer_prompt() {
    DialogResource d;
    d.id = DLG::INTEGER;
    d.caption = "Get Integer";
    DialogControl spin = ctl(DLG::INTEGERVALUE, kit::CtlInteger, "0", 12, 40, 160);
    // The range of plus or minus 999999999 allows nine digits either way.
    spin.min = -999999999;
    spin.max = 999999999;
    d.controls = {label(DLG::PROMPTTEXT, "", 12, 12, 300), spin, button(1, "OK", 12, 80), button(2, "Cancel", 112, 80)};
    return d;
}

DialogResource print_selection() {
    DialogResource d;
    d.id = DLG::PRINT;
    d.caption = "Print Selection";
    // The heading takes id 0, as do the other fixed texts in this file.
    d.controls.push_back(label(0, "Select items to Print:", 12, 10));
    const std::pair<integer, const char*> boxes[] = {{DLG::PRINTGRAPH, "Print Graphic"},
                                                     {DLG::PRINTDATA, "Print Data and Synthetics"},
                                                     {DLG::PRINTMODEL, "Print Layered Model"},
                                                     {DLG::PRINTBOUND, "Print Layered Equivalence Information"},
                                                     {DLG::PRINTRESOLV, "Print Layered Resolution Matrix"},
                                                     {DLG::PRINTMODELS, "Print Smooth Model"}};
    // Worked example: six boxes from y = 36, spaced 26 apart, bring y to 36 + 6 * 26 = 192, so the
    // buttons sit at 202.
    integer y = 36;
    for (const auto& [id, text] : boxes) {
        d.controls.push_back(ctl(id, kit::CtlCheckBox, text, 20, y, 300));
        y += 26;
    }
    d.controls.push_back(button(1, "OK", 20, y + 10));
    d.controls.push_back(button(2, "Cancel", 120, y + 10));
    return d;
}

DialogResource dc_kind() {
    DialogResource d;
    d.id = DLG::DCKIND;
    d.caption = "New Sounding Parameters";
    // The array group runs from x = 10 to 240 and from y = 8 to 156 (height 148), so the data
    // group starts at x = 250.
    radio_group(d.controls, "Array Type", 1, dc_arrays(), 10, 8, 230);
    radio_group(d.controls, "Type of Data", 2,
                {{DLG::RHOAONLY, "Apparent Resistivity Only"}, {DLG::VOLTCURRENT, "Voltage and Current Data"}}, 250,
                8, 240);
    // The buttons at y = 120 sit below the two-choice data group, which is 76 high from y = 8 and
    // so ends at 84.
    d.controls.push_back(button(1, "OK", 250, 120));
    d.controls.push_back(button(2, "Cancel", 350, 120));
    return d;
}

DialogResource dcip_kind() {
    DialogResource d;
    d.id = DLG::DCIPKIND;
    d.caption = "New Sounding Parameters";
    // The IP group at y = 166 starts 10 below the array group, which ends at 8 + 148 = 156.
    radio_group(d.controls, "Array Type", 1, dc_arrays(), 10, 8, 230);
    radio_group(d.controls, "IP Data Type", 3,
                {{DLG::PFE, "Percent Frequency Effect"}, {DLG::CHARGEABILITY, "Chargeability"},
                 {DLG::PHASE, "Phase (mRadians)"}},
                10, 166, 230);
    // Group numbers 1, 3 and 2 don't follow the screen order; they only keep the three sets apart.
    // This group is 124 high and ends at 132, above the buttons at 200.
    radio_group(d.controls, "Type of Data", 2,
                {{DLG::RHOAONLY, "Apparent Resistivity Only"},
                 {DLG::VOLTCURRENT, "Voltage and Current Data"},
                 {DLG::RHOAIPONLY, "Apparent Resistivity/IP Only"},
                 {DLG::VOLTCURRENTIP, "Voltage, Current and IP Data"}},
                250, 8, 260);
    d.controls.push_back(button(1, "OK", 250, 200));
    d.controls.push_back(button(2, "Cancel", 350, 200));
    return d;
}

DialogResource maxmin_kind() {
    DialogResource d;
    d.id = DLG::MAXMINKIND;
    d.caption = "New Sounding Parameters";
    radio_group(d.controls, "Array Type", 1,
                {{DLG::HORIZCOPLANAR, "Horizontal Coplanar Coils"},
                 {DLG::VERTCOPLANAR, "Vertical Coplanar Coils"},
                 {DLG::VERTCOAXIAL, "Vertical Coaxial"}},
                10, 8, 250);
    radio_group(d.controls, "Sounding Type", 2,
                {{DLG::FREQSOUNDING, "Frequency Sounding (Parametric)"},
                 {DLG::SPACINGSOUNDING, "Spacing Sounding (Geometric)"},
                 {DLG::HEIGHTSOUNDING, "Instrument Height Sounding"}},
                270, 8, 270);
    // An uncaptioned frame uses a top of 10, so this group is 64 high and runs from 116 to 180.
    radio_group(d.controls, "", 3, length_units(), 10, 116, 250);
    // The two fixed-value labels have ids of their own and start out as "Spacing:" and "Height:".
    d.controls.push_back(label(DLG::FIXED1LABEL, "Spacing:", 280, 124, 90));
    d.controls.push_back(ctl(DLG::FIXED1, kit::CtlReal, "", 380, 120, 120));
    d.controls.push_back(label(DLG::FIXED2LABEL, "Height:", 280, 156, 90));
    d.controls.push_back(ctl(DLG::FIXED2, kit::CtlReal, "", 380, 152, 120));
    // SETSTARTROW is an ordinary push button, and its id differs from every exit code in DLG.
    d.controls.push_back(button(DLG::SETSTARTROW, "Set Start Row", 10, 206));
    d.controls.push_back(button(1, "OK", 340, 206));
    d.controls.push_back(button(2, "Cancel", 440, 206));
    return d;
}

DialogResource tem_kind() {
    DialogResource d;
    d.id = DLG::TEMKIND;
    d.caption = "New Sounding Parameters";
    radio_group(d.controls, "Array Type", 1,
                {{DLG::CENTRALLOOP, "Central Loop TEM Data"},
                 {DLG::COINCIDENTLOOP, "Coincident Loop TEM Data"},
                 {DLG::FIXEDLOOP, "Fixed Loop TEM Data"}},
                10, 8, 250);
    radio_group(d.controls, "Voltage Units", 2,
                {{DLG::UVAMP, "micro Volts per Amp"},
                 {DLG::NVM2, "nanoVolts per square-meter"},
                 {DLG::NVAM2, "nanoVolts per Amp-square meter"},
                 {DLG::VAMP, "Volts per Amp"}},
                270, 8, 270);
    // The time group at y = 116 is placed below the three-loop array group, which ends at 8 + 100
    // = 108.
    radio_group(d.controls, "Time Units", 3,
                {{DLG::MICROSEC, "micro seconds"}, {DLG::MILLISEC, "milli seconds"}, {DLG::SECONDS, "seconds"}}, 10,
                116, 250);
    // The units group at y = 140 is placed below the four-choice voltage group, which ends at 8 +
    // 124 = 132.
    radio_group(d.controls, "", 4, length_units(), 270, 140, 270);
    d.controls.push_back(label(DLG::SWEEPSLABEL, "Sweeps", 280, 220, 80));
    // The sweeps count starts at 1 and is limited to the range 1 to 100.
    DialogControl sweeps = ctl(DLG::SWEEPS, kit::CtlInteger, "1", 370, 216, 80);
    sweeps.min = 1;
    sweeps.max = 100;
    d.controls.push_back(sweeps);
    d.controls.push_back(button(1, "OK", 340, 256));
    d.controls.push_back(button(2, "Cancel", 440, 256));
    return d;
}

DialogResource save_changes() {
    DialogResource d;
    d.id = DLG::SAVECHANGES;
    d.caption = "Save Changes Dialog";
    // The field is read only, so the dialog shows the target name without letting the user edit
    // it.
    DialogControl name = ctl(DLG::SAVENAME, kit::CtlString, "", 12, 36, 330);
    name.state = kit::FieldReadOnly;
    // The buttons close with 6, 7 and 2, the values of DLG::YES, DLG::NO and DLG::CANCEL.
    d.controls = {label(0, "Save Changes To", 12, 12), name, button(6, "&Yes", 12, 76), button(7, "&No", 112, 76),
                  button(2, "&Cancel", 212, 76)};
    return d;
}

DialogResource shift_options() {
    DialogResource d;
    d.id = DLG::SHIFT;
    d.caption = "Shift Data Options";
    // Both groups have no caption. The first runs from y = 8 to 96 (10 + 6 + 72 = 88 high) and the
    // second from 116 to 180, above the buttons at 200.
    radio_group(d.controls, "", 1,
                {{DLG::MATCHLONG, "Shift to match Long spacing data"},
                 {DLG::MATCHSHORT, "Shift to match Short spacing data"},
                 {DLG::NOSHIFT, "Do not shift data"}},
                10, 8, 320);
    radio_group(d.controls, "", 2,
                {{DLG::REDUCE, "Shift Data and reduce number of points"},
                 {DLG::SHIFTSYNTH, "Shift Synthetics to match original data"}},
                10, 116, 320);
    d.controls.push_back(button(1, "OK", 10, 200));
    d.controls.push_back(button(2, "Cancel", 110, 200));
    return d;
}

DialogResource font_parameters() {
    DialogResource d;
    d.id = DLG::FONT;
    d.caption = "Font Parameters";
    // Only this dialog uses the height that radio_group returns: fonts is 22 + 6 + 3 * 24 = 100.
    const integer fonts = radio_group(
        d.controls, "Font", 1,
        {{DLG::COURIER, "Courier"}, {DLG::HELVETICA, "Helvetica/Arial"}, {DLG::TIMES, "Times Roman"}}, 10, 8, 200,
        DLG::FONTBOX);
    // The style group is taller (124), but it sits at x = 220, to the right of the fields below.
    // So only the font group's height sets where those fields go.
    radio_group(d.controls, "Style", 2,
                {{DLG::REGULAR, "Regular"}, {DLG::ITALIC, "Italic"}, {DLG::BOLD, "Bold"},
                 {DLG::BOLDITALIC, "Bold Italic"}},
                220, 8, 200, DLG::STYLEBOX);
    // Worked example: y = 8 + 100 + 14 = 122, so the width field sits at 122 and the height field
    // at 154. Each label sits 4 lower.
    const integer y = 8 + fonts + 14;
    d.controls.push_back(label(DLG::FONTWIDTHLABEL, "Width:", 14, y + 4, 60));
    d.controls.push_back(ctl(DLG::FONTWIDTH, kit::CtlReal, "", 80, y, 130));
    d.controls.push_back(label(DLG::FONTHEIGHTLABEL, "Height:", 14, y + 36, 60));
    d.controls.push_back(ctl(DLG::FONTHEIGHT, kit::CtlReal, "", 80, y + 32, 130));
    // OK and Cancel share the height field's row at x = 220 and 320, below the style group, which
    // ends at 8 + 124 = 132.
    d.controls.push_back(button(1, "OK", 220, y + 32));
    d.controls.push_back(button(2, "Cancel", 320, y + 32));
    return d;
}

}  // namespace

void REGISTERDIALOGS() {
    // Each resource is built once into the braced list, and the loop reads each one by const
    // reference.
    for (const DialogResource& d : {number_prompt(), integer_prompt(), print_selection(), dc_kind(), dcip_kind(),
                                    maxmin_kind(), tem_kind(), save_changes(), shift_options(), font_parameters()})
        kit::KitRegisterDialog(d);
    // After its own dialogs, this function registers the dialog families of the other resource
    // files.
    REGISTERGRIDDIALOGS();
    REGISTERMODELDIALOGS();
    REGISTERPROGRESSDIALOGS();
    REGISTERFLATDIALOGS();
    REGISTERVIEWDIALOGS();
    REGISTERMTDIALOGS();
}

void REGISTERRESOURCES() {
    // Menus and toolbars are registered before any dialog.
    REGISTERMENUS();
    REGISTERTOOLBARS();
    REGISTERDIALOGS();
}

}  // namespace qv
