#include "dialogs/well_log_view.h"

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/view_properties.h"
#include "graphics/view_settings.h"
#include "graphics/well_log_plot.h"
#include "guilib/grid_fields.h"
#include "kit/kit_resdialog.h"
#include "lib/graph_frame.h"
#include "lib/messages.h"
#include "resources/welllog_dialog_ids.h"

namespace qv {

namespace {

using namespace LOGDLG;

constexpr real CMPERINCH = 2.54f;

// The counts a spin takes, and the decades single precision holds.
constexpr integer MOSTDIVISIONS = 500, LOWESTDECADE = -45, HIGHESTDECADE = 38;

// A text height or offset: its inch and centimetre fields, where it is kept
// (in inches), what the user calls it, and the value the fields show now.
struct Size {
    integer inch, cm;
    real* value;
    std::string what;
    real shown = 0;
};

// One tab: the caption it edits and its axis. A linear axis has a start, an
// increment and minor divisions; the logarithmic one a first decade.
struct Tab {
    integer page;
    const char* name;
    integer captionfield;
    fstr<40>* caption;
    integer countfield, secondfield, startfield, stepfield;  // start and step 0: logarithmic
};

// What a tab's fields hold, read and checked.
struct TabValues {
    std::string caption;
    integer count = 0, second = 0;
    real start = 0, step = 0;
};

class LogProps {
public:
    LogProps(const WELLLOGREC& w, GNFRAME2& f, integer win) : W(w), F(f), WIN(win) {}
    bool RUN();

private:
    const WELLLOGREC& W;
    GNFRAME2& F;
    integer WIN;
    std::vector<Size> sizes;
    std::vector<Tab> tabs;
    bool inches = false;
    // The axes' lengths on the page: resistivity, depth, conductance.
    real Lx1 = 0, Ly1 = 0, Lx2 = 0;

    void FILL();
    void UNITS();
    void PUTSIZE(const Size& s);
    void FIELDLEFT(integer field);
    bool READTAB(const Tab& t, TabValues& v);
    bool TAKE();
    void REDRAW() {
        LOGREDRAW(W, F, WIN);
        kit::WDialogSelect(PROPERTIES);
    }
};

void LogProps::PUTSIZE(const Size& s) {
    kit::WDialogPutReal(s.inch, s.shown);
    kit::WDialogPutReal(s.cm, s.shown * CMPERINCH);
}

void LogProps::FILL() {
    PLOTSETTINGS& P = PLOTSET;
    sizes = {{NAMEIN, NAMECM, &P.HICNAME, "Data set name size"},
             {DEPTHHIGHIN, DEPTHHIGHCM, &P.HILOGV, "Depth: Label size (height)"},
             {DEPTHOFFIN, DEPTHOFFCM, &P.OFFLOGV, "Depth: Label offset (towards graph)"},
             {RESISTHIGHIN, RESISTHIGHCM, &P.HILOGH, "Resistivity: Label size (height)"},
             {RESISTOFFIN, RESISTOFFCM, &P.OFFLOGH, "Resistivity: Label offset (towards graph)"},
             {CONDHIGHIN, CONDHIGHCM, &P.HILOGC, "Cum Conductance: Label size (height)"},
             {CONDOFFIN, CONDOFFCM, &P.OFFLOGC, "Cum Conductance: Label offset (towards graph)"}};
    tabs = {{DEPTHPAGE, "Depth", DEPTHCAPTION, &LOGCAPTIONS.DEPTH, DEPTHCOUNT, DEPTHMINOR, DEPTHSTART, DEPTHSTEP},
            {RESISTPAGE, "Resistivity", RESISTCAPTION, &LOGCAPTIONS.RESIST, RESISTCOUNT, RESISTDECADE, 0, 0},
            {CONDPAGE, "Cum Conductance", CONDCAPTION, &AXIS_CAPTIONS(AXISCAPTIONS::CUMCOND), CONDCOUNT, CONDMINOR,
             CONDSTART, CONDSTEP}};
    Lx1 = real(F(1).NDIVX) * F(1).XLEN;
    Ly1 = real(F(1).NDIVY) * F(1).YLEN;
    Lx2 = real(F(2).NDIVX) * F(2).XLEN;

    kit::WDialogLoad(PROPERTIES);
    // The sounding window's model resistivity page, under the log's title.
    kit::WDialogSelect(RESISTPAGE);
    kit::WDialogTitle("Resistivity");
    kit::WDialogSelect(PROPERTIES);
    for (Size& s : sizes) {
        s.shown = *s.value;
        PUTSIZE(s);
    }
    const GNFRAME &G = F(1), &C = F(2);
    const struct {
        integer count, second;
        real start, step;
    } axes[3] = {{G.NDIVY, G.IEXPY, G.YMIN, G.YSTEP}, {G.NDIVX, G.IEXPX, 0, 0}, {C.NDIVX, C.IEXPX, C.XMIN, C.XSTEP}};
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        const Tab& t = tabs[k];
        kit::WDialogPutString(t.captionfield, t.caption->trimmed());
        kit::WDialogPutInteger(t.countfield, axes[k].count);
        kit::WDialogPutInteger(t.secondfield, axes[k].second);
        if (t.startfield == 0) continue;
        kit::WDialogPutReal(t.startfield, axes[k].start);
        kit::WDialogPutReal(t.stepfield, axes[k].step);
    }
}

// Only the fields of the unit chosen take input; the others show the same
// sizes converted.
void LogProps::UNITS() {
    kit::WDialogSelect(PROPERTIES);
    kit::WDialogPutRadioButton(inches ? INCHES : CM);
    for (const Size& s : sizes) {
        kit::WDialogFieldState(s.inch, inches ? kit::FieldEnabled : kit::FieldDisabled);
        kit::WDialogFieldState(s.cm, inches ? kit::FieldDisabled : kit::FieldEnabled);
    }
}

// A size left shows its value in the other unit; a caption changed waits
// for Apply. Nothing is kept before Apply or OK.
void LogProps::FIELDLEFT(integer field) {
    kit::WDialogSelect(PROPERTIES);
    if (field == INCHES || field == CM) {
        inches = field == INCHES;
        UNITS();
        return;
    }
    for (Size& s : sizes) {
        if (field != s.inch && field != s.cm) continue;
        real v = 0;
        std::string text;
        if (!QVREADREALFIELD(field, v, text) || text.empty()) {
            WINMSG(NOTANUMBER(s.what, text));
            PUTSIZE(s);
            kit::WDialogSetField(field);
            return;
        }
        s.shown = field == s.cm ? v / CMPERINCH : v;
        kit::WDialogPutReal(field == s.cm ? s.inch : s.cm, field == s.cm ? s.shown : v * CMPERINCH);
        kit::WDialogFieldState(APPLY, kit::FieldEnabled);
        return;
    }
    for (const Tab& t : tabs)
        for (integer f : {t.captionfield, t.countfield, t.secondfield, t.startfield, t.stepfield})
            if (f != 0 && field == f) kit::WDialogFieldState(APPLY, kit::FieldEnabled);
}

// The fields of tab T, checked; false, after a message naming the field, when
// one cannot be taken.
bool LogProps::READTAB(const Tab& t, TabValues& v) {
    auto refuse = [&](integer field, const std::string& why) {
        WINMSG(why);
        kit::WDialogSetField(field);
        return false;
    };
    std::string text;
    const std::string tab = std::string(t.name) + ": ";
    kit::WDialogGetString(t.captionfield, v.caption);
    if (!QVREADINTEGERFIELD(t.countfield, v.count, text) || text.empty())
        return refuse(t.countfield, NOTANUMBER(tab + "Axis has", text));
    const char* counted = t.startfield == 0 ? "decades" : "major divisions";
    if (v.count < 1 || v.count > MOSTDIVISIONS)
        return refuse(t.countfield, tab + "The axis needs 1 to " + std::to_string(MOSTDIVISIONS) + " " + counted +
                                        ", not " + std::to_string(v.count) + ".");
    const char* second = t.startfield == 0 ? "Decades, starting with 10**" : "Minor Divisons";
    if (!QVREADINTEGERFIELD(t.secondfield, v.second, text) || text.empty())
        return refuse(t.secondfield, NOTANUMBER(tab + second, text));
    if (t.startfield == 0) {
        if (v.second < LOWESTDECADE || v.second + v.count > HIGHESTDECADE + 1)
            return refuse(t.secondfield, tab + "The axis must lie within 10**" + std::to_string(LOWESTDECADE) +
                                             " .. 10**" + std::to_string(HIGHESTDECADE + 1) + ".");
        return true;
    }
    if (v.second < 0) return refuse(t.secondfield, tab + "The minor divisions cannot be fewer than 0.");
    if (!QVREADREALFIELD(t.startfield, v.start, text) || text.empty())
        return refuse(t.startfield, NOTANUMBER(tab + "Major Divisons, starting at", text));
    if (!QVREADREALFIELD(t.stepfield, v.step, text) || text.empty())
        return refuse(t.stepfield, NOTANUMBER(tab + "Incrementing in", text));
    if (!(v.step > 0)) return refuse(t.stepfield, tab + "The increment must be above 0.");
    if (!std::isfinite(v.start + real(v.count) * v.step))
        return refuse(t.stepfield, tab + "The axis reaches beyond the numbers the program holds.");
    return true;
}

// Every field into its setting, the frames with the axes' lengths kept;
// false, with nothing changed, when a field cannot be taken.
bool LogProps::TAKE() {
    kit::WDialogSelect(PROPERTIES);
    int32_t unit = 0;
    kit::WDialogGetRadioButton(INCHES, unit);
    const bool in = unit == 1;
    std::vector<real> values;
    for (const Size& s : sizes) {
        const integer field = in ? s.inch : s.cm;
        real v = 0;
        std::string text;
        if (!QVREADREALFIELD(field, v, text) || text.empty()) {
            WINMSG(NOTANUMBER(s.what, text));
            kit::WDialogSetField(field);
            return false;
        }
        values.push_back(in ? v : v / CMPERINCH);
    }
    std::vector<TabValues> axes(tabs.size());
    for (std::size_t k = 0; k < tabs.size(); ++k)
        if (!READTAB(tabs[k], axes[k])) return false;

    VIEWPROPS.LINCHUNITS = in;
    inches = in;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        *sizes[i].value = sizes[i].shown = values[i];
        PUTSIZE(sizes[i]);
    }
    for (std::size_t k = 0; k < tabs.size(); ++k) *tabs[k].caption = axes[k].caption;
    GNFRAME &G = F(1), &C = F(2);
    const TabValues &depth = axes[0], &resist = axes[1], &cond = axes[2];
    G.NDIVY = depth.count;
    G.IEXPY = depth.second;
    G.YMIN = depth.start;
    G.YSTEP = depth.step;
    G.YLEN = Ly1 / real(depth.count);
    G.NDIVX = resist.count;
    G.IEXPX = resist.second;
    G.XMIN = real(std::pow(10.0, double(resist.second)));
    G.XLEN = Lx1 / real(resist.count);
    C.NDIVX = cond.count;
    C.IEXPX = cond.second;
    C.XMIN = cond.start;
    C.XSTEP = cond.step;
    C.XLEN = Lx2 / real(cond.count);
    // The two panels share one depth axis.
    COPYYAXIS(C, G);
    FINDAS(G);
    FINDAS(C);
    REDRAW();
    return true;
}

bool LogProps::RUN() {
    FILL();
    inches = VIEWPROPS.LINCHUNITS;
    // Unloaded at the end, not kept hidden: the resistivity page is the
    // sounding window's too, and a page id must name one loaded dialog.
    return VIEWPROPSRUN(
        PROPERTIES, WIN, [&] { UNITS(); }, [&](integer field) { FIELDLEFT(field); }, [&] { return TAKE(); },
        [&] { REDRAW(); });
}

}  // namespace

void VIEWLOGDLG(const WELLLOGREC& W, GNFRAME2& LOGFRAME, const integer& LOGWIN, logical& IERR) {
    LogProps p(W, LOGFRAME, LOGWIN);
    IERR = !p.RUN();
}

}  // namespace qv
