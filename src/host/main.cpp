#include <cstdio>
#include <iostream>

#include "host/host_options.h"
#include "host/session.h"

int main(int argc, char** argv) {
    using namespace hollomer;
    ParsedCommandLine command_line = parse_command_line(argc, argv);
    for (const auto& error : command_line.errors) std::cerr << "hollomer: " << error << "\n";
    if (!command_line.errors.empty()) {
        std::cerr << "Try 'hollomer --help'.\n";
        return 2;
    }
    if (command_line.host.version) {
        std::cout << "hollomer " << HOLLOMER_VERSION << "\n";
        return 0;
    }
    if (command_line.host.help) {
        std::cout << "Usage: hollomer [HOST OPTIONS] [DEMO OPTIONS]\n\n" << host_options_help()
                  << "\nDemo options (run 'hollomer ?' for the demo's own usage screen):\n"
                     "  -nosound -adlib -sb -sb:### -mpu401 -mpu401:### -vsync0..-vsync3\n"
                     "  -oldskool -noconfig\n";
        return 0;
    }
    return run_session(command_line);
}
