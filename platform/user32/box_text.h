#pragma once
// The text of a message box, from before the box shows until its user has read it. Should the
// program end meanwhile, whatever ends it (a quit request, a display gone), the text goes to stderr
// first: the box may never be seen, and the text says why the program failed.

#include <string>

namespace platform::user32 {

class BoxText {
public:
    // The text as stderr would show it, "<caption>: <text>".
    explicit BoxText(const std::string& line);
    // Writes the text to stderr, unless it was read or the program's end wrote it.
    ~BoxText();
    BoxText(const BoxText&) = delete;
    BoxText& operator=(const BoxText&) = delete;

    // The box was shown and answered.
    void Read();
};

// For the program's end: writes the text of a box not yet read, if any.
void WriteUnreadBoxText();

// Whether the text of a box is waiting to be read: the box is up or about to show.
bool BoxTextUnread();

}  // namespace platform::user32
