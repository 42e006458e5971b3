#pragma once
// The navigator over a list of picture files held in memory, with which the
// host's image previewer steps through generated pictures.
#include "mralite/kximagepreviewmgr.h"

#include <QByteArray>
#include <QList>
#include <QString>

class KxGenerateImgNevigator : public KxImageNavigator
{
    Q_OBJECT
public:
    KxGenerateImgNevigator(const QList<QByteArray> &pictures, const QString &format, int index);
    ~KxGenerateImgNevigator() override;

    bool navigateImage(int direction, KxImageRequest *request) override;

private:
    QList<QByteArray> m_pictures;
    QString m_format;
    int m_current = 0;
};
