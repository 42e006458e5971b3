#pragma once
// Small deck fixtures shared by the tests of several folders.
#include <QJsonArray>
#include <QJsonObject>

namespace kyextest {
// The fixture slides with a picture shape (kind 13, media "old.png") of the
// id and frame added to the shapes of the first slide.
inline QJsonArray withPictureOnFirstSlide(QJsonArray slides, int id, double left, double top, double width,
                                          double height)
{
    QJsonObject first = slides[0].toObject();
    QJsonArray shapes = first[QStringLiteral("shapes")].toArray();
    shapes.append(QJsonObject{{QStringLiteral("id"), id},
                              {QStringLiteral("kind"), 13},
                              {QStringLiteral("picture"), QStringLiteral("old.png")},
                              {QStringLiteral("left"), left},
                              {QStringLiteral("top"), top},
                              {QStringLiteral("width"), width},
                              {QStringLiteral("height"), height}});
    first[QStringLiteral("shapes")] = shapes;
    slides[0] = first;
    return slides;
}
} // namespace kyextest
