// The application started as "zep /w /nosplash -doc2ppt=<pipe> -doc2pptkey=<fd>":
// it reads the start's secret from the inherited descriptor fd, one end of a
// socket pair (and closes it),
// connects to the pipe, writes the secret first (the parent reads nothing of
// a peer without it), reads one request
// "<serial>||||<path>||*||[<min>||*||]<max>||*||<full>",
// opens the document named there (a .docx or a Word 97 document, see
// kzepreader.h) and answers its features
// {"docJson": {"doc": [{"id", "content", "para"}]}, "docTextCount": n} followed by
// "|||||ok", or a failure name after "|||||".
//
// Scripting (environment, set through kprocess::control::setChildValue):
//   KZEP_RECORD=<file>        the request received is written to the file
//   KZEP_ANSWER=<text>        answer this text instead of reading the document
//   KZEP_ANSWER_FILE=<file>   answer the bytes of the file instead
//   KZEP_CONNECT_DELAY=<ms>   connect late
//   KZEP_NO_CONNECT=1         never connect
//   KZEP_SPLIT=<ms>           write the answer in two halves, this far apart
//   KZEP_SPLIT_AT=<n>         with KZEP_SPLIT: the first write is the answer's first n bytes
//   KZEP_CLOSE_EARLY=1        close the pipe without answering
//   KZEP_HOLD=<ms>            take this long before reading the document (a long read)
//   KZEP_KEY_GATE=<file>      read the secret only once the file exists (at most 30 s)
//   KZEP_HAND_ON=1            once the request is read, hand the pipe on to a
//                             process of its own and end; the holder answers
//                             nothing and ends when the pipe is closed
#include "kzepreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {
QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QByteArray answerFor(const QString &request)
{
    const QStringList fields = request.split(QStringLiteral("||*||"));
    if (fields.size() != 3 && fields.size() != 4)
        return "|||||parameterFailed";
    const QString path = fields.first();
    const int minChars = fields.size() == 4 ? fields.at(1).toInt() : 0;
    const int maxChars = fields.at(fields.size() - 2).toInt();
    const zepreader::Result read = zepreader::readDocument(path);
    if (read.status != QLatin1String("ok"))
        return "|||||" + read.status.toUtf8();
    const QJsonArray &doc = read.doc;
    const int textCount = read.textCount;
    if (textCount == 0)
        return "|||||emptyFile";
    if (maxChars > 0 && textCount > maxChars)
        return "|||||exceedCharacterLimit";
    if (minChars > 0 && textCount < minChars)
        return "|||||belowCharacterMinLimit";
    const QJsonObject features{{QStringLiteral("docJson"), QJsonObject{{QStringLiteral("doc"), doc}}},
                               {QStringLiteral("docTextCount"), textCount}};
    return QJsonDocument(features).toJson(QJsonDocument::Compact) + "|||||ok";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString pipe;
    QByteArray secret;
    const QString gate = env("KZEP_KEY_GATE");
    QElapsedTimer gated;
    gated.start();
    while (!gate.isEmpty() && !QFile::exists(gate) && !gated.hasExpired(30000))
        QThread::msleep(10);
    for (const QString &argument : app.arguments()) {
        if (argument.startsWith(QLatin1String("-doc2ppt=")))
            pipe = argument.mid(9);
        if (argument.startsWith(QLatin1String("-doc2pptkey="))) {
            // Read at once and closed: nothing else of this process sees it.
            bool ok = false;
            const int fd = argument.mid(12).toInt(&ok);
            char bytes[256];
            ssize_t n = 0;
            while (ok && fd > 2 && secret.size() < int(sizeof bytes) && (n = ::read(fd, bytes, sizeof bytes)) > 0)
                secret.append(bytes, int(n));
            if (ok && fd > 2)
                ::close(fd);
        }
    }
    if (pipe.isEmpty() || env("KZEP_NO_CONNECT") == QLatin1String("1"))
        return 1;
    QThread::msleep(env("KZEP_CONNECT_DELAY").toULong());
    QLocalSocket socket;
    socket.connectToServer(pipe);
    if (!socket.waitForConnected(5000))
        return 2;
    socket.write(secret);
    socket.flush();
    QByteArray received;
    while (!received.contains("||||") && socket.waitForReadyRead(30000))
        received += socket.readAll();
    received += socket.readAll();
    if (!env("KZEP_RECORD").isEmpty()) {
        QFile record(env("KZEP_RECORD"));
        if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
            record.write(received);
    }
    if (env("KZEP_HAND_ON") == QLatin1String("1")) {
        if (::fork() != 0)
            ::_exit(0);
        socket.waitForDisconnected(60000);
        return 0;
    }
    if (env("KZEP_CLOSE_EARLY") == QLatin1String("1")) {
        socket.disconnectFromServer();
        return 0;
    }
    QThread::msleep(env("KZEP_HOLD").toULong());
    const QString text = QString::fromUtf8(received);
    const int at = text.indexOf(QLatin1String("||||"));
    QByteArray answer = env("KZEP_ANSWER").toUtf8();
    if (!env("KZEP_ANSWER_FILE").isEmpty()) {
        QFile file(env("KZEP_ANSWER_FILE"));
        if (file.open(QIODevice::ReadOnly))
            answer = file.readAll();
    }
    if (answer.isEmpty())
        answer = answerFor(text.mid(at + 4));
    const int split = env("KZEP_SPLIT").toInt();
    if (split > 0) {
        bool given = false;
        const int first = env("KZEP_SPLIT_AT").toInt(&given);
        const int cut = given ? qBound(0, first, answer.size()) : answer.size() / 2;
        socket.write(answer.left(cut));
        socket.waitForBytesWritten(5000);
        socket.flush();
        QThread::msleep(ulong(split));
        socket.write(answer.mid(cut));
    } else {
        socket.write(answer);
    }
    socket.waitForBytesWritten(5000);
    socket.flush();
    socket.waitForDisconnected(10000);
    return 0;
}
