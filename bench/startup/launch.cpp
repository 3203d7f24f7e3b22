// Runs one program and prints what its user waited for and what it cost: the microseconds from
// the launch to its end, its peak memory (maximum resident set, in kilobytes) and how it ended
// (its exit status, or 128 + the signal). Its own output goes nowhere.
// Usage: dremlin_launch PROGRAM [ARGUMENTS...]
// A program still running after a minute is stopped (SIGALRM, kept across exec), so that a
// window left open by mistake cannot hang a benchmark.
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::alarm(60);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return 2;
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const long long micros = (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
    const int ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%lld %ld %d\n", micros, usage.ru_maxrss, ended);
    return 0;
}
