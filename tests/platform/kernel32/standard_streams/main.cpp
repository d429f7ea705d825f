// Reports what a program of the platform finds as its own code starts: where each of its standard
// streams leads, one a line, then whether SIGPIPE is ignored. The report goes to the file that its
// argument names, opened first, so that it would take any standard stream left closed.

#include <signal.h>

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
    struct sigaction pipe = {};
    sigaction(SIGPIPE, nullptr, &pipe);
    report << "SIGPIPE " << (pipe.sa_handler == SIG_IGN ? "ignored" : "not ignored") << '\n';
    return report ? 0 : 1;
}
