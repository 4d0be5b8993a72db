#pragma once
// Shared pieces of the instrument page tests: dates on a fixed clock and the
// English message texts.
#include "common/MessageCatalog.h"
#include "platform/OleDate.h"

#include <gtest/gtest.h>

namespace instrumenttest {

// How the pages show a value that is not there.
inline const QString D = QStringLiteral("-----");

// 2026-12-14 12:00:00, the "now" of every table.
inline double Noon()
{
    return *OleDate::make(2026, 12, 14, 12, 0, 0);
}
inline double Hours(double hours)
{
    return hours / 24.0;
}
inline QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

class EnglishTest : public ::testing::Test {
protected:
    void SetUp() override { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
};

} // namespace instrumenttest
