// The data text of a slide reply, read for the slide file's address and
// for a template's style: no crash, only an https address with a host comes
// out, and reading twice (or from the parsed object) gives the same answer.
#include "fuzzsupport.h"

#include "intentions/generation/kslidereplyreader.h"

#include <QJsonDocument>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QString text = QString::fromUtf8(kyexfuzz::bytes(data, size));
    const QString address = slidereply::slideFileAddress(text);
    if (!address.isEmpty()) {
        const QUrl url(address);
        kyexfuzz::check(url.scheme() == QLatin1String("https"), "an address that is not https came out");
        kyexfuzz::check(!url.host().isEmpty(), "an address without a host came out");
    }
    kyexfuzz::check(slidereply::slideFileAddress(text) == address, "two reads differ");
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject())
        kyexfuzz::check(slidereply::slideFileAddress(document.object()) == address,
                        "the parsed object and its text give different addresses");
    QString category;
    int index = 0;
    slidereply::templateStyle(text, category, index);
    return 0;
}
