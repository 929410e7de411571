// The message boxes a test saw the program show, read back from the kit's
// log of prompts, and the OK answers queued for boxes a routine may show.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace qvtest {

// The texts of the message boxes shown since the prompts were last cleared.
std::vector<std::string> message_texts();

// A message box shown: 'I' information or 'W' warning, and its text.
struct Shown {
    char kind;
    std::string text;
};

// Queues OK as the answer to each of the next N message boxes.
void answer_boxes(int N);
// The message boxes shown, each checked to stand under one of CAPTIONS;
// then the answers no box took are dropped with the prompt log.
std::vector<Shown> take_boxes(std::initializer_list<const char*> CAPTIONS);
// SHOWN one a line, as "W: text".
std::string texts(const std::vector<Shown>& SHOWN);

}  // namespace qvtest
