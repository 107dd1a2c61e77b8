#pragma once
// A record lives only for the length of one command: cleared and freed however the
// command ends.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorkan {

class TRecordRelease {
public:
    explicit TRecordRelease(std::vector<std::uint8_t>& record) : record_(record) {}
    ~TRecordRelease() {
        std::fill(record_.begin(), record_.end(), std::uint8_t{0});
        std::vector<std::uint8_t>().swap(record_);
    }
    TRecordRelease(const TRecordRelease&) = delete;
    TRecordRelease& operator=(const TRecordRelease&) = delete;

private:
    std::vector<std::uint8_t>& record_;
};

} // namespace zorkan
