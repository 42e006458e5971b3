// Default answers of the icon and picture recommendations: the completion
// requests by business symbol "icon_rec" and "picture_rec", the small PNG
// pictures of the resources, and the template bridge's resource download.
#include "defaultscenario.h"
#include "requestreading.h"
#include "serviceemulator.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>

namespace kyextest {
namespace {
// Serves recommendations whose names, links and pictures are all worked out from a kind and a
// number counted from 1, so nothing is stored between requests. The completion route lists
// resources, and each carries a file link and a "third_id" that the two GET routes parse back into
// the same kind and number to draw the PNG on demand. The form of those two strings is therefore
// shared between the list and the route patterns, and must change in both. The order of these
// shapes also has to follow the switch in iconImage.
const QStringList kIconShapes{QStringLiteral("circle"), QStringLiteral("square"), QStringLiteral("diamond"),
                              QStringLiteral("ring"), QStringLiteral("bar"), QStringLiteral("cross"),
                              QStringLiteral("dot"), QStringLiteral("frame")};
const QStringList kPictureScenes{QStringLiteral("sunrise"), QStringLiteral("forest"), QStringLiteral("harbour"),
                                 QStringLiteral("desert"), QStringLiteral("city"), QStringLiteral("meadow")};

// Steps the hue by 47 degrees per number, so neighbours differ clearly: 1 gives 47, 2 gives 94, 8
// gives 376 % 360 = 16.
QColor colourOf(int n)
{
    return QColor::fromHsv((n * 47) % 360, 170, 210);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// No text is drawn: the emulator runs without a GUI application.
QImage iconImage(int n)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the background is cleared before anything is
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colourOf(n), 6));
    // Odd numbers are filled, even ones only outlined. With eight shapes each keeps its parity:
    // the ring is number 4, 12 and so on, and is hollow only for that reason. Adding or moving a
    // shape changes which ones are filled.
    p.setBrush(n % 2 ? QBrush(colourOf(n)) : QBrush(Qt::NoBrush));
    // Number 9 wraps round to the circle. Number 0, which the GET routes accept, gives -1 here and
    // lands in the default branch.
    switch ((n - 1) % kIconShapes.size()) {
    case 0: p.drawEllipse(8, 8, 48, 48); break;
    case 1: p.drawRect(10, 10, 44, 44); break;
    case 2: p.drawPolygon(QPolygon({QPoint(32, 6), QPoint(58, 32), QPoint(32, 58), QPoint(6, 32)})); break;
    case 3: p.drawEllipse(14, 14, 36, 36); break;
    case 4: p.drawRect(8, 26, 48, 12); break;
    case 5: p.drawLine(10, 10, 54, 54); p.drawLine(54, 10, 10, 54); break;
    case 6: p.drawEllipse(24, 24, 16, 16); break;
    default: p.drawRoundedRect(6, 6, 52, 52, 10, 10); break;
    }
    return image;
}

// The scene's name plays no part in the drawing; only the number sets colours and positions. For 7
// the large ellipse is centred at x = 60 + 20 * 2 = 100 and the pale disc at 180 - 10 * 3 = 150.
QImage pictureImage(int n)
{
    QImage image(240, 160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, colourOf(n).lighter(150));
    sky.setColorAt(1, colourOf(n + 3));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(colourOf(n + 5).darker(130));
    p.drawEllipse(QPoint(60 + 20 * (n % 5), 150), 120, 50);
    p.setBrush(QColor(255, 240, 180));
    p.drawEllipse(QPoint(180 - 10 * (n % 4), 40), 18, 18);
    return image;
}

// Marks the message finished in the same part that carries the data, so one part is a whole reply.
QByteArray part(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), true}})
        .toJson(QJsonDocument::Compact);
}

// Matches the lengths of the name lists, so a default answer uses each name once.
int resourceCount(const QString &kind)
{
    return kind == QLatin1String("icon") ? 8 : 6;
}
} // namespace

QJsonArray recommendationResources(const QString &baseUrl, const QString &kind, int count, const QString &words)
{
    QJsonArray resources;
    const bool icon = kind == QLatin1String("icon");
    for (int n = 1; n <= count; ++n) {
        const QString name = icon ? kIconShapes.at((n - 1) % kIconShapes.size())
                                  : kPictureScenes.at((n - 1) % kPictureScenes.size());
        // Icons count from 1001 and pictures from 2001, which keeps their ids apart up to 1000
        // resources. Every third resource is "member", the others "free".
        const QJsonObject metadata{{QStringLiteral("id"), QString::number((icon ? 1000 : 2000) + n)},
                                   {QStringLiteral("third_id"), QStringLiteral("%1-%2").arg(kind).arg(n)},
                                   {QStringLiteral("origin"), QStringLiteral("emu")},
                                   {QStringLiteral("policy"), n % 3 ? QStringLiteral("free") : QStringLiteral("member")},
                                   {QStringLiteral("use_document_theme"), icon}};
        // The words are put in last, so a "%1" typed by the user stays as typed instead of being
        // taken for a placeholder.
        const QJsonObject basic{
            {QStringLiteral("image_uri"), QStringLiteral("%1/files/rec_%2_%3.png").arg(baseUrl, kind).arg(n)},
            {QStringLiteral("image_name"),
             words.isEmpty() ? QStringLiteral("%1 %2").arg(name).arg(n) : QStringLiteral("%1 %2 for %3").arg(name).arg(n).arg(words)},
            {QStringLiteral("metadata"), metadata}};
        resources.append(QJsonObject{{QStringLiteral("basic_info"), basic}});
    }
    return resources;
}

QByteArray recommendationReplyPart(const QJsonObject &data)
{
    return part(data);
}

// Any kind other than "icon" is drawn as a picture. The same kind and number give the same image,
// whichever route asks.
QByteArray recommendationPicture(const QString &kind, int n)
{
    return png(kind == QLatin1String("icon") ? iconImage(n) : pictureImage(n));
}

void addRecommendationRoutes(ServiceEmulator &emu)
{
    // Read once and copied into the handler, which outlives this call; a base URL that changes
    // later would not reach the links.
    const QString base = emu.baseUrl().toString();
    emu.on(QStringLiteral("POST"), QStringLiteral("/sdk/send_completion_msg"), [base](const EmulatorRequest &request) {
        const QJsonObject body = request.json().value(QStringLiteral("data")).toObject();
        const QString symbol =
            body.value(QStringLiteral("biz_body")).toObject().value(QStringLiteral("biz_symbol")).toString();
        // This path also carries completions of other business symbols, which are handed on to the
        // general reply.
        if (symbol != QLatin1String("icon_rec") && symbol != QLatin1String("picture_rec"))
            return sdkCompletionReply(request);
        // Drops the four characters of "_rec": "picture_rec" becomes "picture", the kind used in
        // links and ids.
        const QString kind = symbol.left(symbol.size() - 4);
        const QString asked = body.value(QStringLiteral("msg_body"))
                                  .toObject()
                                  .value(QStringLiteral("message"))
                                  .toObject()
                                  .value(QStringLiteral("content"))
                                  .toString();
        // The resources are named after the subject of a typed request ("add
        // an icon of a rocket": "rocket"), or after the words searched for.
        const RequestReading reading = readRequest(asked);
        // readRequest falls back to the whole trimmed request when it finds no subject, so a topic
        // equal to the request counts as none. Without a recognised kind of wish the text is taken
        // as search words and kept whole.
        const bool subjectNamed = !reading.code.isEmpty() && reading.topic != asked.trimmed()
                                  && !reading.topic.isEmpty();
        const QString words = subjectNamed ? reading.topic : asked;
        // The session id is echoed from the request; when it is missing, QJsonObject leaves the
        // key out.
        const QJsonObject data{
            {QStringLiteral("msg_seq"), QStringLiteral("1")},
            {QStringLiteral("chat_sess_id"), body.value(QStringLiteral("chat_sess_id"))},
            {QStringLiteral("msg_failed"), false},
            {QStringLiteral("msg_body"),
             QJsonObject{{QStringLiteral("resources"), recommendationResources(base, kind, resourceCount(kind), words)}}}};
        return EmulatorReply::raw(part(data), "application/json");
    });
    // Up to three digits are accepted, so numbers beyond those recommended are drawn too, while
    // longer ones do not match.
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/files/rec_(icon|picture)_(\\d{1,3})\\.png$")),
           [](const EmulatorRequest &request) {
               return EmulatorReply::raw(recommendationPicture(request.captures.value(1), request.captures.value(2).toInt()),
                                         "image/png");
           });
    emu.on(QStringLiteral("GET"), QStringLiteral("/fenro/resource/download"), [](const EmulatorRequest &request) {
        const QString kind = request.queryValue(QStringLiteral("resourceKey"));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(icon|picture)-(\\d{1,3})$")).match(request.queryValue(QStringLiteral("third_id")));
        // The kind is given twice and both must agree: "icon-3" asked for with the resourceKey
        // "picture" is a 404, as is a malformed id.
        if (!m.hasMatch() || m.captured(1) != kind)
            return EmulatorReply::code(404);
        return EmulatorReply::raw(recommendationPicture(kind, m.captured(2).toInt()), "image/png");
    });
}
} // namespace kyextest
