// The streamed outline: the input is cut into pieces (sizes from the second
// byte) and fed to a generation controller as outline text in the grammar
// the first byte picks; every page message must be a JSON object with
// "code" and "finish", and the pieces must add up to the outline text.
#include "fuzzsupport.h"

#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/koutlinestreamparser.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const int step = 1 + data[1] % 24;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), int(size - 2));

    // The parser on its own, in the grammar of the mode.
    KOutlineStreamParser parser;
    KOutlineStreamParser::Grammar grammar;
    grammar.markdown = mode & 1;
    grammar.english = mode & 2;
    for (int at = 0; at < text.size(); at += step) {
        const bool last = at + step >= text.size();
        for (const KOutlineItem &item : parser.append(text.mid(at, step), last && (mode & 4), QStringLiteral("t"), grammar))
            kyexfuzz::check(item.level == 1 || item.level == 2, "outline item of level 1 or 2");
    }
    kyexfuzz::check(parser.text() == text, "pieces add up to the text");

    // Through the controller: every message is JSON.
    static KGeneratePptControllerV2 *controller = new KGeneratePptControllerV2(nullptr, nullptr, nullptr);
    controller->resetGenerateState();
    controller->run().state().inputTopic = QStringLiteral("topic");
    bool valid = true;
    const QMetaObject::Connection connection = QObject::connect(
        controller, &KGeneratePptController::sigRequestOutlineFromThemeFinished, [&](const QString &, const QString &json) {
            const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
            valid = valid && message.contains(QStringLiteral("code")) && message.value(QStringLiteral("finish")).isBool();
        });
    for (int at = 0; at < text.size(); at += step)
        controller->run().appendOutlineText(text.mid(at, step), at + step >= text.size() && (mode & 4));
    QObject::disconnect(connection);
    kyexfuzz::check(valid, "outline messages are JSON objects with code and finish");
    return 0;
}
