// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/port_spy.h"

#include "platform/ports.h"

namespace hollomer::testing {

// Records port traffic in a shared trace and builds the expected trace to compare it with. Both
// callbacks hold the trace, so it lives as long as the attached device.
std::shared_ptr<PortTrace> attach_port_spy() {
    auto trace = std::make_shared<PortTrace>();
    PortDevice spy;
    spy.write = [trace](uint16_t port, uint8_t value) {
        trace->push_back({true, port, value});
        return false;
    };
    spy.read = [trace](uint16_t port, uint8_t&) {
        trace->push_back({false, port, 0});
        return false;
    };
    attach_device(std::move(spy));
    return trace;
}

// Appends 43 accesses: register write, 6 reads, data write, 35 reads, with the reads all at the
// address port.
void expect_opl_write(PortTrace& trace, uint16_t port, uint8_t reg, uint8_t value) {
    trace.push_back({true, port, reg});
    for (int i = 0; i < 6; ++i) trace.push_back({false, port, 0});
    trace.push_back({true, static_cast<uint16_t>(port + 1), value});
    for (int i = 0; i < 35; ++i) trace.push_back({false, port, 0});
}

}  // namespace hollomer::testing
