// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/stop_signals.h"

#include <csignal>

namespace hollomer {
namespace {

// 0 while no signal is noted; a later signal replaces an earlier one.
volatile std::sig_atomic_t stop_signal = 0;
int holders = 0;
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3] {};
struct sigaction previous_pipe {};

extern "C" void note_stop_signal(int signal_number) { stop_signal = signal_number; }

}  // namespace

void catch_stop_signals() {
    // Only the first holder installs: a second pass would save this handler as the previous one
    // and lose the original.
    if (holders++ > 0) return;
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are resumed where the system can do so, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(stop_signals[i], &action, &previous[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe);
}

void restore_stop_signals() {
    // An unmatched call does nothing; otherwise only the last holder puts the handlers back.
    if (holders == 0 || --holders > 0) return;
    for (int i = 0; i < 3; ++i) sigaction(stop_signals[i], &previous[i], nullptr);
    sigaction(SIGPIPE, &previous_pipe, nullptr);
}

int pending_stop_signal() { return stop_signal; }

void clear_stop_signal() { stop_signal = 0; }

// SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143.
int stop_signal_status(int signal_number) { return 128 + signal_number; }

const char* stop_signal_word(int signal_number) {
    switch (signal_number) {
        case SIGTERM: return "terminated";
        case SIGHUP: return "hung up";
        default: return "interrupted";
    }
}

}  // namespace hollomer
