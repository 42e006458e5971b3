/*
 * Builds a frameless tool window that one content widget fills edge to edge, and keeps no text or
 * run state of its own. The content is created as a child of the dialog, so it is deleted with it.
 */
#include "text2text/ktext2textgeneratingdlg.h"

#include "text2text/ktext2textcontentwidget.h"

#include <QVBoxLayout>

KText2TextGeneratingDlg::KText2TextGeneratingDlg(QWidget *parent, const QVariantMap &params)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_content(new KText2TextContentWidget(this, params))
{
    setObjectName(QStringLiteral("KText2TextGeneratingDlg"));
    // Closing deletes the dialog together with its content, so a plain pointer to either is
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    resize(420, 240);
}

void KText2TextGeneratingDlg::startGenerating(const QVariantMap &request)
{
    m_content->startGenerating(request);
}

void KText2TextGeneratingDlg::appendText(const QString &text, bool finished)
{
    m_content->appendText(text, finished);
}

void KText2TextGeneratingDlg::prepareAnswer()
{
    m_content->prepareAnswer();
}

void KText2TextGeneratingDlg::resetAfterError()
{
    m_content->resetAfterError();
}

QString KText2TextGeneratingDlg::resultPlainText() const
{
    return m_content->plainText();
}
