// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/key_script.h"

#include <cctype>
#include <charconv>
#include <utility>

#include "host/run/closest_name.h"
#include "host/viewer/viewer_keys.h"

namespace hollomer {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string lower_case(std::string_view word) {
    std::string lower;
    for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Names must be stored in lower case, since parse_key_list lowers the typed word before comparing.
// In the key the character comes first and the scan code second: enter is {13, 28}, while up has
// no character and is {0, 72}.
struct NamedKey {
    std::string_view name;
    KeyPress key;
};

// Names for keys that are not a single character; scan codes as a DOS BIOS gives them.
constexpr NamedKey named_keys[] = {
    {"up", {0, 72}},     {"down", {0, 80}},   {"left", {0, 75}},     {"right", {0, 77}},
    {"home", {0, 71}},   {"end", {0, 79}},    {"pgup", {0, 73}},     {"pgdn", {0, 81}},
    {"insert", {0, 82}}, {"delete", {0, 83}}, {"f1", {0, 59}},       {"f2", {0, 60}},
    {"f3", {0, 61}},     {"f4", {0, 62}},     {"f5", {0, 63}},       {"f6", {0, 64}},
    {"f7", {0, 65}},     {"f8", {0, 66}},     {"f9", {0, 67}},       {"f10", {0, 68}},
    {"enter", {13, 28}}, {"esc", {27, 1}},    {"space", {32, 57}},   {"tab", {9, 15}},
    {"backspace", {8, 14}}, {"comma", {',', 51}}, {"pause", pause_key},
};

// What other programs call some of them, for "did you mean".
constexpr std::pair<std::string_view, std::string_view> other_names[] = {
    {"return", "enter"},    {"escape", "esc"},   {"pageup", "pgup"},     {"pagedown", "pgdn"},
    {"page_up", "pgup"},    {"page_down", "pgdn"}, {"prior", "pgup"},    {"next", "pgdn"},
    {"spacebar", "space"},  {"ins", "insert"},   {"del", "delete"},      {"bksp", "backspace"},
    {"break", "pause"},
};

std::string unknown_key_error(std::string_view word) {
    std::vector<std::string_view> names;
    for (const auto& named : named_keys) names.push_back(named.name);
    std::optional<std::string_view> meant = closest_name(word, names);
    // Aliases are tried only when closest_name found nothing, and the first one within one edit
    // wins: "escpe" is one letter short of "escape", which suggests "esc". An alias is never
    // accepted as a key, only suggested.
    for (const auto& [other, name] : other_names)
        if (!meant && edit_distance(lower_case(word), other) <= 1) meant = name;
    std::string error = "unknown key '" + std::string(word) + "'";
    if (meant) error += " (did you mean '" + std::string(*meant) + "'?)";
    return error + "; the key names: " + joined(names, " ") + ", or any single character";
}

}  // namespace

// Cuts the list at commas, splits off an optional @N, then looks the word up by name and last as a
// single character. The first bad entry discards the keys already parsed. An empty list is valid
// and gives no keys.
std::optional<std::vector<ScriptedKey>> parse_key_list(std::string_view list, std::string& error) {
    std::vector<ScriptedKey> keys;
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view word = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // Doubled or trailing commas are skipped, so "up,,down" gives two keys; a comma itself can
        // only be given by its name.
        if (word.empty()) continue;
        int64_t at_retrace = 0;
        // "@" alone is a key of its own; "name@N" waits for retrace N.
        if (auto at = word.rfind('@'); at != std::string_view::npos && at > 0) {
            const std::string_view number = word.substr(at + 1);
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), at_retrace);
            // The whole suffix must be a number: "up@12x" stops at the x and fails, as do "up@"
            // and an overflowing value. from_chars accepts a minus sign, hence the test for
            // negatives.
            if (number.empty() || ec != std::errc{} || end != number.data() + number.size() || at_retrace < 0) {
                error = "bad retrace number in '" + std::string(word) + "' (key@N, N a retrace)";
                return std::nullopt;
            }
            word = word.substr(0, at);
        }
        const std::string lower = lower_case(word);
        bool found = false;
        for (const auto& named : named_keys) {
            if (named.name == lower) {
                keys.push_back({named.key, at_retrace});
                found = true;
                break;
            }
        }
        if (found) continue;
        // Tests the word as typed, not its lowered copy, so "A" and "a" stay different keys. These
        // carry scan code 0.
        if (word.size() == 1 && std::isprint(static_cast<unsigned char>(word[0]))) {
            keys.push_back({{static_cast<uint8_t>(word[0]), 0}, at_retrace});
            continue;
        }
        error = unknown_key_error(word);
        return std::nullopt;
    }
    return keys;
}

}  // namespace hollomer
