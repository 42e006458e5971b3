#include "demoslides.h"

#include "demohost.h"
#include "yexcore/kyexhostcontrol.h"

#include <QDir>
#include <QJsonArray>
#include <QStringList>

QString demoShapeText(const QJsonObject &shape)
{
    if (shape.contains(QStringLiteral("text")))
        return shape.value(QStringLiteral("text")).toString();
    QStringList paragraphs;
    for (const QJsonValue &p : shape.value(QStringLiteral("paragraphs")).toArray())
        paragraphs.append(p.toObject().value(QStringLiteral("text")).toString());
    return paragraphs.join(QLatin1Char('\r'));
}

namespace {

QString oneLine(const QString &text)
{
    return text.split(QLatin1Char('\r')).join(QStringLiteral(" / "));
}

QString notesText(const QJsonObject &slide)
{
    const QJsonValue notes = slide.value(QStringLiteral("notes"));
    if (notes.isString())
        return notes.toString();
    QStringList texts;
    for (const QJsonValue &shape : notes.toObject().value(QStringLiteral("shapes")).toArray()) {
        if (shape.toObject().value(QStringLiteral("placeholder")).toInt() == 2)
            texts.append(demoShapeText(shape.toObject()));
    }
    return texts.join(QLatin1Char('\r'));
}
} // namespace

QJsonObject demoSnapshot(IKPresentation *presentation)
{
    return KYexHostControl::presentationJson(presentation);
}

void printDemoSlides(const QString &caption, const QJsonObject &snapshot)
{
    DemoHost::print(QString());
    DemoHost::print(QStringLiteral("== %1 ==").arg(caption));
    const QJsonArray slides = snapshot.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        QString title;
        QString look;
        QStringList texts;
        for (const QJsonValue &value : slide.value(QStringLiteral("shapes")).toArray()) {
            const QJsonObject shape = value.toObject();
            const int placeholder = shape.value(QStringLiteral("placeholder")).toInt();
            const QString text = demoShapeText(shape);
            const int id = shape.value(QStringLiteral("id")).toInt();
            if (title.isEmpty() && (placeholder == 1 || placeholder == 3)) {
                title = text;
                const QJsonObject font = shape.value(QStringLiteral("font")).toObject();
                look = QStringLiteral("%1, %2 on %3")
                           .arg(font.value(QStringLiteral("family")).toString(QStringLiteral("default font")),
                                font.value(QStringLiteral("color")).toString(QStringLiteral("default colour")),
                                shape.value(QStringLiteral("fill")).toString(QStringLiteral("no fill")));
            } else if (shape.contains(QStringLiteral("smartart"))) {
                QStringList nodes;
                for (const QJsonValue &node : shape.value(QStringLiteral("smartart")).toObject().value(QStringLiteral("nodes")).toArray())
                    nodes.append(node.toObject().value(QStringLiteral("text")).toString());
                texts.append(QStringLiteral("smartart [%1] %2").arg(id).arg(nodes.join(QStringLiteral(" / "))));
            } else if (!text.isEmpty()) {
                texts.append(QStringLiteral("text [%1] %2").arg(id).arg(oneLine(text)));
            }
        }
        DemoHost::print(QStringLiteral("slide %1: %2").arg(i + 1).arg(title.isEmpty() ? QStringLiteral("(no title)") : title));
        if (!look.isEmpty())
            DemoHost::print(QStringLiteral("    title look: %1").arg(look));
        for (const QString &text : texts)
            DemoHost::print(QStringLiteral("    %1").arg(text));
        const QString notes = notesText(slide);
        DemoHost::print(QStringLiteral("    notes: %1").arg(notes.isEmpty() ? QStringLiteral("(none)") : oneLine(notes)));
    }
}

QString demoOutputFolder(const QString &flow, const QString &given)
{
    const QString folder = given.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("demo-output/") + flow)
                                           : QDir(given).absolutePath();
    return QDir().mkpath(folder) ? folder : QString();
}

int writeChangedSlides(IKPresentation *presentation, const QJsonObject &before, const QJsonObject &after,
                       const QString &folder, const QString &prefix)
{
    const QJsonArray a = before.value(QStringLiteral("slides")).toArray();
    const QJsonArray b = after.value(QStringLiteral("slides")).toArray();
    int written = 0;
    for (int i = 0; i < b.size(); ++i) {
        if (i < a.size() && a.at(i) == b.at(i))
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("%1-slide%2.png").arg(prefix).arg(i + 1));
        if (KYexHostControl::saveSlidePng(presentation, i + 1, path)) {
            DemoHost::print(QStringLiteral("host: wrote %1").arg(path));
            ++written;
        } else {
            DemoHost::print(QStringLiteral("host: could not write %1").arg(path));
        }
    }
    return written;
}
