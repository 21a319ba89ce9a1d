#pragma once
// Indexes of the texts this program shows beyond the converter's own list of
// texts (refusals, files that cannot be read or written, the updater's
// results). They live in the text table like every other text, so a language
// file translates them; README.md lists them.

namespace kt {

// Pasting cells (count messages: one text for 1, one for more, "%1" the count).
inline constexpr int Text_Cell_Refused = 721;
inline constexpr int Text_Cells_Refused = 722;

} // namespace kt
