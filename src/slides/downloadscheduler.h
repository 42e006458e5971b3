#pragma once
// The download queue of the page-by-page slide insertion: indexes are kept in
// ascending order and at most eight run at once; the owner starts each one
// when asked by requestDownload. A negative index (minus a slide index) stands
// for the picture version of that slide, so picture versions go first.
#include <QObject>

#include <list>
#include <set>

class DownloadScheduler : public QObject
{
    Q_OBJECT
public:
    explicit DownloadScheduler(QObject *parent = nullptr, int maxRunning = 8);

    void addTask(int index);
    // Both containers, which the owner empties when a run starts or stops.
    std::list<int> &pending() { return m_pending; }
    std::set<int> &inFlight() { return m_inFlight; }
    void clear();

signals:
    void requestDownload(int index);

public slots:
    void markTaskFinished(int index);
    void tryDispatch();

private:
    std::list<int> m_pending;
    std::set<int> m_inFlight;
    int m_maxRunning = 8;
};
