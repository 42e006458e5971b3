#include "slides/downloadscheduler.h"

DownloadScheduler::DownloadScheduler(QObject *parent, int maxRunning) : QObject(parent), m_maxRunning(maxRunning)
{
}

void DownloadScheduler::addTask(int index)
{
    m_pending.push_back(index);
    m_pending.sort(); // std::list::sort is stable
    tryDispatch();
}

void DownloadScheduler::clear()
{
    m_pending.clear();
    m_inFlight.clear();
}

void DownloadScheduler::markTaskFinished(int index)
{
    m_inFlight.erase(index);
    tryDispatch();
}

void DownloadScheduler::tryDispatch()
{
    while (!m_pending.empty() && int(m_inFlight.size()) < m_maxRunning) {
        const int index = m_pending.front();
        m_pending.pop_front();
        m_inFlight.insert(index);
        emit requestDownload(index);
    }
}
