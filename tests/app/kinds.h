// Soundings of each data kind, with the results a user has on the screen
// after some work (a layered model with its synthetics, equivalent models, a
// smooth model with its synthetics), made the program's current sounding as
// Open makes a sounding current, for tests that look at the whole window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/draw_device.h"
#include "sounding/sounding.h"

namespace apptest {

struct Kind {
    std::string name;
    std::function<qv::SOUNDING()> make;
};

// Resistivity (Schlumberger, and dipole-dipole), resistivity with IP,
// MaxMin, EM conductivity, MT and central-loop TEM.
std::vector<Kind> kinds();

// The sounding of the kind of that name.
qv::SOUNDING kind(const std::string& name);

// S becomes the current sounding with SM its smooth twin, both with every
// result a plot can show; menus and toolbar follow the kind, both plots are
// rescaled and the main window redrawn.
void install(qv::SOUNDING S);

// What was drawn, read back: the strokes of pen colour COLOUR whose two ends
// both lie in X0 <= x <= X1 (page units), and the texts.
int strokes(const kit::Recorder& rec, int colour, float x0 = -100, float x1 = 100);
bool drawn(const kit::Recorder& rec, const std::string& text);
// The notes drawn inside the panels that begin with HEAD ("Model ",
// "Readings "), in order, one drawn on two lines (the first ending in ":")
// read as one.
std::vector<std::string> panel_notes(const kit::Recorder& rec, const std::string& head);

}  // namespace apptest
