// The merge classifier's answer as the recognizer reads it: success only for
// code 0 with a non-empty "data" array, which becomes the result; a failure
// holding "404" in its text always reports 404.
#include "fuzzsupport.h"

#include "intentions/pictures/kyexairecognize.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray text = kyexfuzz::bytes(data, size);
    QJsonObject result;
    int code = 7;
    QString reason;
    const bool ok = parsePageShapeClassifierAnswer(text, result, code, reason);
    if (ok) {
        kyexfuzz::check(code == 0, "success comes with code 0");
        kyexfuzz::check(!result.value(QStringLiteral("ai_Rec_Result")).toArray().isEmpty(), "a success holds data");
    } else {
        kyexfuzz::check(result.isEmpty(), "a failure leaves the result alone");
        if (text.contains("404"))
            kyexfuzz::check(code == 404, "404 wins on failure");
    }
    return 0;
}
