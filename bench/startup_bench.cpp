// SPDX-License-Identifier: MIT
// Start-up benchmark: runs each program many times, interleaved, and measures the
// wall time from just before the process is spawned until it reports its first
// window shown (see shownprobe.cpp), by the monotonic clock reading the program
// takes as it reports, with the peak resident memory it reports at that moment.
// The first program named is the baseline of the ratios.
//
//   startup_bench [--runs N] [--label TEXT] NAME=PROGRAM...
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::string path;
    std::vector<double> milliseconds;
    std::vector<double> residentKiB;
};

struct Sample {
    double milliseconds;
    double residentKiB;
};

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start of `path`; nothing when it fails or shows nothing within 20 s.
std::optional<Sample> startOnce(const std::string& path) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const std::int64_t start = monotonicNanoseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
        close(pipeEnds[0]);
        return std::nullopt;
    }

    std::string line;
    bool complete = false;
    while (!complete) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0)
            break;
        char buffer[256];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
        complete = line.find('\n') != std::string::npos;
    }
    const std::int64_t lineRead = monotonicNanoseconds();
    close(pipeEnds[0]);

    if (!complete)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || line.rfind("shown ", 0) != 0) {
        std::fprintf(stderr, "%s showed no window\n", path.c_str());
        return std::nullopt;
    }
    // "shown <peak resident KiB> <the program's monotonic clock, ns>"; without
    // the clock reading, the moment the line was read.
    char* end = nullptr;
    const double residentKiB = std::strtod(line.c_str() + 6, &end);
    const long long reported = std::strtoll(end, nullptr, 10);
    const std::int64_t shown = reported > start ? reported : lineRead;
    return Sample{static_cast<double>(shown - start) / 1e6, residentKiB};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string keyOf(const std::string& text) {
    std::string key;
    for (const char c : text)
        key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return key;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 30;
    std::string label = "default";
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--label" && i + 1 < argc) {
            label = argv[++i];
        } else if (const auto equals = argument.find('='); equals != std::string::npos) {
            programs.push_back({argument.substr(0, equals),
                                std::filesystem::absolute(argument.substr(equals + 1)).string(),
                                {},
                                {}});
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--label TEXT] NAME=PROGRAM...\n", argv[0]);
            return 2;
        }
    }
    if (programs.empty()) {
        std::fprintf(stderr, "no program named\n");
        return 2;
    }

    // The program writes its page file into the current directory: give the runs
    // one of their own.
    std::string directory =
        (std::filesystem::temp_directory_path() / "kervistest-startup-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr || chdir(directory.c_str()) != 0) {
        std::perror("temporary directory");
        return 1;
    }

    // Two unmeasured starts each fill the file and font caches.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        for (const Program& program : programs) {
            if (!startOnce(program.path))
                return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            const auto sample = startOnce(program.path);
            if (!sample)
                return 1;
            program.milliseconds.push_back(sample->milliseconds);
            program.residentKiB.push_back(sample->residentKiB);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up to the first window shown, %d runs each, platform %s (%s)\n", runs,
                platform != nullptr && *platform != '\0' ? platform : "default", label.c_str());
    std::printf("%-14s %10s %10s %10s %14s\n", "program", "median ms", "min ms", "max ms",
                "peak RSS KiB");
    const Program& baseline = programs.front();
    for (const Program& program : programs) {
        std::printf("%-14s %10.2f %10.2f %10.2f %14.0f\n", program.name.c_str(),
                    median(program.milliseconds),
                    *std::min_element(program.milliseconds.begin(), program.milliseconds.end()),
                    *std::max_element(program.milliseconds.begin(), program.milliseconds.end()),
                    median(program.residentKiB));
    }
    for (const Program& program : programs) {
        if (&program == &baseline)
            continue;
        std::printf("%s / %s: time %.3f, peak RSS %.3f\n", program.name.c_str(),
                    baseline.name.c_str(),
                    median(program.milliseconds) / median(baseline.milliseconds),
                    median(program.residentKiB) / median(baseline.residentKiB));
    }
    // Lines for scripts/bench to collect.
    for (const Program& program : programs) {
        const std::string key = "startup." + keyOf(label) + "." + keyOf(program.name);
        std::printf("result %s.ms %.3f\n", key.c_str(), median(program.milliseconds));
        std::printf("result %s.rss_kib %.0f\n", key.c_str(), median(program.residentKiB));
    }
    return 0;
}
