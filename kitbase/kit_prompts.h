// What the routines below the kit ask of the user through it: the message
// boxes' button sets, icons and exit codes, the file selector's flags (the
// kit's modal dialogs, kit/kit_dialogs.h, take the same), and the table
// through which they reach the kit's prompts, its message queue and its
// status bar (WINDOWHOOKS). The computation and the record's files build and
// run without a window: until a window kit fills the table, a box's text goes
// to standard error and its question gets the cautious answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kitbase/kit_message.h"

namespace kit {

// Button sets of a message box. The exit code is the position of the button
// pressed, counted from 1 in the order listed: OK/Cancel gives 1 or 2, Yes/No 1
// or 2, Yes/No/Cancel 1, 2 or 3.
enum MessageButtons : int32_t {
    MbOk = 0,
    MbOkCancel = 1,
    MbRetryCancel = 2,
    MbYesNo = 3,
    MbYesNoCancel = 4,
};

// The icon a message box shows beside its text.
enum MessageIcon : int32_t {
    IconNone = 0,
    IconStop = 1,
    IconQuestion = 2,
    IconWarning = 3,
    IconInformation = 4,
};

// Exit codes of a message box by button.
enum MessageExit : int32_t {
    ExitNotShown = 0,   // the box could not be shown
    ExitOk = 1,
    ExitYes = 1,
    ExitRetry = 1,
    ExitNo = 2,
};

// Flag bits of the file selector.
enum SelectFileFlags : int32_t {
    LoadDialog = 0,
    SaveDialog = 1,        // a save dialog rather than an open dialog
    PromptOn = 2,          // open: a name that does not exist may be given;
                           // save: ask before an existing file is replaced
    HideReadOnly = 4,      // accepted, no effect
    DirChange = 8,         // the chosen file's folder becomes the current folder
    AppendExt = 32,        // a name without one of the filter's extensions gets
                           // the selected filter's extension
};

// The two selectors the programs use. Open reads a file that is there: a name
// that is not is said to be missing and asked for again (it is never offered
// for creation, which would only end in a file that cannot be read). Save asks
// before an existing file is replaced. Both make the chosen folder current and
// append the filter's extension.
constexpr int32_t SelectOpen = DirChange | AppendExt;
constexpr int32_t SelectSave = SaveDialog | PromptOn | HideReadOnly | DirChange | AppendExt;

// What a save selector asks before the existing file PATH is replaced: true
// when the user lets it be replaced.
using ReplaceQuestion = std::function<bool(const std::string& PATH)>;

// What a window kit does for the routines below it, which have none of their
// own (WINDOWHOOKS). The kit fills it when it starts (KitInit) with its own
// modal dialogs, message queue and status bar, on the window's thread and
// refused elsewhere as they are; it puts the defaults back when it ends
// (KitShutdown). Without a window: a message box writes its caption and text
// to standard error and ends as not shown (ExitNotShown: no OK, no Yes, a
// Cancel where there is one), a file selector writes its title there and
// chooses nothing, no file is replaced, no message is ever pending, and the
// status bar's texts go nowhere.
struct WindowHooks {
    // A modal message box (WMessageBox: BUTTONS a MessageButtons, ICON a
    // MessageIcon, DEFAULTBUTTON the position of the default button);
    // returns its exit code (MessageExit: the position of the button pressed).
    int32_t (*MESSAGEBOX)(int32_t BUTTONS, int32_t ICON, int32_t DEFAULTBUTTON, std::string_view TEXT,
                          std::string_view CAPTION);
    // The modal file selector (WSelectFile: FILTER, FLAGS a SelectFileFlags
    // word, NAME the starting name and, on OK, the chosen file's full path),
    // asking REPLACE, when given, before an existing file is replaced; returns
    // 1 for OK, 2 for Cancel, 0 when no selector could be shown.
    int32_t (*SELECTFILE)(std::string_view FILTER, int32_t FLAGS, std::string& NAME, std::string_view TITLE,
                          const ReplaceQuestion* REPLACE);
    // The save selector's own question before the existing file PATH is
    // replaced (KitAskReplace), under the caption TITLE; true for Yes.
    bool (*ASKREPLACE)(std::string_view PATH, std::string_view TITLE);
    // Takes one pending message without waiting (KitMessagePeek); ITYPE is
    // MsgNone when there is none.
    void (*MESSAGEPEEK)(int32_t& ITYPE, Message& MESSAGE);
    // TEXT into part PART (1-based) of the main window's status bar
    // (KitStatusBarText).
    void (*STATUSBARTEXT)(int32_t PART, std::string_view TEXT);
};

// The calls from below the kit up to its prompts, queue and status bar:
// filled by KitInit and emptied by KitShutdown (kit/kit_app.h); read by the
// library's message boxes and interrupt poll (lib/messages.h), the .QVR
// file's Open and Save (sounding/qvrfile.h) and the modelling routines'
// status bar (inversion/model_hooks.h).
extern WindowHooks WINDOWHOOKS;
// Back to the routines of a program without a window.
void RESET_WINDOWHOOKS();

}  // namespace kit
