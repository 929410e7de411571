// The kit's modal common dialogs: message boxes and the file selector, and the
// query for how the last dialog ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// Shows a modal message box and returns when it is closed; the exit code is read
// with KitDialogInfo(4). defaultButton is the position of the default button (0
// or out of range: the first). Text is shown as passed; CR LF breaks the line.
// Closing the box without a button counts as Cancel, or as the last button of a
// set without Cancel.
void WMessageBox(int32_t buttons, int32_t icon, int32_t defaultButton,
                 std::string_view text, std::string_view caption);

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

// Modal file selector. The filter is "Description|pattern|Description|pattern|",
// a pattern being one or more "*.ext" separated by ";"; extensions are matched
// without regard to case. `name` holds the starting name on entry (trailing
// blanks ignored; a folder part names the starting folder, otherwise the dialog
// starts in the current folder) and the chosen file's full path on exit with OK;
// on Cancel it is left unchanged. A starting folder that is no longer there (the
// current folder removed from under the program) gives the nearest folder above
// it that is, so a chosen name always goes into the folder the selector shows.
// KitDialogInfo(4) is 1 for OK and 2 for Cancel.
void WSelectFile(std::string_view filter, int32_t flags, std::string& name,
                 std::string_view title);

// What a save selector asks before the existing file PATH is replaced: true
// when the user lets it be replaced.
using ReplaceQuestion = std::function<bool(const std::string& PATH)>;
// The save selector's own question: "<PATH> already exists." and "Do you want
// to replace it?" under the caption TITLE, No first; true for Yes.
bool KitAskReplace(std::string_view PATH, std::string_view TITLE);
// WSelectFile, asking REPLACE in place of the selector's own question before
// an existing file is replaced (save selectors with PromptOn); a No shows the
// selector again. A caller that knows more of the file than that it exists
// (one another program put there since it was read) asks what it knows.
void WSelectFile(std::string_view filter, int32_t flags, std::string& name,
                 std::string_view title, const ReplaceQuestion& REPLACE);

// How dialogs ended: 1 the exit button of the last resource dialog, 4 the exit
// button of the last message box or file selector, 6 and 7 the screen x and y of
// the current resource dialog. Other codes give 0.
int32_t KitDialogInfo(int32_t code);

}  // namespace kit
