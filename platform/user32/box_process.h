#pragma once
// SDL shows a message box from a child process that it forks (under X11), over a connection to the
// display of the child's own. While a box is up, a child forked for it ends with the thread that
// waits on it, so that nothing of the program stays on the screen after the program, whatever ends
// it; and a quit request can close the box by ending that child.

namespace platform::user32 {

// Marks a box as up for its lifetime, shown by the calling thread. One box at a time.
class BoxProcess {
public:
    BoxProcess();
    ~BoxProcess();
    BoxProcess(const BoxProcess&) = delete;
    BoxProcess& operator=(const BoxProcess&) = delete;

    // A quit request closed the box, or is to close it before it shows.
    bool Closed() const;
};

// Both may be called from a signal handler.
bool BoxIsUp();
// Ends the child that shows the box, or, when it has not been forked yet, has it end as it starts.
void CloseBox();

}  // namespace platform::user32
