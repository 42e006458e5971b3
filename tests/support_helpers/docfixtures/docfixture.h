#pragma once
// Opens a presentation of the fixtures beside these tests in a fresh
// presentation core.
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

inline KComPtr<IKPresentation> openDocFixture(const char *name)
{
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openFixtureFile(
        QStringLiteral(KYEX_DOC_FIXTURE_DIR "/") + QString::fromLatin1(name), &error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

inline KComPtr<IKPresentation> openDocJson(const char *json)
{
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonDocument::fromJson(json).object(), &error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}
