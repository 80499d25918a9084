/*
 * Limits a macro's stored counts to its fixed arrays, num first because it bounds the others.
 */
#include "macro/MacroData.h"

#include <algorithm>

void MacroData::ClampCounts()
{
    num = static_cast<uint16_t>(StepCount());
    for (uint16_t* count : {&numXY, &numWhl, &numCpi, &numMedia})
        *count = std::min(*count, num);
    numLed = static_cast<uint8_t>(std::min<int>({numLed, kMacroLedRecords, num}));
    numExt = static_cast<uint8_t>(std::min<int>({numExt, kMacroExtRecords, num}));
}
