// The commands of QVSN's menus, toolbars and floating menus: which exist in
// this build, and their handlers.
#pragma once

#include "dialogs/new_sounding.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// True when the command has a handler in this build and can run now (the
// Calculate commands: on the current sounding). A command that is not ready
// is shown disabled.
bool COMMANDREADY(integer ID);

// Runs the handler of a command id that arrived as a command message; an id
// without a ready handler does nothing.
void DOCOMMAND(integer ID);

// A TEM sweep that repeats too fast for its last gate, or a value the
// sounding's unit or loop needs that its record lacks (a coil area, a
// current, ...: TEMMISSINGTEXT), leaves the sounding without synthetics;
// the user is told so as an action that computes begins (a command that
// runs the forward routine, a model dragged on the plot, the model dialog's
// Forward), once however many runs it makes. VALUES false leaves the
// missing values to a command that names them itself before it changes
// anything (the Calculate commands).
void TEMSWEEPCHECK(bool VALUES = true);

// The forward run of an edit of the model that computes it at once (a model
// dragged on the plot, a layer split or deleted from the popup, the model
// dialog's Forward): a loop TEM sounding as TEMSWEEPCHECK tells it, then
// run; any other whose readings the forward routine cannot compute (a coil
// spacing or frequency of 0, an AB/2 of 0) has that named once, as the
// Calculate commands name it, and is not run: the model stays the user's
// edit, without synthetics.
void EDITFORWARD();

// After a file brought S (an import, Open, the reopen at start-up): the
// values its unit or loop needs that the file did not give (TEMMISSINGTEXT),
// and those the forward routine takes a stand-in for (TEMASSUMEDTEXT: a
// sweep's repetition frequency, the coil area of a receiver whose readings
// are per square metre), named in one box, when there are any. A loop side
// or receiver position beyond every sounding's reach is left to the box
// that named it with its value when the file was read.
void TEMVALUESNOTICE();

// Sets the enabled state of a command in the main window's menu and toolbar;
// a command that is not ready stays disabled whatever is asked.
void SETCOMMANDENABLED(integer ID, bool ON);

// Disables, in the main window, every command of the menus and toolbars that
// is not ready (after the menu has been installed).
void DISABLEUNREADY();

// ---- Handlers used from more than one place ------------------------------------

// Offers to save S when it has unsaved changes ("Save Changes Dialog"); Yes
// saves as File > Save does. False when the command that asked is to be
// dropped: Cancel, or a save that did not happen.
bool SAVECHANGES();

// File > Save: Save As for an unnamed sounding (a "*" in its name), else a
// save under its name.
void FILESAVE();

// File > Exit.
void FILEEXIT();

// The close request of the main window.
void MAINCLOSE();

// Menu and toolbar of S's data kind with their states; File > Key Data disabled.
void MENUSFORKIND();

// After the data kind changed from PREVTYPE: EM conductivity models hold
// conductivities in mS/m, all others resistivities in ohm-m, so the layer
// values of S's model are turned into the other when exactly one of the two
// kinds is EM conductivity (and the model plot is rescaled).
void CONDUCTIVITYSWITCH(const fstr<20>& PREVTYPE);

// Clears the view flags a data kind does not support (after a file is read).
void CLEARVIEWFLAGSOFKIND(const SOUNDING& S);

// Rescale rule after a file is read: when a panel the sounding shows (the
// data's NPANEL, the model's NPROP) has a zero axis length, both plots are
// rescaled (after the segment bookkeeping); frames stored for the other
// model-on-data layout are rescaled; otherwise the stored frames stay.
void RESCALEAFTERREAD();

}  // namespace qv
