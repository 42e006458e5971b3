#pragma once
// The documents of fixtures/written (.fodt) as LibreOffice writes them.
#include "kyextestdocuments.h"

#include <gtest/gtest.h>

#include <QDir>

namespace kyextest {
// The path of fixtures/written/<name>.fodt written as <format> ("docx", "doc");
// empty, with the reason in whyNot, when no word processor is there. All
// documents of the folder are written at once, so every test of the program
// shares one conversion per format.
inline QString writtenDocument(const char *name, const char *format, QString *whyNot)
{
    const QDir sources(QStringLiteral(KYEX_CONVERSION_FIXTURES "/written"));
    QStringList files;
    for (const QString &file : sources.entryList({QStringLiteral("*.fodt")}, QDir::Files, QDir::Name))
        files << sources.filePath(file);
    const QString folder = wordProcessorDocuments(files, QLatin1String(format), whyNot);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('.') + QLatin1String(format);
}
} // namespace kyextest

// The document as var; the test is skipped when LibreOffice is not installed
// and fails when it is but could not write the document.
#define KYEX_WRITTEN_DOCUMENT(var, name, format)                                                                   \
    QString var##WhyNot;                                                                                           \
    const QString var = kyextest::writtenDocument(name, format, &var##WhyNot);                                     \
    if (var.isEmpty() && !kyextest::hasWordProcessor())                                                            \
        GTEST_SKIP() << "LibreOffice is needed to write the document: " << var##WhyNot.toStdString();              \
    ASSERT_FALSE(var.isEmpty()) << var##WhyNot.toStdString()
