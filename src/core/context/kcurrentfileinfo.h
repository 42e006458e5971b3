#pragma once
// What identifies an open document, its view and the process, as the host's
// AI dock panel and application shell exchange it.
#include <QJsonObject>
#include <QString>

struct KCurrentFileInfo
{
    bool isAllowModify = true;
    bool isDocEncrypted = false;
    bool isOleDoc = false;
    QString cloudFileId;
    QString localDocId;
    QString subwindowId;
    QString filePath;
    QString fileIcv;
    QString viewId;
    QString component;
    QString processName;
    QString processId;
    QString mxqVersion;

    // Missing keys and values of another type keep the defaults.
    void fromJson(const QJsonObject &json);
    static KCurrentFileInfo readJson(const QJsonObject &json);
    // All thirteen keys, always.
    QJsonObject toJson() const;

    bool operator==(const KCurrentFileInfo &o) const;
    bool operator!=(const KCurrentFileInfo &o) const { return !(*this == o); }
};
