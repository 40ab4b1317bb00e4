// quorvex-time: runs a command and writes its wall time, CPU user and system
// time (seconds, to the microsecond) and peak resident memory (KiB) as one
// line "wall user sys peak" to FILE. The command's own output passes through.
// Usage: quorvex-time -o FILE COMMAND [ARG...]
// A short run (a quarter of a second) needs finer figures than the hundredths
// that time(1) prints: one hundredth is 5% of it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double now()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: quorvex-time -o FILE COMMAND [ARG...]\n");
        return 2;
    }
    const char *outName = argv[2];
    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "quorvex-time: fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::fprintf(stderr, "quorvex-time: %s: %s\n", argv[3], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage use = {};
    pid_t waited;
    do
        waited = wait4(child, &status, 0, &use);
    while (waited < 0 && errno == EINTR);
    const double wall = now() - start;
    if (waited < 0) {
        std::fprintf(stderr, "quorvex-time: wait: %s\n", std::strerror(errno));
        return 2;
    }
    FILE *out = std::fopen(outName, "w");
    if (!out) {
        std::fprintf(stderr, "quorvex-time: %s: %s\n", outName, std::strerror(errno));
        return 2;
    }
    std::fprintf(out, "%.4f %.4f %.4f %ld\n", wall, seconds(use.ru_utime), seconds(use.ru_stime), use.ru_maxrss);
    std::fclose(out);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
