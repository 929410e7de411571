#include "forward/tem_units.h"

#include <cmath>

#include "lib/strings.h"
#include "forward/em_layered.h"
#include "forward/tem_sweeps.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

struct LABELUNIT {
    const fstr<10>* LABEL;
    TEMUNIT UNIT;
};

const LABELUNIT UNITS[] = {
    {&UNITLABELS::UVAMP, {true, false, 1e3f}},   {&UNITLABELS::USFUVAMP, {true, false, 1e3f}},
    {&UNITLABELS::VAMP, {true, false, 1e9f}},    {&UNITLABELS::NVAM2, {true, true, 1.0f}},
    {&UNITLABELS::USFNVAM2, {true, true, 1.0f}}, {&UNITLABELS::NVM2, {false, true, 1.0f}},
    {&UNITLABELS::NTSEC, {false, true, 1.0f}},   {&UNITLABELS::UVM2, {false, true, 1e3f}},
};

bool positive_value(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TEMUNIT TEMUNITOF(const fstr<10>& VUNIT) {
    for (const LABELUNIT& u : UNITS)
        if (*u.LABEL == VUNIT) return u.UNIT;
    return {false, true, 1.0f};
}

real TEMRECEIVERAREA(const SOUNDING& S, integer K) {
    if (S.STYPE == TYPENAMES::COINCIDENTLOOP) {
        const real side = METERSPERUNIT(S) * S.LOOPX;
        return side * side;
    }
    return K >= 1 && K <= S.AREA->size() ? S.AREA(K) : 0.0f;
}

real TEMREADINGSCALE(const SOUNDING& S, integer K) {
    if (K < 1 || K > S.NTURNS->size() || K > S.AMPS->size()) return 0;
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    double f = double(S.NTURNS(K)) / u.NANO;
    if (!u.PERAMP) f *= S.AMPS(K);
    if (!u.PERAREA) f *= TEMRECEIVERAREA(S, K);
    return positive_value(f) ? real(f) : 0.0f;
}

bool TEMPERSWEEPPATH(const SOUNDING& S) {
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    return u.PERAMP && u.PERAREA && S.STYPE != TYPENAMES::COINCIDENTLOOP;
}

namespace {

// "sweep 2", "sweeps 1 and 3", "sweeps 1 to 4 and 7": runs of three or more
// as their ends.
std::string sweeps_named(const std::vector<integer>& K) {
    const std::vector<std::string> parts = NUMBERRUNS(K);
    std::string t = K.size() == 1 ? "sweep " : "sweeps ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) t += i + 1 == parts.size() ? " and " : ", ";
        t += parts[i];
    }
    return t;
}

// The sweeps of S that have points and whose per-sweep value VALUE(k) is
// not a positive number.
template <typename VALUE>
std::vector<integer> sweeps_without(const SOUNDING& S, VALUE value) {
    std::vector<integer> k;
    const integer n = TEMSWEEPCOUNT(S);
    for (integer j = 1; j <= n; ++j)
        if (TEMSWEEPEND(S, j) > 0 && !positive_value(value(j))) k.push_back(j);
    return k;
}

// Appends the gap WHAT of the sweeps that lack VALUE, when any does.
template <typename VALUE>
void add_gap(std::vector<TEMGAP>& gaps, const SOUNDING& S, TEMNEED what, VALUE value) {
    std::vector<integer> k = sweeps_without(S, value);
    if (!k.empty()) gaps.push_back({what, std::move(k)});
}

// The value a gap names, with its sweeps and where it is typed: "the
// current of sweeps 1 and 3 (Current (A) in the sweep table)".
std::string named(const TEMGAP& g) {
    const std::string of = g.SWEEPS.empty() ? std::string() : " of " + sweeps_named(g.SWEEPS);
    switch (g.WHAT) {
        case TEMNEED::LOOPSIZE: return "the size of the transmitter loop (Loop Size)";
        case TEMNEED::RECEIVER: return "the receiver coil position (Receiver Coil Easting and Northing)";
        case TEMNEED::TURNS: return "the transmitter turns" + of + " (Tx Turns in the sweep table)";
        case TEMNEED::CURRENT: return "the current" + of + " (Current (A) in the sweep table)";
        case TEMNEED::COILAREA: return "the receiver coil area" + of + " (Coil Area (m**2) in the sweep table)";
        case TEMNEED::FREQUENCY: return "the repetition frequency" + of + " (Freq (Hz) in the sweep table)";
    }
    return {};
}

}  // namespace

std::vector<TEMGAP> TEMMISSING(const SOUNDING& S, bool LFORWARD) {
    std::vector<TEMGAP> gaps;
    if (!LISLOOPTEM(S.STYPE)) return gaps;
    const bool coincident = S.STYPE == TYPENAMES::COINCIDENTLOOP;
    // The forward routine models the square of a central loop and the
    // circle of a coincident one from LOOPX, a fixed loop from both sides;
    // the late-time formulas take both sides, the coincident loop's
    // relation the one.
    const bool both = LFORWARD ? S.STYPE == TYPENAMES::FIXEDLOOP : !coincident;
    auto side = [](real v) { return positive_value(v) && v <= GEOMETRYREACH; };
    if (!side(S.LOOPX) || (both && !side(S.LOOPY))) gaps.push_back({TEMNEED::LOOPSIZE, {}});
    // A fixed loop's field is computed, and its readings converted, where its
    // receiver lies (so are the readings of the wire instrument, whatever the
    // loop): a position that is no number, or one so far that no digit of the
    // field is left, gives nothing to compare. A loop that receives at its
    // centre reads no position.
    if (LRECEIVERPLACED(S) && (!LGEOMETRYOK(S.COILX, GEOMETRYREACH) || !LGEOMETRYOK(S.COILY, GEOMETRYREACH)))
        gaps.push_back({TEMNEED::RECEIVER, {}});
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    add_gap(gaps, S, TEMNEED::TURNS, [&](integer j) { return double(S.NTURNS(j)); });
    if (!u.PERAMP) add_gap(gaps, S, TEMNEED::CURRENT, [&](integer j) { return double(S.AMPS(j)); });
    // A coincident loop receives with the loop itself. A unit per square
    // metre of receiver leaves the area out of the readings; on the
    // per-sweep path the area only chooses the coil's response, which the
    // forward routine takes without it (TEMASSUMED).
    if (!coincident && !u.PERAREA) add_gap(gaps, S, TEMNEED::COILAREA, [&](integer j) { return double(S.AREA(j)); });
    return gaps;
}

std::string TEMMISSINGTEXT(const SOUNDING& S, bool LFORWARD) {
    const std::vector<TEMGAP> gaps = TEMMISSING(S, LFORWARD);
    if (gaps.empty()) return {};
    const std::string unit = "readings in " + S.VUNIT.trimmed();
    std::string t = LFORWARD ? "This sounding cannot be computed until these values are typed in Edit > Data:"
                             : "The readings cannot be shown as apparent resistivity until these values are "
                               "typed in Edit > Data:";
    for (const TEMGAP& g : gaps) {
        t += "\r\n- " + named(g);
        switch (g.WHAT) {
            case TEMNEED::LOOPSIZE:
            case TEMNEED::RECEIVER:
            case TEMNEED::FREQUENCY: break;
            case TEMNEED::TURNS: t += ", which every reading needs"; break;
            case TEMNEED::CURRENT:
            case TEMNEED::COILAREA: t += ", which " + unit + " need"; break;
        }
    }
    return t;
}

std::vector<TEMGAP> TEMASSUMED(const SOUNDING& S) {
    std::vector<TEMGAP> gaps;
    if (!LISLOOPTEM(S.STYPE)) return gaps;
    // The forward routine chooses the smaller coil for any area below 50
    // m^2, none included.
    if (TEMPERSWEEPPATH(S)) add_gap(gaps, S, TEMNEED::COILAREA, [&](integer j) { return double(S.AREA(j)); });
    // Without a repetition frequency the forward routine sums no earlier
    // edge of the bipolar waveform.
    add_gap(gaps, S, TEMNEED::FREQUENCY, [&](integer j) { return double(S.FREQ(j)); });
    return gaps;
}

std::string TEMASSUMEDTEXT(const SOUNDING& S) {
    const std::vector<TEMGAP> gaps = TEMASSUMED(S);
    if (gaps.empty()) return {};
    std::string t = "This sounding is computed with stand-ins for these values until they are typed in Edit > Data:";
    for (const TEMGAP& g : gaps) {
        t += "\r\n- " + named(g);
        if (g.WHAT == TEMNEED::COILAREA)
            t += ": the response of the smaller receiver coil (below 50 m**2) is assumed; readings in " +
                 S.VUNIT.trimmed() + " do not depend on the area";
        else if (g.WHAT == TEMNEED::FREQUENCY)
            t += ": a single turn-off is assumed, without the earlier edges of the bipolar waveform";
    }
    return t;
}

}  // namespace qv
