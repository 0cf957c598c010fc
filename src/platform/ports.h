// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The port bus: 8-bit port input and output, dispatched to the devices on the bus. Every access
// costs one microsecond of bus time. A port that nothing answers reads 0xFF.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace hollomer {

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// Put a device on the bus; devices are asked in the order they were attached.
void attach_device(PortDevice device);

}  // namespace hollomer
