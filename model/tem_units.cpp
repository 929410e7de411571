/*
 * Maps a reading-unit label to its TEMUNIT flags and divisor. From these it derives the per-sweep
 * scale of turns, current and coil area that converts readings. It also lists the loop size,
 * turns, current and coil area a sounding still lacks, naming the sweeps concerned. TEMUNITOF is
 * used by every other routine here, and TEMMISSINGTEXT builds its message from TEMMISSING.
 */
#include "model/tem_units.h"

#include <cmath>

#include "model/em_layered.h"
#include "model/tem_sweeps.h"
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

// Rejects zero, negatives, NaN and infinities alike.
bool positive(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TEMUNIT TEMUNITOF(const fstr<10>& VUNIT) {
    for (const LABELUNIT& u : UNITS)
        if (*u.LABEL == VUNIT) return u.UNIT;
    // An unlisted label gets the same triple as the NVM2 and NTSEC entries.
    return {false, true, 1.0f};
}

real TEMRECEIVERAREA(const SOUNDING& S, integer K) {
    if (S.STYPE == TYPENAMES::COINCIDENTLOOP) {
        // A coincident loop receives with the loop itself, so its area is the loop side in metres,
        // squared. Other loops read the sweep's coil area, and get 0 outside 1..size.
        const real side = METERSPERUNIT(S) * S.LOOPX;
        return side * side;
    }
    return K >= 1 && K <= S.AREA->size() ? S.AREA(K) : 0.0f;
}

real TEMREADINGSCALE(const SOUNDING& S, integer K) {
    if (K < 1 || K > S.NTURNS->size() || K > S.AMPS->size()) return 0;
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    // The scale is turns / NANO, times the current unless the unit is per ampere, times the area
    // unless it is per area. Example: 2 turns, NANO 1e3, 5 A and not per ampere gives 0.01. A
    // non-positive or non-finite result becomes 0.
    double f = double(S.NTURNS(K)) / u.NANO;
    if (!u.PERAMP) f *= S.AMPS(K);
    if (!u.PERAREA) f *= TEMRECEIVERAREA(S, K);
    return positive(f) ? real(f) : 0.0f;
}

bool TEMPERSWEEPPATH(const SOUNDING& S) {
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    // The per-sweep path needs readings that are already per ampere and per area, and not from a
    // coincident loop.
    return u.PERAMP && u.PERAREA && S.STYPE != TYPENAMES::COINCIDENTLOOP;
}

namespace {

// "sweep 2", "sweeps 1 and 3", "sweeps 1 to 4 and 7": runs of three or more
// as their ends.
std::string sweeps_named(const std::vector<integer>& K) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < K.size();) {
        // K must be ascending, which sweeps_without guarantees. Example: {1,2,3,4,7} gives the run
        // "1 to 4" and then "7", and the join below makes "sweeps 1 to 4 and 7". A pair such as
        // {1,2} stays as "1" and "2".
        std::size_t j = i;
        while (j + 1 < K.size() && K[j + 1] == K[j] + 1) ++j;
        if (j >= i + 2) {
            parts.push_back(std::to_string(K[i]) + " to " + std::to_string(K[j]));
        } else {
            for (std::size_t m = i; m <= j; ++m) parts.push_back(std::to_string(K[m]));
        }
        i = j + 1;
    }
    std::string t = K.size() == 1 ? "sweep " : "sweeps ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Parts are separated by ", ", except the last, which is joined by " and ".
        if (i > 0) t += i + 1 == parts.size() ? " and " : ", ";
        t += parts[i];
    }
    return t;
}

}  // namespace

std::vector<TEMGAP> TEMMISSING(const SOUNDING& S, bool LFORWARD) {
    std::vector<TEMGAP> gaps;
    // Soundings that are not loop TEM soundings have nothing to report.
    if (!LISLOOPTEM(S.STYPE)) return gaps;
    const bool coincident = S.STYPE == TYPENAMES::COINCIDENTLOOP;
    // The forward routine models the square of a central loop and the
    // circle of a coincident one from LOOPX, a fixed loop from both sides;
    // the late-time formulas take both sides, the coincident loop's
    // relation the one.
    const bool both = LFORWARD ? S.STYPE == TYPENAMES::FIXEDLOOP : !coincident;
    if (!positive(S.LOOPX) || (both && !positive(S.LOOPY))) gaps.push_back({TEMNEED::LOOPSIZE, {}});
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    // For a forward run on the per-sweep path, the coil area is needed even though the readings
    // are per area.
    const bool receiver = LFORWARD && TEMPERSWEEPPATH(S);
    const integer n = TEMSWEEPCOUNT(S);
    // Only sweeps whose end is positive are checked. A sweep is listed when its value is not
    // positive.
    const auto sweeps_without = [&](auto value) {
        std::vector<integer> k;
        for (integer j = 1; j <= n; ++j)
            if (TEMSWEEPEND(S, j) > 0 && !positive(value(j))) k.push_back(j);
        return k;
    };
    const auto add = [&](TEMNEED what, bool needed, auto value) {
        if (!needed) return;
        std::vector<integer> k = sweeps_without(value);
        if (!k.empty()) gaps.push_back({what, std::move(k)});
    };
    add(TEMNEED::TURNS, true, [&](integer j) { return double(S.NTURNS(j)); });
    // The current matters only when the readings are not already per ampere.
    add(TEMNEED::CURRENT, !u.PERAMP, [&](integer j) { return double(S.AMPS(j)); });
    // A coincident loop receives with the loop itself.
    add(TEMNEED::COILAREA, !coincident && (!u.PERAREA || receiver), [&](integer j) { return double(S.AREA(j)); });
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
        const std::string of = g.SWEEPS.empty() ? std::string() : " of " + sweeps_named(g.SWEEPS);
        // Each gap is a line of its own, prefixed "- ".
        t += "\r\n- ";
        switch (g.WHAT) {
            case TEMNEED::LOOPSIZE:
                t += "the size of the transmitter loop (Loop Size)";
                break;
            case TEMNEED::TURNS:
                t += "the transmitter turns" + of + " (Tx Turns in the sweep table), which every reading needs";
                break;
            case TEMNEED::CURRENT:
                t += "the current" + of + " (Current (A) in the sweep table), which " + unit + " need";
                break;
            case TEMNEED::COILAREA:
                t += "the receiver coil area" + of + " (Coil Area (m**2) in the sweep table), which ";
                // When the readings are per area, the area is needed only by the forward routine's
                // receiver response, and the text says so.
                t += TEMUNITOF(S.VUNIT).PERAREA ? "the receiver's response needs for " + unit : unit + " need";
                break;
        }
    }
    return t;
}

}  // namespace qv
