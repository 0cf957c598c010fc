// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files of RGB pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/output_file.h"

namespace hollomer {

// Write an RGB24 picture as a PNG into an output opened before (its .part file), and rename it
// into place. Returns false and sets error ("cannot write NAME: REASON") on failure.
bool write_png_rgb24(OutputFile& out, int width, int height, std::span<const uint8_t> rgb, std::string& error);

// The same for a path opened here.
bool write_png_rgb24(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                     std::string& error);

}  // namespace hollomer
