// Test soundings: fixed, known data that the tests of the exchange files,
// the session tests and the fuzz targets write and read back. Each fills S
// with its sounding (every array sized by its counts, limits cleared,
// nothing fixed or masked, no results), does its segment bookkeeping and
// gives SM S's data part with SM's own synthetics sized to it and SM's
// results cleared.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// "Test IP Data": a 17-point Schlumberger sounding with IP (pfe), MN a tenth
// of AB/2, and a four-layer model of resistivity and IP; marked saved.
void IPDATA(SOUNDING& S, SOUNDING& SM);

// "Test MT Data": 40 MT frequencies from about 384 Hz down to about
// 0.00055 Hz with apparent resistivity, phase and the error bars of both,
// and a seven-layer model; marked saved, weighted by its error bars.
void MTDATA(SOUNDING& S, SOUNDING& SM);

// "Test TEM Data": a fixed-loop TEM sounding of three sweeps (20, 17 and 16
// gates, times in milliseconds in TIME column 1, column 2 zero) with their
// transmitter and receiver parameters, pens 2, 4 and 6, synthetics unset
// (1.0E20), and a three-layer model; not saved.
void TEMDATA(SOUNDING& S, SOUNDING& SM);

}  // namespace qv
