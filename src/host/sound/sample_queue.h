// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Interleaved stereo floats that a sound source makes and the mixer takes: appended at the
// back, taken from the front. Space at the back is handed out without being zero-filled, and
// what is held moves to the front only when the back reaches the end of the storage; in the
// steady state the mixer takes everything and the queue starts over at the front.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace hollomer {

class SampleQueue {
public:
    size_t size() const { return end_ - begin_; }            // floats held
    bool empty() const { return begin_ == end_; }
    const float* data() const { return storage_.data() + begin_; }
    float operator[](size_t i) const { return storage_[begin_ + i]; }

    // Room for n more floats at the back; commit says how many were written.
    float* room(size_t n) {
        if (end_ + n > storage_.size() && begin_ > 0) {
            std::memmove(storage_.data(), storage_.data() + begin_, size() * sizeof(float));
            end_ -= begin_;
            begin_ = 0;
        }
        if (end_ + n > storage_.size()) storage_.resize(std::max(end_ + n, 2 * storage_.size()));
        return storage_.data() + end_;
    }
    void commit(size_t n) { end_ += n; }
    // Takes n floats from the front.
    void drop(size_t n) {
        begin_ += std::min(n, size());
        if (begin_ == end_) begin_ = end_ = 0;
    }
    void clear() { begin_ = end_ = 0; }

private:
    std::vector<float> storage_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace hollomer
