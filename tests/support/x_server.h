#pragma once
// An X server of the test's own (Xvfb, on a display number it finds free), so that a test can end
// the display under the program it runs. Without Xvfb installed it does not start.

#include <sys/types.h>

#include <string>

namespace testsupport {

class XServer {
public:
    XServer();
    // A server still running is killed.
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Started() const { return m_pid > 0; }
    // The display's name, ":N".
    const std::string& Name() const { return m_name; }
    // The text (a pattern of what a program says) with every "{display}" in it replaced by Name().
    std::string Naming(std::string text) const;
    // Ends the server by the signal and waits until it has.
    void End(int signal);
    // Stops the server (SIGSTOP): it answers nobody, and its clients wait for it.
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace testsupport
