#pragma once
// The question before the operator's clear, asked once the whole memory was
// read and every log of it held against the database: what the clear would
// lose (the logs that are not on file as the copy gives them, by kind, how
// many and when), with "Download" offered first and No the answer that
// Enter and closing the box give; or, when every log is on file, that it is.
#include "download/DownloadSequences.h"

#include <QStringList>

class LinkOperations;

namespace ClearQuestion {

enum class Answer { Download, Clear, No };

// One line per kind of log that the clear would lose, in the order the copy
// holds them, and one for records of the copy that could not be read at all.
// Empty when every log is on file.
QStringList LostLines(const DownloadSequences::ClearCheck& check);

// Asks the operator, and notes in the serial log what was asked and answered.
Answer Ask(const DownloadSequences::ClearCheck& check, LinkOperations& link);

} // namespace ClearQuestion
