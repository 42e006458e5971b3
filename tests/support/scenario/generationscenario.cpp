// Answers of the assistant session service to the model requests of a
// presentation generation run, made from the request's parameters alone.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace kyextest {
namespace {
QByteArray part(const QJsonObject &data, bool finished)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), finished}})
        .toJson(QJsonDocument::Compact);
}

QByteArray errorPart(int code)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error_code"), code},
                                     {QStringLiteral("error_message"), QStringLiteral("emulated failure %1").arg(code)},
                                     {QStringLiteral("msg_finished"), true}})
        .toJson(QJsonDocument::Compact);
}

bool isEnglishTopic(const QString &topic)
{
    int letters = 0;
    for (const QChar c : topic)
        letters += c.isLetter() && c.unicode() < 128;
    return !topic.isEmpty() && letters * 2 > topic.size();
}

QString outlineText(const QString &code, const QString &topic)
{
    if (code == QLatin1String("yex_ppt_generate_full_outline_mid"))
        return QStringLiteral("# %1\n## 1. Background\n### 1.1 Where it began\n## 2. Plan\n### 2.1 First steps\n").arg(topic);
    if (code.contains(QLatin1String("english")))
        return QStringLiteral("Title: %1\nfirst、Background\n1.1 Where it began\n1.1.1 A detail\nsecond、Plan\n2.1 First steps\n").arg(topic);
    return QStringLiteral("标题：%1\n一、背景\n1.1 起源\n1.1.1 细节\n二、计划\n2.1 第一步\n2.2 第二步\n").arg(topic);
}
QJsonObject finishedData(const QString &functionCode, const QString &sessionId, const QString &text)
{
    return QJsonObject{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                       {QStringLiteral("stream"), false},
                       {QStringLiteral("chat_sess_id"), sessionId},
                       {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                       {QStringLiteral("msg_body"),
                        QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}}}};
}

// The shortening of level texts: a text is cut to its first four characters
// (rewrites answer a "## " line), same-text batches answer each line marked
// with "=". "[model error]" in the text is a model error (answered when resent).
bool shorteningParts(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                     QList<QByteArray> *parts)
{
    const bool firstStep = functionCode == QLatin1String("yex_ppt_generate_abbreviation_text_less_third");
    const bool rewrite = functionCode == QLatin1String("yex_ppt_generate_abbreviation_fourth_text_second")
                         || functionCode == QLatin1String("yex_ppt_generate_abbreviation_text_less");
    const bool sameText = functionCode == QLatin1String("ppt_generate_abbreviation_first_sametext");
    if (!firstStep && !rewrite && !sameText)
        return false;
    const QString text = parameters.value(sameText ? QStringLiteral("input") : QStringLiteral("text")).toString();
    parts->clear();
    // A resend after a model error is answered.
    if (text.contains(QLatin1String("[model error]"))
        && functionCode != QLatin1String("yex_ppt_generate_abbreviation_text_less")) {
        *parts << errorPart(20401);
        return true;
    }
    QString answer;
    if (sameText) {
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            answer += QLatin1Char('=') + line + QLatin1String("\n\n");
    } else if (rewrite) {
        answer = QStringLiteral("intro\n## %1\n").arg(text.left(4));
    } else {
        answer = QStringLiteral(" %1\r\n").arg(text.left(4));
    }
    *parts << part(finishedData(functionCode, sessionId, answer), true);
    return true;
}
// The content of the outline's pages: a point gets one "#" line, a group of
// points one marked line each ("@1", "$1", ... after a "#" separator), a page
// two "#" points with a "##" detail each. "[unusable]" in a point or page
// title leaves its lines out; marks in "ppt_theme" choose failures:
// "[content error N]", "[content msg_failed]", "[content silence]".
bool contentParts(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                  QList<QByteArray> *parts)
{
    static const QStringList pageCodes{QStringLiteral("yex_ppt_generate_full_second_content"),
                                       QStringLiteral("yex_ppt_generate_full_second_english_content")};
    const bool point = functionCode == QLatin1String("ppt_generate_full_content");
    const bool group = functionCode == QLatin1String("yex_generate_multi_content_four");
    if (!point && !group && !pageCodes.contains(functionCode))
        return false;
    const QString theme = parameters.value(QStringLiteral("ppt_theme")).toString();
    const auto unusable = [](const QString &text) { return text.contains(QLatin1String("[unusable]")); };
    parts->clear();
    const int marked = theme.indexOf(QLatin1String("[content error "));
    if (marked >= 0) {
        *parts << errorPart(theme.mid(marked + 15).section(QLatin1Char(']'), 0, 0).toInt());
        return true;
    }
    if (theme.contains(QLatin1String("[content msg_failed]")) || theme.contains(QLatin1String("[content silence]"))) {
        QJsonObject data = finishedData(functionCode, sessionId, QString());
        if (theme.contains(QLatin1String("msg_failed")))
            data.insert(QStringLiteral("msg_failed"), true);
        *parts << part(data, false);
        return true;
    }
    QString answer;
    if (group) {
        static const QString markers = QStringLiteral("@$%*-+!~^=");
        for (int k = 1; k <= markers.size() && parameters.contains(QStringLiteral("text%1").arg(k)); ++k) {
            const QString text = parameters.value(QStringLiteral("text%1").arg(k)).toString();
            if (!unusable(text))
                answer += QStringLiteral("#\n%1%2 %3的细节\n").arg(QString(markers.at(k - 1)), QString::number(k), text);
        }
    } else if (point && parameters.contains(QStringLiteral("text1"))) {
        const QString text = parameters.value(QStringLiteral("text1")).toString();
        if (!unusable(text))
            answer = QStringLiteral("# %1的细节\n").arg(text);
    } else {
        const QString title = parameters.value(QStringLiteral("input1")).toString();
        if (!unusable(title))
            answer = QStringLiteral("# %1要点一\n## 说明一\n# %1要点二\n## 说明二\n").arg(title);
    }
    if (answer.isEmpty())
        answer = QStringLiteral("没有可用的内容");
    *parts << part(finishedData(functionCode, sessionId, answer), true);
    return true;
}
} // namespace

bool generationCompletionParts(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                               QList<QByteArray> *parts)
{
    if (shorteningParts(functionCode, parameters, sessionId, parts) || contentParts(functionCode, parameters, sessionId, parts))
        return true;
    static const QStringList identification{QStringLiteral("ppt_generate_fulltext_style"),
                                            QStringLiteral("yex_ppt_recognize_ppt_label"),
                                            QStringLiteral("yex_generate_ppt_language_type"),
                                            QStringLiteral("yex_generate_ppt_type")};
    const bool outline = functionCode.contains(QLatin1String("outline_mid"))
                         || functionCode == QLatin1String("yex_generate_yex_zongjie");
    if (!identification.contains(functionCode) && !outline)
        return false;
    const QString topic = parameters.value(QStringLiteral("input")).toString();
    auto answer = [&](int seq, const QString &text, bool failed = false) {
        QJsonObject data{{QStringLiteral("msg_seq"), QString::number(seq)},
                         {QStringLiteral("stream"), outline},
                         {QStringLiteral("chat_sess_id"), sessionId},
                         {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                         {QStringLiteral("msg_body"),
                          QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}}}};
        if (failed)
            data.insert(QStringLiteral("msg_failed"), true);
        return data;
    };
    parts->clear();
    // Modes chosen by a mark in the topic.
    for (int code : {40005, 50014, 50072}) {
        if (topic.contains(QStringLiteral("[error %1]").arg(code))) {
            *parts << errorPart(code);
            return true;
        }
    }
    if (!outline && topic.contains(QLatin1String("[msg_failed]"))) {
        *parts << part(answer(1, QString(), true), false);
        return true;
    }
    if (topic.contains(QLatin1String("[silence]"))) {
        *parts << part(answer(1, QString()), false);
        return true;
    }
    if (!outline) {
        QString text;
        if (functionCode == QLatin1String("ppt_generate_fulltext_style"))
            text = QStringLiteral("商务。");
        else if (functionCode == QLatin1String("yex_ppt_recognize_ppt_label"))
            text = topic.contains(QStringLiteral("答辩")) ? QStringLiteral("毕业答辩") : QStringLiteral("未知场景");
        else if (functionCode == QLatin1String("yex_generate_ppt_language_type"))
            text = isEnglishTopic(topic) ? QStringLiteral("The language is English") : QStringLiteral("中文");
        else
            text = topic.contains(QStringLiteral("年终")) ? QStringLiteral("年终总结") : QStringLiteral("其他");
        *parts << part(answer(1, text), true);
        return true;
    }
    // The outline: an empty first part, deltas cut in the middle of lines,
    // and a finished part with only the last delta.
    const QString text = outlineText(functionCode, topic);
    *parts << part(answer(1, QString()), false);
    const int step = 7;
    int seq = 2;
    int at = 0;
    for (; at + step < text.size(); at += step)
        *parts << part(answer(seq++, text.mid(at, step)), false);
    *parts << part(answer(seq, text.mid(at)), true);
    return true;
}
} // namespace kyextest
