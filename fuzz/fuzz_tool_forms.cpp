// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive tool's readable forms: any file made into an entry (PNG pictures and palettes,
// text forms, the song text), and any entry written out in its form. Refusals (ToolError) are
// the tool's answer to bad input; anything else escaping is a fault.
#include <string>

#include "archive/conversions.h"
#include "form_targets.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    using namespace hollomer::tool;
    if (size < 1) return 0;
    const fuzz::FormTarget& target = fuzz::form_targets[data[0] % fuzz::form_target_count];
    const bool to_entry = (data[0] / fuzz::form_target_count) % 2 == 0;
    // A picture's colours are matched to its palette: to the nearest one unless the input asks
    // for another way.
    constexpr ColourChoice choices[] = {ColourChoice::nearest, ColourChoice::with_palette, ColourChoice::exact};
    const ColourChoice colours = choices[(data[0] / (2 * fuzz::form_target_count)) % 3];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const std::string what = std::string("form") + target.ending;
    // The archive the form is converted for: a picture's palette of the same name, a grey ramp.
    Archive archive;
    const std::string name = target.entry;
    if (name.ends_with(".GFX")) {
        std::vector<uint8_t> ramp(768);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i / 12);
        archive.entries.push_back({name.substr(0, name.find('.')) + ".PAL", ramp, 0});
    }
    try {
        if (to_entry) {
            entry_from_form(target.entry, form_of(what), bytes, archive, colours, what);
        } else {
            archive.entries.push_back({target.entry, bytes, 0});
            entry_form_bytes(archive, archive.entries.back(), form_of(what), what);
        }
    } catch (const ToolError&) {
    }
    return 0;
}
