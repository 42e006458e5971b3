#pragma once
// The navigator over a list of picture bytes that the host's image previewer
// walks through, starting at the given picture.
#include "mralite/kximagepreviewmgr.h"

#include <QByteArray>
#include <QList>
#include <QString>

class KxGenerateImgNevigator : public IKxImageNavigator
{
public:
    KxGenerateImgNevigator(const QList<QByteArray> &pictures, const QString &format, int index);

    int count() const override { return m_pictures.size(); }
    int currentIndex() const override { return m_index; }
    QByteArray pictureAt(int index) const override { return m_pictures.value(index); }
    QString format() const override { return m_format; }

private:
    QList<QByteArray> m_pictures;
    QString m_format;
    int m_index = 0;
};
