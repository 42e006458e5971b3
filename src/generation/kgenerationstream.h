#pragma once
// Reading the streamed reply of the server-side slide generation: each block
// holds lines, every event a "data:" line with one JSON object. A non-zero
// "code" in any line (also one without the prefix) is a service error.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "support/text/kyextextutils.h"

struct GenerationStreamBlock
{
    int code = 0;               // the first non-zero "code" of the block's lines
    QList<QJsonObject> events;  // the objects of the "data:" lines that parse
};

// The object of a line: its text from the first "{" to the last "}".
bool generationLineObject(const QByteArray &line, QJsonObject &object);
GenerationStreamBlock parseGenerationBlock(const QByteArray &block);
// Slide and font locations are kept only when isHttpAddress (support/kyextextutils.h).

#include <QObject>
#include <functional>

// The receiver of one streamed generation request: hands its blocks on while
// it lives. Dropping it ends the request and no later block of it arrives.
class KGenerationStreamReceiver : public QObject
{
    Q_OBJECT
public:
    using BlockHandler = std::function<void(const QString &tag, const QByteArray &block)>;
    KGenerationStreamReceiver(BlockHandler handler, QObject *parent);

public slots:
    void onGeneratePptFinished(const QString &tag, const QByteArray &block);

private:
    BlockHandler m_handler;
};
