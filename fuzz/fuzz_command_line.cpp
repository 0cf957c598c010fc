// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A command line as a person types it, one word a line: the host's options and their values
// (--keys, --start, --volume, --video-size, ...), then the demo's words as the demo reads them
// and the key list as the run takes it. Every mistake is an error line, never a fault.
#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "host/host_options.h"
#include "host/run/key_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    std::vector<std::string> words{"hollomer"};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& word : words) argv.push_back(word.c_str());
    const ParsedCommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    const std::string prepared = prepare_command_line(line.tail);
    (void)usage_requested(prepared);
    for (size_t k = 1; k < words.size(); ++k) (void)read_demo_word(words[k], k + 1 < words.size());
    KeyFeed feed;
    std::string error;
    (void)read_key_feed(line.host.keys, feed, error);
    return 0;
}
