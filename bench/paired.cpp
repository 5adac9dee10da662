// paired: times two commands as whole processes, run in turn, and prints one row: each one's
// median wall time, the ratio (the second's time / the first's, so above 1 means the first
// is faster) taken pair by pair with its median and range, and the peak memory of each.
//
//   paired [--rounds N] [--setup CMD] LABEL OURS PEER
//
// OURS, PEER and the set-up are shell commands (sh -c); the set-up runs, untimed, before
// every timed run (to empty an output directory, say). Running the two in turn keeps the
// ratio meaningful on a machine whose speed drifts while it is measured. Peak memory is the
// largest resident size of any one process a command ran (the kernel's account of its
// children), in MB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

Run RunShell(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
    std::fprintf(stderr, "usage: paired [--rounds N] [--setup CMD] LABEL OURS PEER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string setup;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--setup" && i + 1 < argc) {
            setup = argv[++i];
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) return Usage();
    const std::string& label = positional[0];
    const std::string commands[2] = {positional[1], positional[2]};

    std::vector<double> times[2], ratios;
    double peak[2] = {0, 0};
    bool ok = true;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches, untimed
        Run runs[2];
        for (int k = 0; k < 2; ++k) {
            const int which = (round % 2 == 0) ? k : 1 - k;  // the order swaps every round
            if (!setup.empty()) RunShell(setup);
            runs[which] = RunShell(commands[which]);
        }
        if (round < 0) continue;
        for (int k = 0; k < 2; ++k) {
            ok = ok && runs[k].ok;
            times[k].push_back(runs[k].seconds);
            peak[k] = std::max(peak[k], runs[k].peakMegabytes);
        }
        ratios.push_back(runs[1].seconds / runs[0].seconds);
    }
    std::printf("%-44s %8.3f s %8.3f s  %5.2f (%4.2f-%4.2f)  %7.1f MB %7.1f MB%s\n", label.c_str(),
                Median(times[0]), Median(times[1]), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), peak[0], peak[1],
                ok ? "" : "  FAILED");
    return ok ? 0 : 1;
}
