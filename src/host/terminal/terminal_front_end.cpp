// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo played in the terminal it was started from: raw keyboard, the alternate screen, and a
// writer thread that sends the latest frame when the terminal has taken the one before.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/front_end.h"
#include "host/stop_signals.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_keys.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

// Entered when the first frame is shown: the alternate screen, no cursor, no line wrap.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Undoes everything a frame or the entering may have left set.
constexpr std::string_view leave_sequence = "\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the signal handlers may touch; lock-free atomics, as the writer thread touches them too.
std::atomic<int> pending_signal = 0;
std::atomic<int> window_resized = 0;
std::atomic<int> suspend_asked = 0;
std::atomic<int> screen_entered = 0;
std::atomic<int> terminal_raw = 0;
static_assert(std::atomic<int>::is_always_lock_free);
int signal_out_fd = -1;
int signal_in_fd = -1;
struct termios signal_saved_modes {};

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[NSIG];

// Async-signal-safe: put the terminal back as it was.
void restore_terminal_now() {
    if (screen_entered.exchange(0)) {
        const char* p = leave_sequence.data();
        size_t left = leave_sequence.size();
        while (left > 0) {
            ssize_t n = ::write(signal_out_fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (terminal_raw.exchange(0)) ::tcsetattr(signal_in_fd, TCSANOW, &signal_saved_modes);
}

void on_ending_signal(int sig) {
    if (pending_signal != 0) {
        // The program has not reacted to the first one: leave at once.
        restore_terminal_now();
        ::_exit(stop_signal_status(sig));
    }
    pending_signal = sig;
}

void on_crash_signal(int sig) {
    restore_terminal_now();
    // Let whatever handled the signal before (the default, or a sanitizer's report) take over.
    ::sigaction(sig, &previous_actions[sig], nullptr);
    if (sig == SIGABRT) ::raise(sig);
}

void on_resize_signal(int) { window_resized = 1; }

// SIGTSTP from elsewhere (kill -TSTP; Ctrl+Z comes as a key): suspended at the next look at
// the keyboard, where the terminal can be put back first.
void on_suspend_signal(int) { suspend_asked = 1; }

// Stops the program as SIGTSTP does by default; returns once it is continued (fg). In an
// orphaned process group nothing would continue it, and the kernel does not stop it.
void stop_until_continued() {
    struct sigaction stop {}, ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

// Keys one by one, unechoed, Ctrl+C, Ctrl+Z and Ctrl+S as bytes, Enter as 13. Output
// processing stays on, so that messages written meanwhile still start their lines.
bool enter_raw_mode(int fd) {
    struct termios raw = signal_saved_modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return false;
    terminal_raw = 1;
    return true;
}

void install_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, &previous_actions[sig]);
}

void install_signal_handlers() {
    pending_signal = 0;
    window_resized = 0;
    for (int sig : ending_signals) install_handler(sig, on_ending_signal);
    for (int sig : crash_signals) install_handler(sig, on_crash_signal);
    install_handler(SIGWINCH, on_resize_signal);
    install_handler(SIGTSTP, on_suspend_signal);
}

void remove_signal_handlers() {
    for (int sig : ending_signals) ::sigaction(sig, &previous_actions[sig], nullptr);
    for (int sig : crash_signals) ::sigaction(sig, &previous_actions[sig], nullptr);
    ::sigaction(SIGWINCH, &previous_actions[SIGWINCH], nullptr);
    ::sigaction(SIGTSTP, &previous_actions[SIGTSTP], nullptr);
}

TerminalSize query_size(int fd) {
    struct winsize ws {};
    // Beyond these the picture gains nothing (it is drawn at most 1:1) and the cells would
    // only cost memory.
    constexpr int most_columns = 1000, most_rows = 500;
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
        return {std::min<int>(ws.ws_col, most_columns), std::min<int>(ws.ws_row, most_rows)};
    return {80, 24};
}

TerminalColours announced_colours() {
    const char* colorterm = std::getenv("COLORTERM");
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return TerminalColours::truecolor;
    return TerminalColours::cube256;
}

int64_t steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Blocking write of all bytes, in pieces so that a slow terminal does not hold up the end of
// the program by a whole frame; false when the terminal has gone or the rest is abandoned.
// (A frame cut short is harmless: the ESC that starts the next sequence ends a broken one.)
bool write_all(int fd, std::string_view bytes, const std::atomic<bool>& abandon) {
    constexpr size_t piece = 16384;
    while (!bytes.empty()) {
        if (abandon) return false;
        ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), piece));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (errno == EAGAIN) {
                struct pollfd p {fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
            continue;
        }
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

struct TerminalSession {
    int out_fd = STDOUT_FILENO;
    int in_fd = -1;
    bool own_in_fd = false;
    TerminalColours colours = TerminalColours::cube256;
    TerminalSize size;                 // demo thread
    TerminalKeyParser parser;          // demo thread
    std::vector<uint8_t> sent_key;     // demo thread: the display of the last frame composed
    std::vector<uint8_t> scratch_key;
    Feedback feedback;                 // demo thread: what the picture tells the viewer
    FrontEnd* front_end = nullptr;     // demo thread: for the screenshot key
    int stop_signal = 0;               // what ends the program, said once the terminal is back

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<TerminalGrid> mailbox;   // the latest frame not yet taken by the writer
    bool stopping = false;
    std::atomic<bool> abandon_frame = false;
    std::thread writer;
    std::mutex write_mutex;            // held while a frame is being written

    TerminalGrid shown;                // writer thread: what the terminal shows now
    bool has_shown = false;
    bool broken = false;
    bool closed = false;

    ~TerminalSession() { restore(); }

    void write_frames() {
        for (;;) {
            TerminalGrid grid;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || mailbox.has_value(); });
                if (stopping) return;
                grid = std::move(*mailbox);
                mailbox.reset();
            }
            std::lock_guard writing(write_mutex);
            if (broken) continue;
            std::string bytes;
            if (!has_shown) {
                screen_entered = 1;
                bytes = enter_sequence;
            }
            bytes += encode_terminal_frame(grid, has_shown ? &shown : nullptr);
            if (!write_all(out_fd, bytes, abandon_frame)) broken = true;
            shown = std::move(grid);
            has_shown = true;
        }
    }

    void present(const Machine& m) {
        if (window_resized.exchange(0)) size = query_size(out_fd);
        // A display unchanged since the last frame composed is not composed again.
        terminal_display_key(m, size, scratch_key);
        FeedbackCells cells;
        if (!(feedback == Feedback{})) {
            cells = feedback_cells(feedback, size.columns, size.rows, FeedbackLayout::status_row, false);
            for (const FeedbackCell& cell : cells.cells)
                scratch_key.insert(scratch_key.end(), {cell.glyph, static_cast<uint8_t>(cell.ink), static_cast<uint8_t>(cell.paper)});
        }
        if (scratch_key == sent_key) return;
        std::swap(scratch_key, sent_key);
        TerminalGrid grid = compose_terminal_grid(m, size, colours);
        overlay_feedback(grid, cells);
        {
            std::lock_guard lock(mutex);
            mailbox = std::move(grid);  // an unsent older frame is dropped
        }
        wake.notify_one();
    }

    // Ctrl+Z: the terminal as it was found while the program is stopped, then taken again and
    // drawn whole (its size may have changed meanwhile); the show's time stands still.
    void suspend(Machine& m) {
        if (front_end && front_end->hold_time) front_end->hold_time(true);
        {
            std::lock_guard writing(write_mutex);   // never in the middle of a frame
            restore_terminal_now();
            stop_until_continued();
            if (in_fd >= 0) enter_raw_mode(in_fd);
            has_shown = false;                       // the writer enters the screen again
        }
        window_resized = 1;
        sent_key.clear();
        present(m);
        if (front_end && front_end->hold_time) front_end->hold_time(false);
    }

    [[noreturn]] void stop(int sig) {
        stop_signal = sig;
        end_program(stop_signal_status(sig));
    }

    void poll_input(Machine& m) {
        // Its own handlers' signal, or one the session's noted before the terminal was taken.
        if (const int sig = pending_signal ? pending_signal.load() : pending_stop_signal(); sig != 0) stop(sig);
        if (suspend_asked.exchange(0)) suspend(m);
        if (in_fd < 0) return;
        TerminalInput input;
        const int64_t now = steady_us();
        char buffer[256];
        for (;;) {
            struct pollfd p {in_fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
            ssize_t n = ::read(in_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            terminal_keys_feed(parser, std::string_view(buffer, static_cast<size_t>(n)), now, input);
        }
        terminal_keys_idle(parser, now, input);
        for (const KeyPress& key : input.keys) type_key(m, key);
        if (input.interrupt) stop(SIGINT);  // Ctrl+C as a key
        if (input.suspend) suspend(m);
        // Ctrl+F5: the display as the window would show it at its usual size.
        for (; input.screenshot_keys > 0; --input.screenshot_keys)
            if (front_end && front_end->on_screenshot_key) front_end->on_screenshot_key(m, 1280, 960);
    }

    void restore() {
        if (closed) return;
        closed = true;
        if (writer.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            abandon_frame = true;
            wake.notify_one();
            writer.join();
        }
        restore_terminal_now();
        remove_signal_handlers();
        if (own_in_fd) ::close(in_fd);
        // The same line as the window's, now that it stays on the terminal.
        if (stop_signal) std::fprintf(stderr, "hollomer: %s\n", stop_signal_word(stop_signal));
    }
};

}  // namespace

std::unique_ptr<FrontEnd> open_terminal_front_end(const HostOptions&, std::string& why_not) {
    if (!::isatty(STDOUT_FILENO)) {
        why_not = "standard output is not a terminal";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        why_not = "the terminal (TERM=dumb) cannot show pictures";
        return nullptr;
    }
    auto session = std::make_shared<TerminalSession>();
    if (::isatty(STDIN_FILENO)) {
        session->in_fd = STDIN_FILENO;
    } else {
        session->in_fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
        session->own_in_fd = session->in_fd >= 0;
    }
    session->colours = announced_colours();
    session->size = query_size(STDOUT_FILENO);

    signal_out_fd = STDOUT_FILENO;
    signal_in_fd = session->in_fd;
    screen_entered = 0;
    terminal_raw = 0;
    // A job in the background may not change the terminal's modes (it would be stopped for
    // trying); it plays without a keyboard.
    if (session->in_fd >= 0 && ::tcgetpgrp(session->in_fd) != ::getpgrp()) {
        if (session->own_in_fd) ::close(session->in_fd);
        session->in_fd = -1;
        session->own_in_fd = false;
    }
    if (session->in_fd >= 0 && ::tcgetattr(session->in_fd, &signal_saved_modes) == 0) enter_raw_mode(session->in_fd);
    install_signal_handlers();
    session->writer = std::thread([s = session.get()] { s->write_frames(); });

    auto front_end = std::make_unique<FrontEnd>();
    front_end->name = "terminal";
    front_end->draws_on_terminal = true;
    front_end->capture_keys = true;
    session->front_end = front_end.get();
    front_end->present = [session](const Machine& m) { session->present(m); };
    front_end->poll_input = [session](Machine& m) { session->poll_input(m); };
    front_end->show_feedback = [session](const Feedback& feedback) { session->feedback = feedback; };
    front_end->close = [session](const Machine&, int) { session->restore(); };
    return front_end;
}

}  // namespace hollomer
