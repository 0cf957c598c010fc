// Keys for headless runs, given as a list: down,down,enter,esc,space,a
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

// Parse a key list; returns nullopt and sets error for an unknown key name.
std::optional<std::vector<KeyPress>> parse_key_list(std::string_view list, std::string& error);

}  // namespace hollomer
