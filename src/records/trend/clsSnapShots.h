#pragma once
// The snapshots of the memory image: the 256-byte slots of SnapShotArea, one
// clsSnapShot per slot that begins with EE EE.
#include "records/KnownInstrumentList.h"
#include "records/LogCollection.h"
#include "records/trend/clsSnapShot.h"

class clsSnapShots : public LogCollection<clsSnapShot> {
public:
    void Clear() override;
    const KnownInstrumentList& knownInstruments() const { return known_; }

protected:
    ScanResult scanImage(const ImageBuffer& image) override;

private:
    KnownInstrumentList known_;
};
