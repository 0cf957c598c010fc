// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/display_hash.h"

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "platform/display_frame.h"

namespace hollomer {

const char* display_mode_name(const Machine& m) { return m.mode == DisplayMode::mode13h ? "13h" : "text"; }

std::string display_sha256(const Machine& m) {
    // Called at every retrace while a frame log is written: the buffer is kept between calls.
    thread_local std::vector<uint8_t> data;
    display_state_bytes(m, data);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace hollomer
