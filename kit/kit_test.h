// Hooks through which tests drive the kit: answers to modal prompts are queued
// in advance, messages are injected, and what was shown is read back. In test
// mode no prompt ever waits for a person: a prompt with no queued answer is
// reported to the failure handler and answered as if cancelled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_message.h"

namespace kit::test {

// Receives a description of every misuse found in test mode (an unanswered
// prompt, an answer of the wrong kind or out of range, a wait with nothing to
// wait for). Without a handler the kit prints the description and aborts.
using FailureHandler = void (*)(const std::string& what);

// Switches test mode on. Call before KitInit.
void enable(FailureHandler onFailure);
bool enabled();

// Clears the message queue, the queued answers and the prompt log, restores the
// default message enables, closes every window and resets the dialog exit codes.
void reset();

// Live prompts: the real message boxes and file selectors are shown and the
// queued answers are given to them as a user would (the button pressed, the name
// typed and accepted). Off by default and after reset.
void setLive(bool on);
bool live();

// Queues the answer to the next message box: the exit code (the position of the
// button, see kit_dialogs.h).
void answerMessageBox(int32_t exitCode);
// Queues the answer to the next file selector: the name the user picks (relative
// to the folder the selector starts in, or absolute). The kit then treats it as
// the real selector does: extension appended, folder made current, the
// confirmation before replacing a file asked as a message box (queue its answer
// after this one).
void answerFile(std::string_view name);
// Queues a Cancel of the next file selector.
void cancelFile();
// Answers not yet taken by a prompt.
std::size_t pendingAnswers();
// A description of the answers still queued, for failure messages.
std::string describePendingAnswers();

// What a prompt showed.
struct Prompt {
    enum Kind { MessageBox, FileSelect, Other } kind = Other;
    std::string caption;   // message-box caption or selector title, as passed
    std::string text;      // message-box text, or the selector's filter
    int32_t buttons = 0;   // message box: button set; selector: flag word
    int32_t icon = 0;
    int32_t defaultButton = 0;
    int32_t exitCode = 0;  // how it ended
};
const std::vector<Prompt>& prompts();
void clearPrompts();

// Puts a message into the queue as a window would (the enables apply; the time
// field is kept as given, so tests control click timing).
void postMessage(int32_t type, const Message& message);
// Messages waiting in the queue.
std::size_t queuedMessages();

// Real window events, delivered to a window's drawing area as the window system
// would: mouse press (kind 4), release (5) or move (6) with button 1 left,
// 2 middle, 3 right at pixel (px, py) of the drawing area.
void sendMouse(int32_t win, int32_t kind, int32_t button, double px, double py);
// A close request from the window's frame.
void requestClose(int32_t win);
// Resizes a window's drawing area to w by h pixels.
void resizeCanvas(int32_t win, int32_t w, int32_t h);
// Pixel size of a window's drawing area.
void canvasSize(int32_t win, int32_t& w, int32_t& h);

// Read-back of the main window.
std::string windowTitle(int32_t win);
std::string statusBarText(int32_t part);
int32_t statusBarParts();

}  // namespace kit::test
