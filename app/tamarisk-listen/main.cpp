// Runs the framework's HTTP listener alone, for load measurements: every request is
// answered 200 "OK". Usage: tamarisk-listen PORT [THREADS] [ADDRESS] [REQUESTS_PER_CONNECTION];
// stops on SIGINT/SIGTERM.
#include "framework/network/KWebListener.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [THREADS] [ADDRESS] [REQUESTS_PER_CONNECTION]\n", argv[0]);
        return 2;
    }
    Kvo::Network::KWebListener listener;
    if (argc > 2) listener.Setting.Threads = std::atoi(argv[2]);
    if (argc > 3) listener.Setting.Address = argv[3];
    if (argc > 4) listener.Setting.KeepAliveMaxRequests = std::atoi(argv[4]);
    if (!listener.StartHttpListener(std::atoi(argv[1]))) return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening on %s:%d with %d threads\n", listener.Setting.Address.c_str(), listener.Port(),
                listener.Setting.Threads);
    std::fflush(stdout);
    while (!g_stop) ::pause();
    listener.Stop();
    return 0;
}
