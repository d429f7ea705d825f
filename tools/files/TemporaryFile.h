#pragma once
// The new file a replace writes beside the file it replaces. It is removed unless it takes that
// file's name, also when a signal that says no fault of the program's own (SIGTERM, SIGINT,
// SIGHUP, SIGXCPU and the like) ends the program meanwhile, whichever of the program's threads
// takes it (the BC compressor's workers among them): the program then ends by that signal, and the
// earlier file is left as it was. A signal the program ignores, handles itself or had blocked
// when the replace began is left as it set it.

#include <signal.h>

#include <mutex>
#include <string>

namespace tools::files {

class TemporaryFile {
public:
    // Creates "<name>.tmp.XXXXXX" beside the file, with the permissions a new file gets (the umask
    // applies); where the folder refuses a name that long, the name loses as many characters as
    // the suffix has, so that it fits wherever the file's own name does. Error() says why it
    // could not be made.
    explicit TemporaryFile(const std::string& file);
    // Removes the file unless it was renamed; a signal taken meanwhile then ends the program.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // 0 once made, or the errno value of the failure.
    int Error() const { return m_error; }
    int Descriptor() const { return m_descriptor; }
    // Closes the file and renames it over the file it replaces: 0, or the errno value of the
    // failure (EINTR when an ending signal came first).
    int CloseAndRename();

private:
    // One replace at a time: a signal's handler knows of one temporary.
    std::lock_guard<std::mutex> m_oneAtATime;
    sigset_t m_maskBefore;
    // The signals whose handler this replace set, for their default action.
    sigset_t m_handled;
    int m_folder = -1;
    std::string m_finalName;
    std::string m_name;
    int m_descriptor = -1;
    int m_error = 0;
};

}  // namespace tools::files
