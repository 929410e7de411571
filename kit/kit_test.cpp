/*
 * Keeps the process-wide test-mode state behind the kit::test hooks: a queue of scripted answers,
 * a log of the prompts shown and a queue of idle steps. The answer functions append to the answer
 * queue. When the kit shows a prompt it calls detail::takeAnswer, which logs the prompt and hands
 * out the front answer only if its kind matches. Misuse goes through detail::fail, which calls the
 * registered handler or prints and aborts. detail::runIdleStep runs one queued step per call while
 * test mode is on, and reset() empties every queue and resets the rest of the kit.
 */
#include "kit/kit_test.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "kit/draw_device.h"
#include "kit/kit_detail.h"

namespace kit {
namespace {

// Test mode: the scripted answers and what the prompts showed.
struct TestState {
    // Set by enable() and never cleared here; while it is false, recordPrompt, the setLastPrompt
    // functions and runIdleStep do nothing.
    bool on = false;
    // Only counts through live(), which also requires on.
    bool live = false;
    test::FailureHandler onFailure = nullptr;
    // Answers in the order queued; takeAnswer hands out only the front one.
    std::deque<detail::Answer> answers;
    // Log of the prompts shown; the setLastPrompt functions patch its last entry.
    std::vector<test::Prompt> prompts;
    // Idle steps, run front first, one per runIdleStep call.
    std::deque<test::Step> steps;
};
TestState g_test;

const char* promptKindName(test::Prompt::Kind k) {
    switch (k) {
    case test::Prompt::MessageBox: return "message box";
    case test::Prompt::FileSelect: return "file selector";
    case test::Prompt::Dialog: return "dialog";
    case test::Prompt::PopupMenu: return "floating menu";
    case test::Prompt::Printer: return "printer set-up";
    default: return "prompt";
    }
}

// Builds failure text for a queued answer: for file and printer answers code 1 means the name
// given and anything else Cancel, so cancelFile's code 2 reads as "file selector answer Cancel"; a
// dialog id of 0 (any dialog) is left out.
std::string describe(const detail::Answer& a) {
    std::string s = promptKindName(a.kind);
    if (a.kind == test::Prompt::FileSelect || a.kind == test::Prompt::Printer)
        s += a.code == 1 ? " answer \"" + a.text + "\"" : " answer Cancel";
    else if (a.kind == test::Prompt::Dialog)
        s += " answer: button " + std::to_string(a.code) + (a.id ? " of dialog " + std::to_string(a.id) : "");
    else if (a.kind == test::Prompt::PopupMenu)
        s += a.code ? " answer: command " + std::to_string(a.code) : " answer: no choice";
    else
        s += " answer " + std::to_string(a.code);
    return s;
}

// Dialogs and floating menus also show their id, and the text is added only when there is some.
std::string describe(const test::Prompt& p) {
    std::string s = promptKindName(p.kind);
    if (p.kind == test::Prompt::Dialog || p.kind == test::Prompt::PopupMenu) s += " " + std::to_string(p.id);
    s += " \"" + p.caption + "\"";
    if (!p.text.empty()) s += ": \"" + p.text + "\"";
    return s;
}

}  // namespace

namespace detail {

// Returns false when test mode is off or no step is left, and true after a step was taken, even an
// empty one.
bool runIdleStep() {
    if (!g_test.on || g_test.steps.empty()) return false;
    // The step is moved out and popped before it runs, so a step that queues more steps or calls
    // reset works on a queue it no longer sits in.
    test::Step step = std::move(g_test.steps.front());
    g_test.steps.pop_front();
    if (step) step();
    return true;
}

// When a handler is set the caller carries on, which is why callers such as takeAnswer return a
// fallback after calling this.
void fail(const std::string& what) {
    if (g_test.onFailure) {
        g_test.onFailure(what);
        return;
    }
    std::fprintf(stderr, "kit test failure: %s\n", what.c_str());
    std::abort();
}

void recordPrompt(const test::Prompt& p) {
    if (g_test.on) g_test.prompts.push_back(p);
}

// Both setters touch the most recent prompt, so they must follow the recordPrompt of the prompt
// they describe.
void setLastPromptExit(int32_t code) {
    if (g_test.on && !g_test.prompts.empty()) g_test.prompts.back().exitCode = code;
}

void setLastPromptWidth(int32_t width) {
    if (g_test.on && !g_test.prompts.empty()) g_test.prompts.back().width = width;
}

// The prompt is logged before any check, so even an unanswered or mismatched prompt shows up in
// prompts(); on failure answer is left untouched.
bool takeAnswer(const test::Prompt& shown, Answer& answer) {
    recordPrompt(shown);
    if (g_test.answers.empty()) {
        fail("no answer queued for " + describe(shown));
        return false;
    }
    // A kind mismatch leaves the answer queued, so the later prompt it was meant for can still
    // take it.
    if (g_test.answers.front().kind != shown.kind) {
        fail("the next queued answer is a " + describe(g_test.answers.front()) + ", but the program shows " +
             describe(shown));
        return false;
    }
    answer = g_test.answers.front();
    g_test.answers.pop_front();
    return true;
}

}  // namespace detail

namespace test {

void enable(FailureHandler onFailure) {
    g_test.on = true;
    g_test.onFailure = onFailure;
}

bool enabled() { return g_test.on; }

void setLive(bool on) { g_test.live = on; }
bool live() { return g_test.on && g_test.live; }

// Only live is cleared here; test mode itself and the failure handler stay as enable() set them.
void reset() {
    g_test.live = false;
    g_test.answers.clear();
    g_test.prompts.clear();
    g_test.steps.clear();
    detail::resetQueue();
    detail::closeAllWindows();
    detail::resetDialogs();
    DrawReset();
    resetSaves();
    // Closing windows may have queued messages of their own.
    detail::resetQueue();
}

namespace {
// Codes used by the wrappers below: for file selectors and printer set-ups 1 is OK and 2 Cancel,
// and text carries the name given with an OK.
void queue(Prompt::Kind kind, int32_t code, std::string text = {}) {
    detail::Answer a;
    a.kind = kind;
    a.code = code;
    a.text = std::move(text);
    g_test.answers.push_back(std::move(a));
}
}  // namespace

void whenIdle(std::vector<Step> steps) {
    for (auto& s : steps) g_test.steps.push_back(std::move(s));
}

std::size_t pendingSteps() { return g_test.steps.size(); }

void answerMessageBox(int32_t exitCode) { queue(Prompt::MessageBox, exitCode); }

void answerFile(std::string_view name) { queue(Prompt::FileSelect, 1, std::string(name)); }

void cancelFile() { queue(Prompt::FileSelect, 2); }

void answerPrinter(std::string_view pdfFile) { queue(Prompt::Printer, 1, std::string(pdfFile)); }

void cancelPrinter() { queue(Prompt::Printer, 2); }

// Built field by field because a dialog answer also carries the expected dialog id and the field
// edits.
void answerDialog(int32_t dialog, int32_t button, std::vector<FieldEdit> edits) {
    detail::Answer a;
    a.kind = Prompt::Dialog;
    a.code = button;
    a.id = dialog;
    a.edits = std::move(edits);
    g_test.answers.push_back(std::move(a));
}

void answerPopup(int32_t command) { queue(Prompt::PopupMenu, command); }

std::size_t pendingAnswers() { return g_test.answers.size(); }

// Joins the descriptions with "; ", front of the queue first; empty when nothing is queued.
std::string describePendingAnswers() {
    std::string s;
    for (const auto& a : g_test.answers) {
        if (!s.empty()) s += "; ";
        s += describe(a);
    }
    return s;
}

const std::vector<Prompt>& prompts() { return g_test.prompts; }

void clearPrompts() { g_test.prompts.clear(); }

}  // namespace test
}  // namespace kit
