#pragma once
// The presentation core's own presentation file: a zip archive (suffix
// ".pptx") holding "presentation.json" (the fixture JSON of the presentation)
// and its pictures under "media/". Imports and exports of slides go through
// it. Reading never writes anything to disk; entries with unsafe names,
// entries whose data is over the size limits or does not have its recorded
// CRC-32, and archives without the JSON are refused.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

class KYexSlideFile
{
public:
    static QString suffix() { return QStringLiteral("pptx"); }
    static QString jsonEntryName() { return QStringLiteral("presentation.json"); }
    static QString mediaFolder() { return QStringLiteral("media/"); }
    static constexpr qint64 kMaxEntrySize = 64ll * 1024 * 1024;
    static constexpr qint64 kMaxTotalSize = 256ll * 1024 * 1024;

    QJsonObject presentation() const { return m_presentation; }
    void setPresentation(const QJsonObject &json) { m_presentation = json; }
    // Pictures by name (the name shapes use in "picture", without "media/").
    QMap<QString, QByteArray> media() const { return m_media; }
    void setMedia(const QMap<QString, QByteArray> &media) { m_media = media; }

    bool read(const QString &path, QString *error = nullptr);
    bool readBytes(const QByteArray &bytes, QString *error = nullptr);
    // Written to a temporary file first and moved in place when complete.
    bool write(const QString &path, QString *error = nullptr) const;
    bool writeBytes(QByteArray *bytes, QString *error = nullptr) const;

    // True for a media name that is safe as an archive entry below media/.
    static bool isSafeMediaName(const QString &name);

private:
    QJsonObject m_presentation;
    QMap<QString, QByteArray> m_media;
};
