// Reading the instrument's settings into a model, one read exchange at a time.
#include "link/uclHlif.h"

#include "common/GasCommon.h"
#include "common/Globals.h"
#include "link/LinkFrame.h"
#include "model/InstrumentIdentity.h"
#include "model/clsInstrument.h"

namespace {

// How many entries of the list identify the instrument (ROM number to the
// dummy serial number).
constexpr qsizetype kIdentityCommands = 5;
constexpr int kStationEntries = 128;
constexpr int kBumpGases = 5;

QList<QByteArray> buildDownloadList()
{
    QList<QByteArray> list = {
        "VP,R,", "XZ,R,", "XS,R,****", "IN,R,", "HN,R,", "HC,R,", "AP,R,", "XP,R,", "SD,R,",
        "SM,R,", "SC,R,", "XB,R,",     "XW,R,", "XT,R,", "GJ,R,", "A1,R,", "A2,R,", "HA,R,",
        "VS,R,", "SA,R,", "UJ,R,",     "SJ,R,", "SG,R,", "CP,R,", "BU,R,", "AF,R,",
    };
    for (int n = 0; n < kStationEntries; ++n)
        list.append("XS,R," + QByteArray::number(n, 16).toUpper().rightJustified(4, '0'));
    list.append({"BJ,R,", "BK,R,", "BL,R,", "BV,R,"});
    return list;
}

// The bump data of an earlier instrument must not survive into the next
// identity when this download's bump reads fail; the flag of the function
// is a user's pending change and stays as it was.
void resetBumpData(clsInstrument& model)
{
    const bool functionFlag = model.Change_BumpFunction();
    model.setBumpFunction(0);
    model.setChange_BumpFunction(functionFlag);
    for (int gas = 0; gas < kBumpGases; ++gas) {
        model.setBumpDates(gas, 0);
        model.setBumpResult(gas, 0);
        model.setBumpConcentration(gas, 0);
    }
}

} // namespace

const QList<QByteArray>& uclHlif::DownloadCommandList()
{
    static const QList<QByteArray> list = buildDownloadList();
    return list;
}

bool uclHlif::readExchange(const QByteArray& body, bool interMessages)
{
    if (refuseUnconnected() || transport_.portGone())
        return false;
    // Only bytes that come after the request can be its answer.
    transport_.dropPendingInput("before the request");
    transport_.request(BuildFrame(body, LinkFrame::EOT), StatusRead);
    auto relay = [this, interMessages] {
        clsInstrument& m = model();
        const QString text = m.MessageString();
        if (!text.isEmpty()) {
            m.setMessageString(QString());
            if (interMessages)
                emit InterMessage(text);
            else
                emit InstMessage(text);
        }
    };
    const bool inTime = transport_.pumpWhile(
        [this, &relay] {
            relay();
            return transport_.Status() == StatusRead;
        },
        transport_.exchangeBoundMs());
    if (!inTime)
        transport_.failBeyondWaitLimit();
    return transport_.Status() == StatusSuccess;
}

bool uclHlif::runDownload(clsInstrument* iObj, qsizetype count)
{
    const QList<QByteArray>& list = DownloadCommandList();
    for (qsizetype n = 0; n < qMin(count, list.size()); ++n) {
        if (list.at(n).isEmpty())
            continue;
        if (!readExchange(list.at(n), false))
            return false;
    }
    Q_UNUSED(iObj);
    return true;
}

bool uclHlif::GetInstrument(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    transport_.setCancel(false);
    instrument_ = iObj;
    iObj->ClearDatas();
    resetBumpData(*iObj);
    iObj->setFailLine(QString());
    lastRefusal_ = {};
    const QList<QByteArray>& list = DownloadCommandList();
    for (qsizetype n = 0; n < list.size(); ++n) {
        if (!readExchange(list.at(n), false))
            return false;
        // The reads that tell which instrument answers come first. Once all
        // of them were answered, the model holds that instrument's identity
        // for this connection, even when a later read fails or is cancelled:
        // what the download was doing to it, and may still do (switch it
        // off), rests on that identity read again. The model as a whole
        // stands for the instrument only once the whole list was read.
        if (n + 1 == kIdentityCommands) {
            iObj->setReadIdentity(InstrumentIdentity::of(*iObj));
            iObj->setReadConnection(connectionNumber_);
        }
    }
    return true;
}

bool uclHlif::GetRomNo(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    transport_.setCancel(false);
    instrument_ = iObj;
    iObj->setFailLine(QString());
    lastRefusal_ = {};
    return runDownload(iObj, kIdentityCommands);
}

bool uclHlif::GetLatestHistory(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    instrument_ = iObj;
    if (readExchange("SO,R,", true))
        return true;
    transport_.setStatus(StatusReady);
    return false;
}

bool uclHlif::GetLatestBumpHistory(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    instrument_ = iObj;
    if (readExchange("BO,R,", true))
        return true;
    transport_.setStatus(StatusReady);
    // A refused reply may have stored some gases before failing; none of it
    // may pass for this instrument's latest bump test.
    for (int gas = 0; gas < kBumpGases; ++gas) {
        iObj->setBumpDates(gas, 0);
        iObj->setBumpResult(gas, clsInstrument::NoData);
        iObj->setBumpConcentration(gas, clsInstrument::NoData);
    }
    return false;
}

bool uclHlif::ReadOne(const QByteArray& Command, clsInstrument* iObj)
{
    if (!iObj)
        return false;
    clsInstrument* previous = instrument_;
    transport_.setCancel(false);
    instrument_ = iObj;
    iObj->setFailLine(QString());
    const bool ok = readExchange(Command, false);
    instrument_ = previous;
    return ok;
}

bool uclHlif::GetGasInfo(clsInstrument* iObj)
{
    if (ReadOne("GJ,R,", iObj))
        return true;
    transport_.setStatus(StatusReady);
    if (iObj)
        modGasCommon::SetGasDescriptor(QString(modGasCommon::GasDescriptorLength, QLatin1Char('*')), *iObj, 0);
    return false;
}

bool uclHlif::GetAutoCalDensty(clsInstrument* iObj)
{
    if (ReadOne("SA,R,", iObj))
        return true;
    transport_.setStatus(StatusReady);
    if (iObj)
        iObj->setAutoCalib(0, clsInstrument::NoData);
    return false;
}

void uclHlif::SendAndWait(bool& Ok, const QByteArray& Frame, bool& Wrote)
{
    if (!Ok)
        return;
    if (refuseUnconnected() || transport_.portGone()) {
        Ok = false;
        return;
    }
    transport_.dropPendingInput("before the request");
    transport_.request(Frame, StatusWrite);
    if (transport_.waitExchange(StatusWrite))
        Wrote = true;
    else
        Ok = false;
}
