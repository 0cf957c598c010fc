#include "driver/options.h"

#include "driver/run_state.h"
#include "platform/platform.h"

namespace hollomer {
namespace {

std::string& tail_setting() {
    static std::string tail;
    return tail;
}

}  // namespace

void set_command_tail(const std::string& tail) { tail_setting() = tail; }
const std::string& command_tail() { return tail_setting(); }

void choose_options() {
    // Adlib at 0x388, every frame waiting for the retrace, no configuration screen yet.
    DemoOptions& o = run_state().options;
    o.music_device = MusicDevice::adlib;
    o.vsync_mode = VsyncMode::always;
    o.oldskool = 0;
    o.output_kind = MusicOutputKind::fm_chip;
    o.output_port = 0x388;
    clear_screen();
}

}  // namespace hollomer
