/*
 * Turns a viewer event into one ViewerDownload record, shown at once when the cache covers it and
 * otherwise kept in m_pending while the missing pictures are fetched. Each fetch carries its
 * position and the record's key as a tag, so onViewerImageDownloaded fills the right place
 * whatever order the answers come in. The viewer opens when the done and failed counts add up to
 * the number of items.
 */
#include "intentions/pictures/kpictureviewerrequests.h"

#include "core/entry/kyexnavimo.h"
#include "intentions/pictures/kxgenerateimgnevigator.h"
#include "mralite/kximagepreviewmgr.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexbaselog.h"

#include <QWidget>

KPictureViewerRequests::KPictureViewerRequests(const QString &writer)
    : m_writer(writer)
{
    qRegisterMetaType<ImgDownloadInfo>("ImgDownloadInfo");
}

KPictureViewerRequests::~KPictureViewerRequests()
{
    // The downloader has no parent and its callback holds this object's address, so it has to be
    // deleted here.
    delete m_downloader;
}

void KPictureViewerRequests::open(const QVariantMap &event, KYexNavimo *navimo)
{
    m_navimo = navimo;
    ViewerDownload download;
    const int clicked = event.value(QStringLiteral("index")).toInt();
    QHash<QString, QByteArray> empty;
    // Without an assistant the lookups go to the local empty map, so each addressed picture is
    // fetched.
    QHash<QString, QByteArray> &cache = m_navimo ? m_navimo->pictureCache() : empty;
    bool needsDownload = false;
    // The viewer gets only the entries with an address: the clicked position
    // counts those before it (a clicked entry without one opens on the next).
    int before = 0;
    const QVariantList list = event.value(QStringLiteral("imgList")).toList();
    for (int i = 0; i < list.size(); ++i) {
        const QString url = list.at(i).toMap().value(QStringLiteral("url")).toString();
        if (url.isEmpty())
            continue;
        // With entry 2 clicked and no address at entry 0, the count ends at 1, which is where
        // entry 2 stands in the shortened list.
        if (i < clicked)
            ++before;
        if (cache.contains(url)) {
            download.items.append({url, cache.value(url)});
            ++download.done;
        } else {
            download.items.append({url, QByteArray()});
            needsDownload = true;
        }
    }
    // The clamp covers a click behind the last addressed entry; an empty list gives 0.
    download.index = qBound(0, before, qMax(0, download.items.size() - 1));
    if (!needsDownload) {
        showImageViewer(download);
        return;
    }
    if (!m_lastOpen.isValid()) {
        m_lastOpen.start();
    } else {
        const int elapsed = m_lastOpen.elapsed();
        // Within this time a request is dropped only if its index and its addresses, in order,
        // equal a pending one; clicking another picture still starts. A dropped repeat does not
        // restart the clock.
        if (elapsed < 300) {
            for (const ViewerDownload &pending : qAsConst(m_pending)) {
                bool same = pending.index == download.index && pending.items.size() == download.items.size();
                for (int i = 0; same && i < pending.items.size(); ++i)
                    same = pending.items.at(i).first == download.items.at(i).first;
                if (same) {
                    logInfo(m_writer, QStringLiteral("repeat click"));
                    return;
                }
            }
        }
        logInfo(m_writer, QString::number(elapsed));
        m_lastOpen.restart();
    }
    downloadViewerImages(download);
}

void KPictureViewerRequests::downloadViewerImages(const ViewerDownload &download)
{
    if (download.items.isEmpty())
        return;
    if (!m_downloader) {
        m_downloader = new KxDocDownloadManger(
            nullptr, KxDocDownloadManger::TagCallback([this](const QVariant &tag, const QByteArray &bytes, bool ok) {
                onViewerImageDownloaded(tag, bytes, ok);
            }));
    }
    const QString key = newUuidKey();
    // The record is filed before the first download starts, because an answer without a record is
    // ignored.
    m_pending.insert(key, download);
    for (int p = 0; p < download.items.size(); ++p) {
        if (download.items.at(p).second.isEmpty())
            m_downloader->downloadTagged(QVariant::fromValue(ImgDownloadInfo{p, key}), download.items.at(p).first);
    }
}

void KPictureViewerRequests::onViewerImageDownloaded(const QVariant &tag, const QByteArray &bytes, bool ok)
{
    const ImgDownloadInfo info = tag.value<ImgDownloadInfo>();
    if (!m_pending.contains(info.key))
        return;
    // Taken by reference so that the counts and bytes change in the stored record, not in a copy.
    ViewerDownload &download = m_pending[info.key];
    if (info.position < 0 || info.position >= download.items.size())
        return;
    if (ok) {
        download.items[info.position].second = bytes;
        ++download.done;
        if (m_navimo)
            m_navimo->pictureCache().insert(download.items.at(info.position).first, bytes);
    } else {
        ++download.failed;
    }
    if (download.failed + download.done == download.items.size())
        showImageViewer(download);
}

void KPictureViewerRequests::showImageViewer(const ViewerDownload &download)
{
    QList<QByteArray> pictures;
    // Failed pictures stay in the list as empty arrays; leaving them out would shift the start
    // index.
    for (const auto &item : download.items)
        pictures.append(item.second);
    auto *navigator = new KxGenerateImgNevigator(pictures, QStringLiteral("jpg"), download.index);
    QObject *previewer = KxImagePreviewMgr::instance()->createPreviewer(QStringLiteral("readonly"), navigator, false);
    if (auto *widget = qobject_cast<QWidget *>(previewer)) {
        widget->show();
        widget->activateWindow();
    }
}
