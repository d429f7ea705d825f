// Reports what a program of the platform finds as its own code starts: where each of its standard
// streams leads, one a line, then what a write to a pipe whose reader has gone does (where SIGPIPE
// ends the program, nothing). The report goes to the file that its argument names, opened first, so
// that it would take any standard stream left closed.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::ofstream report(argv[1]);
    for (int stream = 0; stream <= 2; ++stream) {
        std::error_code error;
        const std::filesystem::path target =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(stream), error);
        report << (error ? "closed" : target.string()) << '\n';
    }
    report.flush();
    int ends[2];
    if (::pipe(ends) != 0)
        return 1;
    ::close(ends[0]);
    const bool failed = ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
    report << "a write to a pipe nobody reads " << (failed ? "fails" : "does something else") << '\n';
    return report ? 0 : 1;
}
