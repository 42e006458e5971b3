/*
 * Shows the survey web page in a frameless tool window that is deleted on close, so a kept pointer
 * dangles afterwards.
 */
#include "usage/knpsdialog.h"

#include "mralite/klitewidgets.h"

#include <QVBoxLayout>

KNPSDialog::KNPSDialog(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("KNPSDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new KCefViewWidget(this, QStringLiteral("KNpsPage"));
    m_view->loadUrl(QStringLiteral("local://yexai/nps/index.html"));
    layout->addWidget(m_view);
    resize(360, 420);
}

void KNPSDialog::updateNPSViewport()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    const QPoint bottomRight = p->mapToGlobal(QPoint(p->width(), p->height()));
    // With the parent's corner at (1920, 1080) and a size of 360 by 420, this gives (1544, 644).
    move(bottomRight.x() - width() - 16, bottomRight.y() - height() - 16);
}
