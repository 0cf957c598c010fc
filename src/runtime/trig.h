// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The angle tables the scenes rotate and wave with.
#pragma once

namespace hollomer {

// Fill slots 0-359 of the four angle tables of the run state (pi taken as 3.14159265).
void build_trig_tables();

}  // namespace hollomer
