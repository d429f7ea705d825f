#pragma once
// A developer message: a full-screen page that stops the game to tell a designer that content is
// wrong. It shows the text under a title until pad 0 reports a button pressed (a button already
// held when the page opens does not count). A note then lets the game go on; an error ends the
// run with dev_message_exception.

#include <exception>

namespace tal {

class dev_message_exception : public std::exception {};

void show_dev_message(bool is_error, const char* text);

}  // namespace tal
