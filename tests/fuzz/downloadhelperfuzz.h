#pragma once
// One cloud document download of DownloadHelper, run to its end against the
// scripted host channels, shared by the targets of the channels' answers.
#include "fuzzsupport.h"

#include "transport/bridges/downloadhelper.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kyexfuzz {

struct DownloadEnd
{
    int reports = 0; // how often `downloaded` came until the end
    bool ok = false;
    QString path;
};

// Polls at once; start() asks for the download(s) and must start the first.
inline DownloadEnd runDownload(DownloadHelper &helper, const std::function<void()> &start)
{
    helper.setPollInterval(0);
    helper.setAnswerTimeout(5000);
    DownloadEnd end;
    QEventLoop loop;
    QObject::connect(&helper, &DownloadHelper::downloaded, &loop, [&](bool good, const QString &file) {
        ++end.reports;
        end.ok = good;
        end.path = file;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    check(end.reports == 1, "a download ends once");
    check(end.ok != end.path.isEmpty(), "a path only for a download that succeeded, and always with one");
    return end;
}

} // namespace kyexfuzz
