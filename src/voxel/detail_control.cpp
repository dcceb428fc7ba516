#include "voxel/detail_control.h"

#include <algorithm>
#include <cmath>

#include "defs/options.h"

DetailControl FrameDetail;
Relaxed<float> DetailScale{1.0f};
Relaxed<uint8_t> BulkCacheBuilding{0};

namespace {

// The median is the judgement: a single slow frame (a stall while a ship
// loads, a screenshot) does not lower the detail.
float MedianCost(DetailControl& control) {
    float* middle = control.costs + kDetailWindow / 2;
    std::nth_element(control.costs, middle, control.costs + kDetailWindow);
    return *middle;
}

bool Lower(DetailControl& control, bool undoesRaise) {
    control.fastRuns = 0;
    if (undoesRaise) control.raiseWait = std::min(2 * control.raiseWait, kDetailLongestRaiseWait);
    if (control.level == kDetailFloorLevel) return false;
    ++control.level;
    return true;
}

bool Raise(DetailControl& control) {
    if (control.level == 0 || ++control.fastRuns < control.raiseWait) return false;
    control.fastRuns = 0;
    --control.level;
    control.raised = true;
    return true;
}

}  // namespace

void ResetDetailControl() {
    FrameDetail = DetailControl{};
    DetailScale = 1.0f;
    BulkCacheBuilding = 0;
}

bool NoteFrameCost(DetailControl& control, double seconds, int minFrameRate) {
    if (minFrameRate <= 0) {
        const bool changed = control.level != 0;
        control = DetailControl{};
        return changed;
    }
    control.costs[control.count++] = static_cast<float>(seconds);
    if (control.count < kDetailWindow) return false;
    control.count = 0;
    const double period = 1.0 / minFrameRate;
    const double median = MedianCost(control);
    const bool undoesRaise = control.raised;
    control.raised = false;
    if (median > period) return Lower(control, undoesRaise);
    if (undoesRaise) control.raiseWait = 1;  // the raise held
    if (median < kDetailFastShare * period) return Raise(control);
    control.fastRuns = 0;
    return false;
}

float DetailScaleOf(const DetailControl& control) { return std::exp2(-0.5f * static_cast<float>(control.level)); }

void NoteDrawnFrame(double seconds) {
    if (BulkCacheBuilding) return;
    if (NoteFrameCost(FrameDetail, seconds, GameOptions.minFrameRate)) DetailScale = DetailScaleOf(FrameDetail);
}
