#pragma once
// Control API of the stand-in image preview manager (tests and the demo host
// only): every previewer made since the last reset, oldest first.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kximagepreview {
namespace control {
struct Preview
{
    QString kind;
    bool editable = false;
    int index = 0;
    QString format;
    QList<QByteArray> pictures;
};
QList<Preview> previews();
void reset();
} // namespace control
} // namespace kximagepreview
