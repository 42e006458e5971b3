#pragma once
// Layout, slide-copy and slide-insertion operations behind the interfaces
// of kyexlayoutapi.h (kyexlayoutobjects.cpp).
#include "yexcore/kyexlayoutapi.h"

#include "mra/kcomptr.h"

#include <QByteArray>

namespace yexcore {
class KYexDesignObj;
class KYexPresentationObj;

// A separate presentation from slide-file bytes (no window shows it and it is
// not among the documents); null when they are no slide file.
KComPtr<KYexPresentationObj> freePresentation(const QByteArray &bytes);
HRESULT addDesignLayout(KYexDesignObj *design, int type, int position, IKCustomLayout **layout);
HRESULT pasteDesignLayout(KYexDesignObj *design, int position, IKCustomLayout **layout);
HRESULT makeSlideRange(KYexPresentationObj *p, int from, int to, IUnknown **range);
HRESULT insertSlideFile(IKPresentation *presentation, int position, const QString &path, const QString &text,
                        const QList<int> &sourceSlides, int titleFlag, int reserved1, int reserved2);
HRESULT insertSlideStream(IKPresentation *presentation, int position, IKStream *stream, const QString &text,
                          const QList<int> &sourceSlides, int titleFlag, int reserved1, int reserved2);
} // namespace yexcore
