// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/encoder_tuning.h"

namespace hollomer {

EncoderTuning encoder_tuning(int, int) { return {}; }

}  // namespace hollomer
