// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a run is given besides what a person types: the scripted list (--keys), and for a
// seek the keys and clock readings that shaped the run before its show began.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/key_script.h"
#include "platform/machine.h"

namespace hollomer {

// A run without a keyboard that polls an empty keyboard this often without a retrace in
// between is waiting for a key that will never come.
inline constexpr int64_t idle_key_polls_limit = 200000;

// Keys from the scripted list: the demo takes them as it reads the keyboard, the viewer at
// retraces during the show.
struct KeyFeed {
    std::vector<ScriptedKey> scripted;
    size_t next = 0;
    bool given = false;                   // --keys was given
    int64_t idle_polls = 0;               // empty polls since the last retrace
};

// What shaped a run before its show began, so that a seek can play it again exactly: the keys
// the demo was given (the configuration screen's choices) and the speed test's clock.
struct Replay {
    std::vector<KeyPress> keys;
    size_t next_key = 0;
    std::vector<float> clock_readings;
    size_t next_reading = 0;
};

// Reads a --keys list into the feed; false with error set for a list that does not parse.
bool read_key_feed(const std::optional<std::string>& list, KeyFeed& feed, std::string& error);

bool scripted_keys_left(const KeyFeed& feed);

// The next scripted key is due: its retrace has passed, or (the clock following the display's
// real retraces) its retrace's time has come.
bool scripted_key_due(const KeyFeed& feed, Machine& m);

KeyPress take_scripted_key(KeyFeed& feed);

// Why a run without a keyboard cannot go on: "the demo is waiting for a key, and ..." or "the
// show is paused, and ...", without the program's name.
std::string no_key_left_line(const KeyFeed& feed, bool paused);

}  // namespace hollomer
