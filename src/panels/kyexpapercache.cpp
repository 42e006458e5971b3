/*
 * Deletes the files that a decrypted outline lists by name in the paper folder. A missing folder,
 * an unreadable or undecryptable outline or a list that is no array ends the work before anything
 * is deleted.
 */
#include "panels/kyexpapercache.h"

#include "transport/http/kxrequestencrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString paperTempFolder()
{
    return QDir::tempPath() + QDir::separator() + QStringLiteral("paperppt") + QDir::separator();
}

void writePaperOutlineCache(const QString &outlinePath)
{
    const QDir folder(paperTempFolder());
    if (!folder.exists())
        return;
    QFile file(outlinePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    const QByteArray plain = decryptBody(file.readAll(), &ok);
    if (!ok)
        return;
    const QJsonObject root = QJsonDocument::fromJson(plain).object();
    // A missing level reads as an empty object, so a broken outline ends up as a value that is no
    // array.
    const QJsonValue list = root.value(QStringLiteral("outline"))
                                .toObject()
                                .value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("paper2ppt"))
                                .toObject()
                                .value(QStringLiteral("shapeFileNameList"));
    if (!list.isArray())
        return;
    // cleanPath takes off the trailing separator, which the comparison with absolutePath() below
    // needs: "/tmp/paperppt/" becomes "/tmp/paperppt", the parent of "/tmp/paperppt/a.png".
    const QString base = QDir::cleanPath(folder.absolutePath());
    for (const QJsonValue &v : list.toArray()) {
        // An entry that is not a string reads as empty and is skipped.
        const QString name = v.toString();
        // A plain file name only: no separators, no "..", not empty.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
        if (QFileInfo(path).absolutePath() != base)
            continue;
        if (QFile::exists(path))
            QFile::remove(path);
    }
}
