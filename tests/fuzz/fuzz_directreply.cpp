// A body of the special edition's completions endpoint: any bytes give one
// reply text and server code; a body of "data:" events has server code 0.
#include "fuzzsupport.h"

#include "generation/kgeneratepptcontroller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray body = kyexfuzz::bytes(data, size);
    int serverCode = -1;
    const QString text = KGeneratePptController::readDirectReplyBody(body, &serverCode);
    if (body.trimmed().startsWith("data:"))
        kyexfuzz::check(serverCode == 0, "events carry no server code");
    else
        kyexfuzz::check(text.isEmpty(), "a JSON body gives no reply text");
    (void)stageMessageContent(QString::fromUtf8(body));
    return 0;
}
