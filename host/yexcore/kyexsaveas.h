#pragma once
// The host's "Save As" of a presentation (kyexsaveas.cpp).
#include "yexcore/kyexcoreapi.h"

#include <QString>

struct KYexSaveAs
{
    // The user saves the presentation into the file: written as fixture JSON
    // (KYexHostControl::openFixtureFile reads it back; its pictures are not
    // in it), then type 10 to its filters, as when the user saves. False with
    // *error when the file cannot be written (nothing is sent then).
    static bool save(IKPresentation *presentation, const QString &path, QString *error = nullptr);
};
