#pragma once
// Tests whose link talks over a pseudo-terminal line: each has a start folder
// of its own (where the serial log goes) and an instrument model for the
// link to fill; they skip themselves where the system has no pseudo-terminals.
#include "common/Globals.h"
#include "model/clsInstrument.h"
#include "support/PseudoTerminal.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

class PtyLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pseudoTerminalsAvailable())
            GTEST_SKIP() << "no pseudo-terminals on this system";
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        Globals::StartFolder = folder.path();
    }
    void TearDown() override { Globals::StartFolder = previousStart_; }

    TempFolder folder;
    clsInstrument model;

private:
    QString previousStart_;
};
