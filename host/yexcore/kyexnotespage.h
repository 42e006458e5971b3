#pragma once
// The notes page of a slide as the host prints it (kyexnotespage.cpp).
#include "yexcore/kyexcoreapi.h"

#include <QImage>
#include <QString>

struct KYexNotesPage
{
    // The slide at index drawn at the top of a portrait page, its speaker
    // notes below; the image's text "Texts" lists what was drawn (as the
    // slide renderer's does). Null for no such slide.
    static QImage render(IKPresentation *presentation, int index, double scale = 1.0);
    static bool savePng(IKPresentation *presentation, int index, const QString &path, double scale = 1.0);
};
