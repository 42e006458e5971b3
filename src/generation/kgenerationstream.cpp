/*
 * Turns a block of streamed lines into JSON events or one error code, and passes raw blocks to a
 * handler. The receiver does not parse; its handler gets the bytes as they came.
 */
#include "generation/kgenerationstream.h"

#include <QJsonDocument>

bool generationLineObject(const QByteArray &line, QJsonObject &object)
{
    const int first = line.indexOf('{');
    const int last = line.lastIndexOf('}');
    // Also catches a "}" that stands before the first "{", where the length for mid would be
    // wrong.
    if (first < 0 || last < first)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.mid(first, last - first + 1), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    object = doc.object();
    return true;
}

GenerationStreamBlock parseGenerationBlock(const QByteArray &block)
{
    GenerationStreamBlock result;
    const QList<QByteArray> lines = block.split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QJsonObject object;
        if (!generationLineObject(line, object))
            continue;
        // A line without a "code" reads as 0 and so counts as no error.
        const int code = object.value(QStringLiteral("code")).toInt();
        if (code != 0) {
            result.code = code;
            // An error voids the whole block: events read from earlier lines are dropped and later
            // lines stay unread.
            result.events.clear();
            return result;
        }
        if (line.startsWith("data:"))
            result.events.append(object);
    }
    return result;
}

KGenerationStreamReceiver::KGenerationStreamReceiver(BlockHandler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

void KGenerationStreamReceiver::onGeneratePptFinished(const QString &tag, const QByteArray &block)
{
    // Calling an empty std::function would throw.
    if (m_handler)
        m_handler(tag, block);
}
