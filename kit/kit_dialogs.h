// The kit's modal common dialogs: message boxes and the file selector, and the
// query for how the last dialog ended. Their button sets, icons, exit codes
// and selector flags are in kitbase/kit_prompts.h, where the routines below
// the kit ask for them through the kit (WINDOWHOOKS).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kitbase/kit_prompts.h"

namespace kit {

// Shows a modal message box and returns when it is closed; the exit code is read
// with KitDialogInfo(4). defaultButton is the position of the default button (0
// or out of range: the first). Text is shown as passed; CR LF breaks the line.
// Closing the box without a button counts as Cancel, or as the last button of a
// set without Cancel.
void WMessageBox(int32_t buttons, int32_t icon, int32_t defaultButton,
                 std::string_view text, std::string_view caption);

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
