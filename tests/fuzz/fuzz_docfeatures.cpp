// The child's reply on the pipe and the features it carries: any bytes give a
// success with a payload that is the reply without its ending, or a failure
// with a known code; the features give a JSON object or nothing.
#include "fuzzsupport.h"

#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexdoc2pptpiphost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QString buffer = QString::fromUtf8(kyexfuzz::bytes(data, size));
    {
        QString payload;
        int code = -1;
        const bool ok = KYexDoc2PptPipHostCore::readReply(buffer, &payload, &code);
        kyexfuzz::check(code >= 0 && code <= 13, "an error code out of range");
        if (ok)
            kyexfuzz::check(buffer == payload + QStringLiteral("|||||ok"), "the payload is not the reply without its ending");
        else
            kyexfuzz::check(payload.isEmpty(), "a failed reply kept a payload");
    }
    // A whole reply is one a read of it settles: a success or a known failure.
    if (KYexDoc2PptPipHostCore::isWholeReply(kyexfuzz::bytes(data, size))) {
        QString payload;
        int code = -1;
        const bool ok = KYexDoc2PptPipHostCore::readReply(buffer, &payload, &code);
        kyexfuzz::check(ok || code != 13, "a whole reply is neither a success nor a known failure");
    }
    int count = -2;
    const QJsonObject docJson = KMultiFormat2PptController::readDocFeatures(buffer, &count);
    kyexfuzz::check(count != -2, "the count was not read");
    for (const QString &text : {buffer, QString::fromUtf8(docJson.value(QStringLiteral("doc")).toString().toUtf8())}) {
        const QString cleaned = KMultiFormat2PptController::cleanParagraph(text);
        kyexfuzz::check(cleaned == cleaned.trimmed() && !cleaned.contains(QChar(0x9)), "a paragraph was not cleaned");
    }
    return 0;
}
