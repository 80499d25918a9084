// The size rule of a macro: its device stream must fit 500 bytes.
#include "macro/MacroRecording.h"

namespace {

constexpr int kStreamHeader = 4;
constexpr int kStreamLimit = 500;

// Bytes after the code of a step; codes without their own form repeat the
// bytes of the step before.
int TailBytes(uint8_t code, uint32_t delay, int previous)
{
    if ((code >= kStepKeyFirst && code <= kStepKeyLast) || (code >= kStepLeftButton && code <= kStepButton5))
        return delay <= 127 ? 1 : 5;
    if (code == kStepDpi)
        return delay == 0 ? 1 : 5;
    if (code == kStepMove)
        return delay <= 255 ? 5 : 9;
    return previous;
}

} // namespace

int MacroStreamBytes(const MacroData& block)
{
    int length = kStreamHeader;
    int tail = 0;
    for (int i = 0; i < block.StepCount(); ++i) {
        tail = TailBytes(block.macVal[i], block.macDly[i], tail);
        length += 1 + tail;
    }
    return length;
}

bool MacroTooBig(const MacroData& block)
{
    return MacroStreamBytes(block) > kStreamLimit;
}
