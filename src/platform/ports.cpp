// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// VGA registers answered here:
//   3C8h  DAC write index: sets the entry the next data writes go to, component counter to red
//   3C9h  DAC data: red, green, blue in turn; after blue the index advances by itself
//   3D4h  CRT controller index;  3D5h  data (register 8: preset row scan)
//   3DAh  input status register 1: bit 3 set during vertical retrace
// Every other port goes to the attached devices; unanswered reads give 0xFF.
#include "platform/ports.h"

#include "platform/platform.h"

namespace hollomer {
namespace {

bool vga_write(Machine& m, uint16_t port, uint8_t value) {
    switch (port) {
        case vga_dac_write_index_port:
            m.dac.write_index = value;
            m.dac.component = 0;
            if (m.hooks.on_dac_index_write) m.hooks.on_dac_index_write();
            return true;
        case vga_dac_data_port:
            m.dac.entries[3 * m.dac.write_index + m.dac.component] = value;
            if (++m.dac.component == 3) {
                m.dac.component = 0;
                ++m.dac.write_index;
            }
            return true;
        case vga_crtc_index_port:
            m.crtc.index = value;
            return true;
        case vga_crtc_data_port:
            if (m.crtc.index == crtc_preset_row_scan) m.crtc.preset_row_scan = value & 0x1F;
            return true;
        default:
            return false;
    }
}

bool vga_read(Machine& m, uint16_t port, uint8_t& value) {
    switch (port) {
        case vga_input_status_port:
            value = clock_in_retrace(m.clock) ? input_status_retrace_bit : 0;
            return true;
        case vga_crtc_index_port:
            value = m.crtc.index;
            return true;
        case vga_crtc_data_port:
            value = m.crtc.index == crtc_preset_row_scan ? m.crtc.preset_row_scan : 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

void port_out(uint16_t port, uint8_t value) {
    Machine& m = pc();
    clock_port_access(m.clock);
    announce_retrace_starts(m);
    if (vga_write(m, port, value)) return;
    for (auto& device : m.devices)
        if (device.write && device.write(port, value)) return;
}

uint8_t port_in(uint16_t port) {
    Machine& m = pc();
    clock_port_access(m.clock);
    announce_retrace_starts(m);
    uint8_t value = 0xFF;
    if (vga_read(m, port, value)) return value;
    for (auto& device : m.devices)
        if (device.read && device.read(port, value)) return value;
    return 0xFF;
}

void attach_device(PortDevice device) { pc().devices.push_back(std::move(device)); }

}  // namespace hollomer
