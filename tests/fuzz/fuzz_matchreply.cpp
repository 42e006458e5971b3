// The reply of the picture-matching request of a paper run: the input is the
// reply body. It is read as the client reads it, and its slide matches as the
// matcher takes them in. No crash; a failed reply gives no data; every
// picture name is a plain file name, so no placement leaves the picture folder.
#include "fuzzsupport.h"

#include "conversion/kyexaipaper2ppt.h"
#include "conversion/kyexaipaper2ppthttpclient.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    bool ok = false;
    QString failReason;
    const QJsonObject reply = readMatchReply(body, &ok, &failReason);
    kyexfuzz::check(ok || reply.isEmpty(), "a failed reply gives no data");
    kyexfuzz::check(!ok || failReason.isEmpty(), "a good reply has no fail reason");
    // The body itself as the data object too: the slide list reader sees any shape.
    for (const QJsonObject &object : {reply, QJsonDocument::fromJson(body).object()}) {
        bool hasList = false;
        const QMap<int, PaperSlideMatch> matches = readSlideMatches(object, &hasList);
        kyexfuzz::check(hasList || matches.isEmpty(), "no list, no matches");
        for (const PaperSlideMatch &match : matches) {
            for (const MatchedPicture &p : match.pictures) {
                kyexfuzz::check(p.tableName.isEmpty() || paperPictureName(p.tableName) == p.tableName,
                                "a picture name is a plain file name");
                kyexfuzz::check(!p.tableName.contains(QLatin1Char('/')) && !p.tableName.contains(QLatin1Char('\\')),
                                "no separator in a picture name");
            }
        }
    }
    return 0;
}
