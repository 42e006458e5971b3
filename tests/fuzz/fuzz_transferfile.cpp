// A command-line transfer file as another program wrote it: plain text is the
// outline as it stands; a refused file sets nothing; an accepted object gives
// an outline that is a JSON object again.
#include "fuzzsupport.h"

#include "conversion/kmultiformat2pptcontroller.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray content = kyexfuzz::bytes(data, size);
    QString outline;
    QJsonObject extra;
    const bool accepted = KMultiFormat2PptController::readCmdTransferContent(content, outline, extra);
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(content, &error);
    if (!accepted) {
        kyexfuzz::check(outline.isEmpty() && extra.isEmpty(), "a refused file set something");
    } else if (error.error != QJsonParseError::NoError) {
        kyexfuzz::check(outline == QString::fromUtf8(content), "plain text is not the outline");
    } else {
        kyexfuzz::check(json.isObject(), "other JSON than an object was accepted");
        kyexfuzz::check(QJsonDocument::fromJson(outline.toUtf8()).isObject(), "the outline is no object");
    }
    return 0;
}
