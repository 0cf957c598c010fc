// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_archive.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "resources/palette.h"
#include "support/tiny_font.h"

namespace hollomer::testing {
namespace {

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> build_archive(const std::vector<TestEntry>& entries) {
    std::vector<uint8_t> out = {'T', 'E', 'S', 'T', 0};
    const auto count = static_cast<int>(entries.size());
    put16(out, count);
    for (const auto& e : entries) {
        auto dot = e.name.find('.');
        std::string base = e.name.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : e.name.substr(dot + 1);
        base.resize(8, ' ');
        ext.resize(3, ' ');
        out.insert(out.end(), base.begin(), base.end());
        out.insert(out.end(), ext.begin(), ext.end());
    }
    out.insert(out.end(), {0, 0, 0});
    uint32_t offset = static_cast<uint32_t>(out.size() + 8 * entries.size());
    for (const auto& e : entries) {
        put32(out, offset);
        put32(out, static_cast<uint32_t>(e.data.size()));
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

std::vector<uint8_t> streamed(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(7, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hollomer-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::FILE* f = std::fopen(file(name).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file(name));
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void open_test_archive(const TempDir& dir, const std::vector<TestEntry>& entries) {
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    reset_fade_store();
    dir.write("HOLLOMER.BIN", build_archive(entries));
    set_dos_directory(dir.path());
    std::string error;
    if (!dos_open(run_state().archive, "HOLLOMER.BIN", error)) throw std::runtime_error(error);
}

bool demo_built() {
    struct stat st {};
    return ::stat(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN", &st) == 0 && st.st_size > 0;
}

std::string built_or_small_demo(const TempDir& dir) {
    if (demo_built()) return HOLLOMER_BUILD_DIR;
    std::vector<uint8_t> screen(4000, 0x17);
    dir.write("HOLLOMER.BIN", build_archive({{"DEMOFONT.BMF", tiny_font_entry()}, {"CONFIG.SCR", screen}, {"END.SCR", screen}}));
    return dir.path();
}

}  // namespace hollomer::testing
