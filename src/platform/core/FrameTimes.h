#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace sd {

// What a run of frames felt like: the typical frame, the slow ones and the slowest.
struct FrameSummary {
    size_t frames = 0;
    double medianMs = 0;
    double p95Ms = 0;  // 95 of 100 frames took no longer (nearest rank)
    double worstMs = 0;
};

// Summarises frame times in milliseconds; no frames give all zeros.
FrameSummary SummariseFrames(std::vector<double> ms);

// "frames=N median_ms=X p95_ms=Y worst_ms=Z", milliseconds to two decimals.
std::string FrameSummaryText(const FrameSummary& s);

}  // namespace sd
