/*
 * Builds and runs the View Properties dialog of the sounding window, which edits the captions,
 * text sizes, line width and axis divisions of the data and model frames. CHOOSE picks the dialog
 * resource and builds the tab and size tables from the sounding's type, FILL loads the dialog and
 * writes those tables into it, and RUN passes UNITS, FIELDLEFT, TAKE and REDRAW to VIEWPROPSRUN,
 * which drives the message loop. Sizes, captions, the line width and the unit choice are stored as
 * their fields are left, while ranges and counts wait for TAKE. TAKE validates every field before
 * it changes anything, then rescales the axis lengths, updates the frames and redraws.
 */
#include "dialogs/view_properties.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "lib/messages.h"
#include "resources/view_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

// Lives for the whole run, so the unit choice and the undrawn sizes carry over from one opening of
// the dialog to the next.
VIEWPROPSTATE VIEWPROPS;

namespace {

using namespace VIEWDLG;
using A = AXISCAPTIONS;

// Sizes are kept in inches; a centimetre field shows the value times this, and input typed in
// centimetres is divided by it.
constexpr real CMPERINCH = 2.54f;

// A text height or offset: its inch and centimetre fields, where it is kept
// (in inches) and what the user calls it. A late size typed in inches waits
// for Apply or OK.
struct Size {
    integer inch, cm;
    real* value;
    const char* what;
    // When true, FIELDLEFT does not store a value typed into the inch field; TAKE stores it.
    bool late = false;
};

// One axis of a frame.
struct Axis {
    GNFRAME* frame = nullptr;
    bool x = true;
    // Each accessor returns a reference into the frame, so writes through it change the frame
    // itself, on its X or Y side as chosen by x.
    integer& count() const { return x ? frame->NDIVX : frame->NDIVY; }
    // The first decade's exponent of a logarithmic axis, the minor
    // divisions of a linear one.
    integer& second() const { return x ? frame->IEXPX : frame->IEXPY; }
    real& length() const { return x ? frame->XLEN : frame->YLEN; }
    real& start() const { return x ? frame->XMIN : frame->YMIN; }
    real& step() const { return x ? frame->XSTEP : frame->YSTEP; }
};

// One tab: the axis it edits and the caption it shows.
struct Tab {
    integer page;
    const char* title;  // nullptr keeps the resource's tab label
    integer caption_field;
    integer caption;    // the entry of AXIS_CAPTIONS it shows and edits
    integer count_field, second_field;
    integer start_field, step_field;  // 0 for logarithmic axes
    Axis axis;
    bool stored;        // a changed count or second integer marks the sounding unsaved
};

// A number field's value; false, with a message naming the field, when its
// text is not a number.
bool read_number(integer field, const char* what, real& value) {
    std::string text;
    kit::WDialogGetString(field, text);
    real v = 0;
    // Both unreadable text and a read value that is infinite or NaN are rejected, so only finite
    // numbers reach the caller; value is left untouched on failure.
    if (list_read(text, v) != ReadStatus::ok || !std::isfinite(v)) {
        // Only trailing spaces are trimmed, for the message; the field itself is not changed.
        std::string shown = text;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        WINMSG(std::string(what) + " must be a number, not \"" + shown + "\"");
        return false;
    }
    value = v;
    return true;
}

class Props {
public:
    Props(SOUNDING& s, SOUNDING& sm, GNFRAME2& df, GNFRAME2& mf) : S(s), SM(sm), DF(df), MF(mf) {}
    bool RUN();

private:
    SOUNDING& S;
    SOUNDING& SM;
    GNFRAME2& DF;
    GNFRAME2& MF;
    integer dialog = RESIST;
    std::vector<Tab> tabs;
    std::vector<Size> sizes;
    // The six axes that keep their length on the page, with that length.
    std::vector<std::pair<Axis, real>> lengths;

    void CHOOSE();
    void FILL();
    void UNITS(bool inches);
    void PUTSIZE(const Size& s);
    void FIELDLEFT(integer field);
    bool TAKE();
    void REDRAW();
};

void Props::CHOOSE() {
    const fstr<20>& t = S.STYPE;
    const bool maxmin = LISMAXMIN(t), mt = LISLANDMT(t), emc = LISEMC(t), tem = LISLOOPTEM(t);
    // More than one model property means the IP layout, unless the type is a max-min one.
    const bool ip = S.M.NPROP > 1;
    // The order of the tests sets the precedence: MAXMIN over IP over MT over RESIST. An MT
    // sounding with several properties therefore gets the IP dialog.
    dialog = maxmin ? MAXMIN : ip ? IP : mt ? MT : RESIST;

    const Axis data{&DF(1), false}, across{&DF(1), true}, lower{&DF(2), false}, depth{&MF(1), false},
        value{&MF(1), true}, ipvalue{&MF(2), true};

    if (maxmin)
        tabs.push_back({FIELDPAGE, nullptr, FIELDCAPTION, A::CLINQD, DATACOUNT, DATASECOND, FIELDSTART, FIELDSTEP,
                        data, true});
    else
        tabs.push_back({DATAPAGE, emc ? "Apparent Conductivity" : nullptr, DATACAPTION, emc ? A::APPCOND : A::CLRES,
                        DATACOUNT, DATASECOND, 0, 0, data, true});

    // The horizontal tab starts with the spacing caption and no retitling; the chain below picks
    // the first matching case.
    Tab h{maxmin || mt ? FREQPAGE : SPACINGPAGE, nullptr, XCAPTION, A::CLSPACE, XCOUNT, XSECOND, 0, 0, across,
          true};
    if (maxmin && S.ISNDVAR == 3) h.title = "Height", h.caption = A::CLHITE;
    else if (maxmin && S.ISNDVAR == 2) h.title = "Spacing", h.caption = A::CLSPACE;
    else if (maxmin || mt) h.title = "Frequency", h.caption = A::CLFREQ;
    else if (tem) h.title = "Time", h.caption = A::CLTIME;
    else if (emc) h.title = "Effective Depth", h.caption = A::EFFDEPTH;
    else {
        if (ip) h.title = "Spacing";
        // The dipole arrays keep the tab label but swap the caption for the n-spacing one.
        if (t == TYPENAMES::DIPOLEDIPOLE || t == TYPENAMES::POLEDIPOLE) h.caption = A::CLNSPC;
    }
    tabs.push_back(h);

    // Only the MT and IP dialogs have the lower data panel, on DF(2); its tab and its two sizes
    // exist only then.
    const bool lowerpanel = dialog == MT || dialog == IP;
    if (lowerpanel)
        tabs.push_back({PHASEPAGE, mt ? nullptr : "IP", PHASECAPTION, mt ? A::CLPHAS : A::CLPFE, PHASECOUNT,
                        PHASESECOND, PHASESTART, PHASESTEP, lower, false});
    tabs.push_back({maxmin ? MMDEPTHPAGE : DEPTHPAGE, nullptr, DEPTHCAPTION, A::CLDEPT, DEPTHCOUNT, DEPTHSECOND, 0,
                    0, depth, true});
    tabs.push_back({maxmin ? MMMODELPAGE : MODELPAGE, emc ? "Conductivity" : nullptr, MODELCAPTION,
                    emc ? A::COND : A::CLRESM, MODELCOUNT, MODELSECOND, 0, 0, value, true});
    if (dialog == IP)
        tabs.push_back({IPMODELPAGE, nullptr, IPCAPTION, A::CLPFEM, IPCOUNT, IPSECOND, IPSTART, IPSTEP, ipvalue,
                        false});

    PLOTSETTINGS& P = PLOTSET;
    sizes = {{NAMEIN, NAMECM, &P.HICNAME, "Data set name size"},
             {DATAHIGHIN, DATAHIGHCM, &P.HIDATV, "Label size (height)"},
             {DATAOFFIN, DATAOFFCM, &P.OFFDATV, "Label offset (towards graph)"},
             {XHIGHIN, XHIGHCM, &P.HIDATH, "Label size (height)"},
             {XOFFIN, XOFFCM, &P.OFFDATH, "Label offset (towards graph)"},
             {DEPTHHIGHIN, DEPTHHIGHCM, &P.HIMODV, "Label size (height)"},
             {DEPTHOFFIN, DEPTHOFFCM, &P.OFFMODV, "Label offset (towards graph)"},
             {MODELHIGHIN, MODELHIGHCM, &P.HIMODH, "Label size (height)"},
             {MODELOFFIN, MODELOFFCM, &P.OFFMODH, "Label offset (towards graph)"}};
    if (lowerpanel) {
        sizes.push_back({PHASEHIGHIN, PHASEHIGHCM, &VIEWPROPS.HIPHASE, "Label size (height)"});
        sizes.push_back({PHASEOFFIN, PHASEOFFCM, &P.OFFDATP, "Label offset (towards graph)"});
    }
    if (dialog == IP) {
        sizes.push_back({IPHIGHIN, IPHIGHCM, &VIEWPROPS.HIIPMODEL, "Label size (height)", true});
        sizes.push_back({IPOFFIN, IPOFFCM, &VIEWPROPS.OFFIPMODEL, "Label offset (towards graph)", true});
    }

    // All six axes are recorded even when their tab is absent, so TAKE keeps every frame's page
    // length. For example, 4 divisions of 2.5 give a total of 10.
    for (const Axis& a : {across, data, lower, value, depth, ipvalue})
        lengths.push_back({a, real(a.count()) * a.length()});
}

void Props::PUTSIZE(const Size& s) {
    kit::WDialogPutReal(s.inch, *s.value);
    kit::WDialogPutReal(s.cm, *s.value * CMPERINCH);
}

void Props::FILL() {
    kit::WDialogLoad(dialog);
    for (const Tab& t : tabs) {
        if (!t.title) continue;
        kit::WDialogSelect(t.page);
        kit::WDialogTitle(t.title);
    }
    kit::WDialogSelect(dialog);
    for (const Size& s : sizes) PUTSIZE(s);
    kit::WDialogPutInteger(LINEWIDTH, PLOTSET.LINEWIDTH);
    for (const Tab& t : tabs) {
        // Captions are shown without trailing blanks.
        kit::WDialogPutString(t.caption_field, AXIS_CAPTIONS(t.caption).trimmed());
        kit::WDialogPutInteger(t.count_field, t.axis.count());
        kit::WDialogPutInteger(t.second_field, t.axis.second());
        // A logarithmic tab has no start or increment fields.
        if (t.start_field == 0) continue;
        kit::WDialogPutReal(t.start_field, t.axis.start());
        kit::WDialogPutReal(t.step_field, t.axis.step());
    }
}

// Only the fields of the unit chosen take input; the others show the same
// sizes converted.
void Props::UNITS(bool inches) {
    kit::WDialogPutRadioButton(inches ? INCHES : CM);
    for (const Size& s : sizes) {
        kit::WDialogFieldState(s.inch, inches ? kit::FieldEnabled : kit::FieldDisabled);
        kit::WDialogFieldState(s.cm, inches ? kit::FieldDisabled : kit::FieldEnabled);
    }
}

void Props::FIELDLEFT(integer field) {
    kit::WDialogSelect(dialog);
    for (const Size& s : sizes) {
        if (field != s.inch && field != s.cm) continue;
        real v = 0;
        if (!read_number(field, s.what, v)) {
            PUTSIZE(s);
            kit::WDialogSetField(field);
            return;
        }
        // A centimetre entry is stored at once, even for a late size, and the inch field is
        // updated to match.
        if (field == s.cm) {
            *s.value = v / CMPERINCH;
            kit::WDialogPutReal(s.inch, *s.value);
        } else if (!s.late) {
            *s.value = v;
            kit::WDialogPutReal(s.cm, v * CMPERINCH);
        }
    }
    for (const Tab& t : tabs) {
        if (field == t.caption_field) {
            std::string text;
            kit::WDialogGetString(field, text);
            AXIS_CAPTIONS(t.caption) = text;
        }
        for (const auto& [f, what, now] : {std::tuple{t.start_field, "Start", t.axis.start()},
                                           std::tuple{t.step_field, "Increment", t.axis.step()}}) {
            real v = 0;
            // Start and increment are only checked here: a valid value is skipped, and an invalid
            // one restores the axis's current value and takes the focus back. Nothing is stored
            // until TAKE.
            if (f == 0 || field != f || read_number(f, what, v)) continue;
            kit::WDialogPutReal(f, now);
            kit::WDialogSetField(f);
        }
    }
    if (field == LINEWIDTH) kit::WDialogGetInteger(LINEWIDTH, PLOTSET.LINEWIDTH);
    if (field == INCHES || field == CM) {
        VIEWPROPS.LINCHUNITS = field == INCHES;
        UNITS(VIEWPROPS.LINCHUNITS);
    }
    // Any field left makes Apply available, whether or not it changed anything.
    kit::WDialogFieldState(APPLY, kit::FieldEnabled);
}

// Every field into its variable, the frames with the counts and the axes'
// lengths kept; false, with nothing changed, when a field does not hold a
// usable number.
bool Props::TAKE() {
    kit::WDialogSelect(dialog);
    // The unit is read from the radio buttons rather than from VIEWPROPS.LINCHUNITS, so input is
    // read from the fields that are currently enabled.
    int32_t unit = 0;
    kit::WDialogGetRadioButton(INCHES, unit);
    const bool inches = unit == 1;
    std::vector<real> values;
    for (const Size& s : sizes) {
        real v = 0;
        if (!read_number(inches ? s.inch : s.cm, s.what, v)) {
            kit::WDialogSetField(inches ? s.inch : s.cm);
            return false;
        }
        values.push_back(inches ? v : v / CMPERINCH);
    }
    // Holds one entry per tab, with {0, 0} for logarithmic tabs, so ranges[i] matches tabs[i] in
    // the loop that commits below.
    std::vector<std::pair<real, real>> ranges;
    for (const Tab& t : tabs) {
        real start = 0, step = 0;
        if (t.start_field == 0) {
            ranges.push_back({0, 0});
            continue;
        }
        if (!read_number(t.start_field, "Start", start)) {
            kit::WDialogSetField(t.start_field);
            return false;
        }
        const bool read = read_number(t.step_field, "Increment", step);
        // A step of 0 is what marks a logarithmic axis.
        if (read && step == 0) WINMSG("Increment must not be 0");
        if (!read || step == 0) {
            kit::WDialogSetField(t.step_field);
            return false;
        }
        ranges.push_back({start, step});
    }

    // Every check has passed, so from here on all values are committed.
    VIEWPROPS.LINCHUNITS = inches;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        *sizes[i].value = values[i];
        PUTSIZE(sizes[i]);
    }
    kit::WDialogGetInteger(LINEWIDTH, PLOTSET.LINEWIDTH);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const Tab& t = tabs[i];
        std::string text;
        kit::WDialogGetString(t.caption_field, text);
        AXIS_CAPTIONS(t.caption) = text;
        if (t.start_field != 0) {
            t.axis.start() = ranges[i].first;
            t.axis.step() = ranges[i].second;
        }
        int32_t count = 0, second = 0;
        kit::WDialogGetInteger(t.count_field, count);
        kit::WDialogGetInteger(t.second_field, second);
        // Only tabs marked stored can mark the sounding unsaved; the lower data and IP model tabs
        // never do.
        if (t.stored && (count != t.axis.count() || second != t.axis.second())) S.LSAVED = false;
        t.axis.count() = count;
        t.axis.second() = second;
    }
    // A count below 1 leaves the length as it is. Otherwise the page length is kept: a total of 10
    // with the count changed from 4 to 5 gives a length of 2 per division.
    for (auto& [a, total] : lengths)
        if (a.count() >= 1) a.length() = total / real(a.count());
    // The lower data panel shares the upper one's abscissa, the IP model
    // panel the resistivity panel's depths.
    COPYXAXIS(DF(2), DF(1));
    COPYYAXIS(MF(2), MF(1));
    // Each of the four frames goes through FINDAS only after its copied axes are final.
    for (GNFRAME* g : {&DF(1), &DF(2), &MF(1), &MF(2)}) FINDAS(*g);
    REDRAW();
    return true;
}

void Props::REDRAW() {
    // The status returned by REFRESH1D is not looked at.
    integer status = 0;
    REFRESH1D(S, SM, DF, MF, status);
    // Selects the dialog again so that the dialog calls after the redraw address it.
    kit::WDialogSelect(dialog);
}

bool Props::RUN() {
    CHOOSE();
    FILL();
    // The window number 0 is passed, so REDRAW runs only on expose or resize messages for window
    // 0.
    return VIEWPROPSRUN(
        dialog, 0, [&] { UNITS(VIEWPROPS.LINCHUNITS); }, [&](integer field) { FIELDLEFT(field); },
        [&] { return TAKE(); }, [&] { REDRAW(); });
}

}  // namespace

void VIEWDLG1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, logical& IERR) {
    Props p(S, SM, DATAFRAME, MODELFRAME);
    // RUN is true only after an accepted OK; Cancel or the close box gives IERR true.
    IERR = !p.RUN();
}

bool VIEWPROPSRUN(integer DIALOG, integer WIN, const std::function<void()>& UNITS,
                  const std::function<void(integer FIELD)>& FIELDLEFT, const std::function<bool()>& TAKE,
                  const std::function<void()>& REDRAW) {
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    kit::KitMessageEnable(kit::MsgPushButton, true);
    // Apply stays disabled until FIELDLEFT enables it after a field is left.
    kit::WDialogFieldState(APPLY, kit::FieldDisabled);
    UNITS();
    // Holds the field that input moved into, so that a change message with no field left can still
    // name the field being left.
    integer entered = 0;  // the field the input went into last
    bool ok = false;
    for (bool done = false; !done;) {
        integer type = 0;
        kit::Message m;
        kit::KitMessageWait(type, m);
        switch (type) {
            case kit::MsgExpose:
            case kit::MsgResize:
                if (m.win == WIN) REDRAW();
                break;
            case kit::MsgFieldChanged:
                if (m.value3 != DIALOG) break;
                // value1 is the field left and value2 the field entered; when value1 is not
                // positive, the field recorded as entered last is treated as the one left.
                FIELDLEFT(m.value1 > 0 ? m.value1 : entered);
                entered = m.value2;
                break;
            case kit::MsgPushButton:
                if (m.value3 != DIALOG) break;
                // OK ends the loop only when TAKE accepts every field; otherwise the dialog stays
                // open with the focus on the field that was rejected.
                if (m.value1 == OK) done = ok = TAKE();
                else if (m.value1 == CANCEL) done = true;
                else if (m.value1 == APPLY && TAKE()) {
                    // After a successful Apply, the focus moves to OK and Apply is disabled until
                    // another field is left.
                    kit::WDialogSetField(OK);
                    kit::WDialogFieldState(APPLY, kit::FieldDisabled);
                }
                break;
            // The frame's close box and Escape cancel.
            case kit::MsgCloseRequest:
                // Close requests for the dialog carry the negated dialog id, which sets them apart
                // from requests for the window WIN.
                if (m.win == -DIALOG) done = true;
                break;
            default: break;
        }
    }
    kit::WDialogUnload(DIALOG);
    return ok;
}

}  // namespace qv
