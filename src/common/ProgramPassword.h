#pragma once
// The program password that guards the deletion of stored data. It is kept
// only as a salted Argon2 hash of the upper-cased text, so the settings file
// never holds a readable password and a check is case-insensitive. A stored
// value that is not such a hash (a settings file or default from before
// hashing) is still accepted and compared in constant time, until the next
// change replaces it with a hash.
//
// Nothing here logs or returns the password itself.
#include <QString>

namespace ProgramPassword {

// True when the typed text is the program password, letter case ignored.
// An empty text never matches.
bool PasswordMatches(const QString& typed);

// Stores the hash of the new password in AppSettings().Password. False (and
// the stored password unchanged) for an empty text or when hashing fails.
bool SetPassword(const QString& newPassword);

// True when the stored value is a hash made by SetPassword.
bool IsHashed(const QString& stored);

} // namespace ProgramPassword
