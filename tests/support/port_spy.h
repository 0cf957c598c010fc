// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A listener on the port bus for the tests: records every access that reaches the devices
// (writes with their value, reads with 0) and answers none, so the devices behind it still do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace hollomer::testing {

struct PortAccess {
    bool out = false;
    uint16_t port = 0;
    uint8_t value = 0;
    bool operator==(const PortAccess&) const = default;
};

using PortTrace = std::vector<PortAccess>;

// Attach to the run-wide machine; attach it before the devices it should see through.
std::shared_ptr<PortTrace> attach_port_spy();

// The accesses of one opl_write at port (address port; data at port + 1).
void expect_opl_write(PortTrace& trace, uint16_t port, uint8_t reg, uint8_t value);

}  // namespace hollomer::testing
