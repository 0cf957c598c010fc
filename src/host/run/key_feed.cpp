// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/key_feed.h"

#include "platform/clock.h"

namespace hollomer {

bool read_key_feed(const std::optional<std::string>& list, KeyFeed& feed, std::string& error) {
    if (!list) return true;
    auto keys = parse_key_list(*list, error);
    if (!keys) {
        error = "--keys: " + error;
        return false;
    }
    feed.scripted = std::move(*keys);
    feed.given = true;
    return true;
}

bool scripted_keys_left(const KeyFeed& feed) { return feed.next < feed.scripted.size(); }

bool scripted_key_due(const KeyFeed& feed, Machine& m) {
    if (!scripted_keys_left(feed)) return false;
    const int64_t due = feed.scripted[feed.next].at_retrace;
    // A demo waiting for a key (the configuration menus) makes no retrace waits. In real time
    // the display's retraces pass all the same, so a key due at one comes when its time has
    // come.
    return due <= m.clock.retraces ||
           (m.clock.source == TimeSource::real_time && due <= retrace_number_at(clock_now(m.clock)));
}

KeyPress take_scripted_key(KeyFeed& feed) { return feed.scripted[feed.next++].key; }

std::string no_key_left_line(const KeyFeed& feed, bool paused) {
    if (paused)
        return std::string("the show is paused, and ") +
               (feed.given ? "--keys gives no more keys" : "a headless run has no keyboard");
    return std::string("the demo is waiting for a key, and ") +
           (feed.given ? "--keys gives no more keys" : "a headless run has no keyboard (give --keys or -noconfig)");
}

}  // namespace hollomer
