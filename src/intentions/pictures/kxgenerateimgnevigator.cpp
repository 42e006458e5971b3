#include "intentions/pictures/kxgenerateimgnevigator.h"

#include <QImage>

KxGenerateImgNevigator::KxGenerateImgNevigator(const QList<QByteArray> &pictures, const QString &format, int index)
    : KxImageNavigator(false), m_pictures(pictures), m_format(format), m_current(index)
{
}

KxGenerateImgNevigator::~KxGenerateImgNevigator() = default;

bool KxGenerateImgNevigator::navigateImage(int direction, KxImageRequest *request)
{
    if (!request || m_pictures.isEmpty())
        return false;
    const int last = m_pictures.size() - 1;
    if (direction == 1)
        m_current = m_current < 1 ? 0 : m_current - 1;
    else if (direction == 2)
        m_current = qMin(m_current + 1, last);
    if (m_current < 0 || m_current > last) {
        request->hasPrevious = false;
        request->hasNext = false;
        return false;
    }
    const QByteArray format = m_format.toUtf8();
    if (request->requestMode == 0) {
        request->image = QImage::fromData(m_pictures.at(m_current), format.constData());
    } else if (request->requestMode == 1) {
        request->data = m_pictures.at(m_current);
        request->format = format;
    }
    request->hasPrevious = m_current > 0;
    request->hasNext = m_current < last;
    return true;
}
