#pragma once
// Records every signal of a generation client as one line of text, in order,
// so that tests compare what a job said as a list.
#include "generation/kyexaigcgeneratepptclient.h"

#include <QObject>
#include <QStringList>

class ClientLog : public QObject
{
public:
    explicit ClientLog(KYexAigcGeneratepptClient &client);

    QStringList lines;
    // The lines without the per-piece "finished <type> 0" progress.
    QStringList content() const;
    // The codes of the "finished" lines that are not 0.
    QList<int> failures() const;
    bool contains(const QString &line) const { return lines.contains(line); }
};
