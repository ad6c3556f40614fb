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

// Milliseconds of one frame that loading work (level data read ahead) may take before it goes
// on in the next frame, for the current engine; 0 (headless runs, tests, tools): none of it is
// spread, work is done when needed.
double LoadStepBudgetMs();
void SetLoadStepBudgetMs(double ms);

}  // namespace sd
