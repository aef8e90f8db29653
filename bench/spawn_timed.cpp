// Runs one command and prints its wall-clock time in seconds, its peak
// resident set in KiB and its exit status, for bench/run_bench.py:
//     vorn_bench_spawn OUT PROGRAM ARG...   prints   0.812345 5532 0
// OUT becomes the command's standard output (opened inside the timed span,
// as a shell's redirection is); its standard input is /dev/null.
//
// A child's peak RSS counts the memory of the process it was spawned from,
// so a large launcher such as a Python interpreter would hide a small
// program's figure. This one stays small: C library calls only, linked
// without the C++ library.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double seconds_since(const timespec& start)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

int exit_status(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorn_bench_spawn OUT PROGRAM [ARG...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        std::fprintf(stderr, "vorn_bench_spawn: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ);
    close(out);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "vorn_bench_spawn: %s: %s\n", argv[2], std::strerror(failed));
        return 2;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "vorn_bench_spawn: wait4: %s\n", std::strerror(errno));
            return 2;
        }
    }
    double elapsed = seconds_since(start);
    std::printf("%.6f %ld %d\n", elapsed, usage.ru_maxrss, exit_status(status));
    return 0;
}
