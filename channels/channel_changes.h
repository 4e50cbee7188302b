#pragma once
// The names the undo history gives to changes of channels, as the Edit menu
// shows them after "Undo" and "Redo": "Channel A-7 RX Frequency".
#include "document/undo_history.h"

#include <vector>

namespace zt {

/// "A-7": group letter and channel number.
std::string channelPlace(int group, int channel);

/// A field of one channel, by field code (1..9): "Channel A-7 RX Frequency".
ChangeName channelFieldChange(int group, int channel, int code);
/// "Delete Channel A-7", "Delete 3 Channels".
ChangeName channelsDeletedChange(int group, const std::vector<int>& channels);
/// "Paste Channel A-7", "Paste 3 Channels".
ChangeName channelsPastedChange(int group, const std::vector<int>& channels);
/// "Move Channel A-7 to A-12", or "Swap Channels A-7 and A-12".
ChangeName channelMovedChange(int group, int from, int to, bool swapped);
/// "Emergency Channel A".
ChangeName emergencyChannelChange(int group);
/// "Import Channels".
ChangeName channelsImportedChange();
/// "Set for Selection".
ChangeName selectionSetChange();
/// "Fill Down RX Frequency".
ChangeName filledDownChange(int code);
/// "Sort Group A by Frequency".
ChangeName sortedByFrequencyChange(int group);
/// "Compact Group A".
ChangeName compactedChange(int group);
/// "Insert Channel A-7".
ChangeName channelInsertedChange(int group, int channel);
/// "Delete and Shift Up Channel A-7", "Delete and Shift Up 3 Channels".
ChangeName channelsDeletedShiftedChange(int group, const std::vector<int>& channels);

} // namespace zt
