/*
 * Turns each signal of a generation client into one line of text in a shared list, which tests
 * compare, search and wait on. The constructor makes the connections, so a log has to exist before
 * a job starts to hold its first signals. Two readers then filter the list by the text of its
 * lines, so they depend on the "finished" wording written here.
 */
#include "clientlog.h"

#include <QRegularExpression>

ClientLog::ClientLog(KYexAigcGeneratepptClient &client)
{
    using C = KYexAigcGeneratepptClient;
    connect(&client, &C::sigRequestFinished, this,
            [this](C::DoRequestType type, int code) { lines << QStringLiteral("finished %1 %2").arg(int(type)).arg(code); });
    connect(&client, &C::sigGeneratePptStartInfo, this,
            [this](const GeneratePptxStartResponse &info) { lines << QStringLiteral("start %1").arg(info.total); });
    connect(&client, &C::sigGeneratePptTheme, this, [this](const GeneratePptxThemeResponse &fonts) {
        QStringList names;
        for (const ThemeFontItem &font : fonts)
            names << font.name;
        lines << QStringLiteral("theme ") + names.join(QLatin1Char(','));
    });
    connect(&client, &C::sigGeneratePptResult, this, [this](const GeneratePptxResultResponse &r) {
        // The last number tells only whether a thumbnail address came, 1 or 0.
        lines << QStringLiteral("slide %1 %2 %3").arg(r.slide_index).arg(r.slide_type).arg(r.thumb_url.isEmpty() ? 0 : 1);
    });
    connect(&client, &C::sigSendSseOutline, this, [this](const QString &text) { lines << QStringLiteral("outline ") + text; });
    connect(&client, &C::sigSendSseOutlineFromPaste, this,
            [this](const QString &text) { lines << QStringLiteral("paste ") + text; });
    connect(&client, &C::sigSendErrorCode, this, [this](int code) { lines << QStringLiteral("error %1").arg(code); });
    connect(&client, &C::sigSendFileContent, this, [this](const QJsonObject &) { lines << QStringLiteral("content"); });
    connect(&client, &C::sigRequestResult, this, [this](int ms, int code) {
        // The time varies from run to run, so it stays out of the line; just a negative one adds a
        // line of its own.
        lines << QStringLiteral("result %1").arg(code);
        if (ms < 0)
            lines << QStringLiteral("negative time");
    });
    connect(&client, &C::sigPasteLanguageType, this,
            [this](const QString &language) { lines << QStringLiteral("language ") + language; });
}

QStringList ClientLog::content() const
{
    // Matches code 0 alone: "finished 4 0" is dropped, "finished 4 -1" stays.
    static const QRegularExpression progress(QStringLiteral("^finished \\d+ 0$"));
    QStringList out;
    for (const QString &line : lines) {
        if (!progress.match(line).hasMatch())
            out << line;
    }
    return out;
}

QList<int> ClientLog::failures() const
{
    QList<int> out;
    for (const QString &line : lines) {
        // Field 2, counted from 0, is the code: "finished 4 -1" gives -1.
        if (line.startsWith(QLatin1String("finished ")) && !line.endsWith(QLatin1String(" 0")))
            out << line.section(QLatin1Char(' '), 2).toInt();
    }
    return out;
}
