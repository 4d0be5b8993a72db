#pragma once
// What a stop request (logout, `kill`, Ctrl-C) does to the boxes and dialogs
// of the program. Each of them runs its own event loop, and the code that
// opened it (a deletion's password, a link event's port error box inside a
// memory copy's wait, a question of the running work) waits below that loop
// until it returns: an open box would hold the whole shutdown. So every box
// and dialog still open is closed as its Escape would close it (a question
// answers No, a password dialog grants nothing), innermost first, and every
// one that the unwinding code opens after that is closed as soon as it shows.
// This is the one place that closes them, message boxes of the notifier
// included, so every box goes the same way whenever it opened.
class QObject;

namespace ClosingDialogs {

// Closes every modal box and dialog that is open, and keeps closing those
// that open later for as long as `owner` lives (the window that is ending).
void closeAllWhile(QObject* owner);

} // namespace ClosingDialogs
