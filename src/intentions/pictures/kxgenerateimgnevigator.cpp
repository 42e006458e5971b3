#include "intentions/pictures/kxgenerateimgnevigator.h"

KxGenerateImgNevigator::KxGenerateImgNevigator(const QList<QByteArray> &pictures, const QString &format, int index)
    : m_pictures(pictures), m_format(format), m_index(index)
{
}
