/*
 * Opens presentations from a fixture file or inline JSON, creates document outlines for them and
 * turns outline items into short strings that tests can compare. Both openers reset the host
 * control first, so a test opens its presentation before it creates outlines from it.
 */
#pragma once
// Presentations for the document outline tests and a compact form of items.
#include "models/docoutline/kyexdocumentoutlines.h"
#include "models/docoutline/kyexslidesoutline.h"

#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

inline KComPtr<IKPresentation> openOutlineFixture(const char *name)
{
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openFixtureFile(
        QStringLiteral(KYEX_OUTLINE_FIXTURE_DIR "/") + QString::fromLatin1(name), &error);
    // EXPECT is used because ASSERT needs a void function; after a failure the test goes on with
    // an empty pointer.
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

inline KComPtr<IKPresentation> openOutlineJson(const QByteArray &json)
{
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonDocument::fromJson(json).object(), &error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

inline std::unique_ptr<yexaioutline::KYexDocumentOutlines> outlinesOf(IKPresentation *p)
{
    // Starts as null and passes to the unique_ptr, which then owns the outlines.
    yexaioutline::KYexDocumentOutlines *out = nullptr;
    yexaioutline::KYexDocumentOutlines::create(&out, p);
    return std::unique_ptr<yexaioutline::KYexDocumentOutlines>(out);
}

// "level type #shape [group]" per item; type by name, else its number.
inline QStringList describe(const std::vector<yexaioutline::OutlineItem> &items)
{
    QStringList out;
    for (const auto &i : items) {
        // Type 25 has no name, so its item reads "4 25 #2": level 4, type 25, shape 2.
        QString type = yexaioutline::outlineItemTypeName(i.type);
        if (type.isEmpty())
            type = QString::number(i.type);
        QString line = QStringLiteral("%1 %2").arg(i.level).arg(type);
        // Shape id 0 stands for an item without a shape, such as a page item.
        if (i.shapeId)
            line += QStringLiteral(" #%1").arg(i.shapeId);
        if (!i.dgmGroup.isEmpty())
            line += QStringLiteral(" [%1]").arg(i.dgmGroup);
        out.append(line);
    }
    return out;
}
