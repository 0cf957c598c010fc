// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/stop_signals.h"

#include <csignal>

namespace hollomer {
namespace {

volatile std::sig_atomic_t stop_signal = 0;
bool installed = false;
struct sigaction previous_int {};
struct sigaction previous_term {};

extern "C" void note_stop_signal(int signal_number) { stop_signal = signal_number; }

}  // namespace

void catch_stop_signals() {
    if (installed) return;
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
    installed = true;
}

void restore_stop_signals() {
    if (!installed) return;
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
    installed = false;
}

int pending_stop_signal() { return stop_signal; }

void clear_stop_signal() { stop_signal = 0; }

int stop_signal_status(int signal_number) { return 128 + signal_number; }

}  // namespace hollomer
