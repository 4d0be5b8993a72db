#pragma once
// The codes of every write the program sends, read from where the writes are
// made, so that a new write is met by whatever must hold for every write
// (which of them may be sent twice: link/ResendRule).
#include <QByteArray>
#include <QList>

namespace WriteCodes {

// The upload's writes, from its command tables (uclHlifUpload.cpp), its
// closing write last.
QList<QByteArray> upload();
// The maintenance operations' writes (uclHlifOperations.cpp).
QList<QByteArray> operations();

} // namespace WriteCodes
