#pragma once
// The room an identity box needs to show any identity the instrument accepts
// whole: a serial number of 20 or an ID of 16 of the widest character an
// identity may hold, in the box's own font. Boxes sized from the text they
// happen to show would cut the next instrument's identity, or the operator's
// typing, or another entry of the station list.
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;

namespace WholeIdentity {

// Pixels the widest identity of this many characters takes in the font.
double TextWidth(const QFont& font, int length);

// Pixel widths of the whole control (frame, margins and drop-down button
// included) for such an identity.
int ValueBoxWidth(const QLabel* box, int length);
int TextBoxWidth(const QLineEdit* box, int length);
int ListWidth(const QComboBox* list, int length);

} // namespace WholeIdentity
