#pragma once
// Runs the real lastbell program as a child process and keeps what it printed.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lb::soak {

struct ProgramRun {
    int status = -1;  ///< as waitpid gives it
    std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs lastbell with `args` (any bytes) in `dir`, standard input empty and
/// its output in files there. A run that hangs ends by SIGALRM, which shows
/// in the status as a signal.
inline ProgramRun RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    const std::filesystem::path out = dir / "out", err = dir / "err", in = dir / "stdin";
    std::ofstream(in, std::ios::binary | std::ios::trunc);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(97);
        const int i = ::open(in.c_str(), O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::alarm(120);
        std::vector<char*> argv{const_cast<char*>("lastbell")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LASTBELL_EXE, argv.data());
        ::_exit(98);
    }
    ProgramRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) r.status = status;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

}  // namespace lb::soak
