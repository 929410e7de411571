// The help window: an HTML manual (with its pictures beside it) shown in a
// browser window of the kit's own, with Contents, Back and Forward. The
// window stands beside the program's windows and takes no part in the
// message queue: reading the manual never interrupts the program's work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Shows the HTML file NAME in the help window at its contents (the anchor
// "contents" when the file has one, else its top), and brings the window to
// the front; later calls reuse the window. A file that cannot be read shows
// an empty page: the caller checks that the file is there.
void WHelpFile(std::string_view name);

}  // namespace kit

namespace kit::test {

// What the help window shows.
struct HelpView {
    bool shown = false;
    std::string file;     // the page's file, as a full path
    std::string anchor;   // the anchor scrolled to ("" none)
    std::string title;    // the window's title (the page's <title>)
    bool back = false, forward = false;  // the buttons are enabled
    std::string text;     // the page as plain text
    std::vector<std::string> missingPictures;  // <img> sources that did not load
    int x = 0, y = 0, width = 0, height = 0;  // the window's frame on the screen
};
// What the help window shows now (shown false when it is not shown).
HelpView helpWindow();

// A user in the help window: follows a link of the page (its href as
// written), presses Back, Forward or Contents. False when the window is not
// shown or the button is disabled.
bool helpFollow(std::string_view href);
// The user presses Back.
bool helpBack();
// The user presses Forward.
bool helpForward();
// The user presses Contents.
bool helpContents();

}  // namespace kit::test
