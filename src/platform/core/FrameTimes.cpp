/*
 * Boils a run of frame times down to typical, slow and worst figures, prints them as one line, and
 * stores the loading budget per engine.
 */
#include "platform/core/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/EngineLocal.h"

namespace sd {

FrameSummary SummariseFrames(std::vector<double> ms) {
    FrameSummary s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    s.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) * 0.5;
    // Nearest rank: the smallest time that at least 95% of the frames do not exceed.
    const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    // 10 frames give ceil(9.5) = 10, so index 9, the slowest one.
    s.p95Ms = ms[std::max<size_t>(rank, 1) - 1];
    s.worstMs = ms.back();
    return s;
}

std::string FrameSummaryText(const FrameSummary& s) {
    char text[160];
    std::snprintf(text, sizeof text, "frames=%zu median_ms=%.2f p95_ms=%.2f worst_ms=%.2f",
                  s.frames, s.medianMs, s.p95Ms, s.worstMs);
    return text;
}

namespace {
struct LoadBudget {
    double ms = 0;
};
}  // namespace

double LoadStepBudgetMs() { return EngineLocal<LoadBudget>().ms; }

// A negative budget counts as 0. Set before an engine runs, it lands in the process-wide copy that
// an engine's own starts from.
void SetLoadStepBudgetMs(double ms) { EngineLocal<LoadBudget>().ms = ms < 0 ? 0 : ms; }

}  // namespace sd
