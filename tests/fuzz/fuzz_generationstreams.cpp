// The three streams of the generation service client (document outline,
// pasted-text outline, slides): the first byte picks the stream, the second
// the size of the pieces it is cut into, the rest is the stream as the
// service sends it. No crash, and the stream read whole and read in pieces
// gives the same signals up to the first failure (a failed event ends its
// piece, so what follows it depends on where the pieces end).
#include "fuzzsupport.h"

#include "emulatorcredentials.h"

#include "generation/kyexaigcgeneratepptclient.h"

#include <QJsonDocument>
#include <QStringList>

namespace {
using Client = KYexAigcGeneratepptClient;

// What a client says, without the per-piece progress.
class Said : public QObject
{
public:
    explicit Said(Client &client)
    {
        connect(&client, &Client::sigRequestFinished, this, [this](Client::DoRequestType type, int code) {
            if (code != 0)
                lines << QStringLiteral("finished %1 %2").arg(int(type)).arg(code);
        });
        connect(&client, &Client::sigGeneratePptStartInfo, this,
                [this](const GeneratePptxStartResponse &info) { lines << QStringLiteral("start %1").arg(info.total); });
        connect(&client, &Client::sigGeneratePptTheme, this,
                [this](const GeneratePptxThemeResponse &fonts) { lines << QStringLiteral("theme %1").arg(fonts.size()); });
        connect(&client, &Client::sigGeneratePptResult, this,
                [this](const GeneratePptxResultResponse &r) { lines << QStringLiteral("slide %1 ").arg(r.slide_index) + r.file_url; });
        connect(&client, &Client::sigSendSseOutline, this, [this](const QString &t) { lines << t; });
        connect(&client, &Client::sigSendSseOutlineFromPaste, this, [this](const QString &t) { lines << t; });
        connect(&client, &Client::sigSendErrorCode, this, [this](int code) { lines << QString::number(code); });
        connect(&client, &Client::sigRequestResult, this, [this](int, int code) { lines << QStringLiteral("result %1").arg(code); });
        connect(&client, &Client::sigPasteLanguageType, this, [this](const QString &t) { lines << t; });
    }
    QStringList lines;
};

// The signals up to and with the first failure.
QStringList untilFailure(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("finished ")))
            return lines.mid(0, i + 1);
    }
    return lines;
}

QStringList readStream(Client::DoRequestType type, const QByteArray &stream, int pieceBytes)
{
    Client client;
    Said said(client);
    for (int i = 0; i < stream.size(); i += pieceBytes)
        client.handleStreamPiece(type, stream.mid(i, pieceBytes));
    client.endStream(type);
    return said.lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    static const bool credentials = [] {
        kyextest::useEmulatorCredentials();
        return true;
    }();
    (void)credentials;
    if (size < 2)
        return 0;
    static const Client::DoRequestType types[] = {Client::Transform2OutlineFromDocSse,
                                                  Client::Transform2OutlineFromPasteSse, Client::GeneratePptFromOutlines};
    const Client::DoRequestType type = types[data[0] % 3];
    const int pieceBytes = 1 + data[1] % 64;
    const QByteArray stream = kyexfuzz::bytes(data + 2, size - 2);
    const QStringList whole = readStream(type, stream, qMax(1, stream.size()));
    const QStringList cut = readStream(type, stream, pieceBytes);
    kyexfuzz::check(untilFailure(whole) == untilFailure(cut), "the stream in pieces says what the whole stream says");
    kyexfuzz::check(untilFailure(whole) == whole, "nothing is said after the failure that ends the one piece");
    for (const QString &line : whole) {
        if (line.startsWith(QLatin1Char('{')))
            kyexfuzz::check(QJsonDocument::fromJson(line.toUtf8()).isObject(), "outline texts are JSON objects");
    }
    return 0;
}
