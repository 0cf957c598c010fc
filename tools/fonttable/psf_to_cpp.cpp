// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns PSF1 console fonts (gzip-compressed, as Debian's console-data ships them) into a C++
// table of 256 glyphs, one byte per glyph row, most significant bit leftmost.
//
//   psf_to_cpp OUT.cpp SYMBOL FONT.psf.gz [SYMBOL FONT.psf.gz ...]
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool read_gz(const char* path, std::vector<unsigned char>& data) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    unsigned char buffer[4096];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    gzclose(f);
    return n == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: psf_to_cpp OUT.cpp SYMBOL FONT.psf.gz [SYMBOL FONT.psf.gz ...]\n");
        return 2;
    }
    std::string out = "// Generated from Debian console-data fonts by psf_to_cpp. Do not edit.\n"
                      "#include <cstdint>\nnamespace hollomer {\n";
    for (int a = 2; a < argc; a += 2) {
        std::vector<unsigned char> d;
        if (!read_gz(argv[a + 1], d) || d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) {
            std::fprintf(stderr, "psf_to_cpp: %s is not a PSF1 font\n", argv[a + 1]);
            return 1;
        }
        unsigned height = d[3];
        if (d.size() < 4 + 256 * height) {
            std::fprintf(stderr, "psf_to_cpp: %s is truncated\n", argv[a + 1]);
            return 1;
        }
        out += "extern const uint8_t " + std::string(argv[a]) + "[256][" + std::to_string(height) + "];\n";
        out += "const uint8_t " + std::string(argv[a]) + "[256][" + std::to_string(height) + "] = {\n";
        for (unsigned g = 0; g < 256; ++g) {
            out += "  {";
            for (unsigned r = 0; r < height; ++r) {
                out += std::to_string(d[4 + g * height + r]);
                if (r + 1 < height) out += ",";
            }
            out += "},\n";
        }
        out += "};\n";
    }
    out += "}  // namespace hollomer\n";
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "psf_to_cpp: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
