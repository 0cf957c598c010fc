// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/trig.h"

#include <cmath>

#include "runtime/run_state.h"

namespace hollomer {

void build_trig_tables() {
    constexpr double pi = 3.14159265;  // the constant the tables were always built with
    TrigTables& t = run_state().trig;
    for (int i = 0; i < 360; ++i) {
        double radians = i * pi / 180.0;
        t.cos[i] = static_cast<float>(std::cos(radians));
        t.sin[i] = static_cast<float>(std::sin(radians));
        t.sin160[i] = t.sin[i] / 160.0f;
        t.cos160[i] = t.cos[i] / 160.0f;
    }
    // This slot does not wrap round: cos[0] is 1, cos[360] is 0.
    t.cos[360] = t.sin[360] = t.sin160[360] = t.cos160[360] = 0.0f;
}

}  // namespace hollomer
