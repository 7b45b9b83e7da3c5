// The colours of the dialogs' and message boxes' panels, set by both skins: white panels with
// dark text in the white skin, dark panels with light text in the black skin. The buttons keep
// the skin's button colours.
#pragma once

namespace colour_ids {

constexpr int dialogBackground = static_cast<int>(0x0a000100u);
constexpr int dialogText = static_cast<int>(0x0a000101u);
// Lesser text (a notice's small print), still readable on the panel.
constexpr int dialogSecondaryText = static_cast<int>(0x0a000102u);
// The line above a dialog's buttons.
constexpr int dialogSeparator = static_cast<int>(0x0a000103u);

}  // namespace colour_ids
