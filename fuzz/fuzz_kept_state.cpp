// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The state kept between runs: any file there is read, and the state written back into it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/state/kept_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const KeptStateReading reading = read_kept_state(text);
    if (reading.state.volume && (*reading.state.volume < 0 || *reading.state.volume > 100)) std::abort();
    if (!reading.fault.empty() && reading.state.volume) std::abort();
    // Written into, the file says the volume written, whatever else it held.
    if (reading.fault.empty()) {
        const KeptStateReading again = read_kept_state(with_kept_state(text, {42}));
        if (!again.fault.empty() || again.state.volume != 42) std::abort();
    }
    return 0;
}
